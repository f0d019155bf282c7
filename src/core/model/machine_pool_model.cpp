/*
 * Turns a miner's pool reply into a list of records, and a record back into a map or a line of
 * text. listFromReply() decodes the text and checks its outer shape, then hands each object to
 * fromJson(), which walks a table joining a reply key, a member name and a member pointer. Text
 * fields take whatever their key holds, whereas flags accept just a boolean or nothing. An error
 * in one entry leaves the caller without a partial list.
 */
#include "model/machine_pool_model.h"

#include "model/json_fields.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QVariantList>

#include <array>

namespace {

using Pool = MachinePoolModel;

// One key of the reply; exactly one of the two member pointers is set.
struct PoolField {
    // Has to match the reply to the letter, including case, spaces and the percent sign in "Pool
    // Stale%"; a misspelt key reads as a missing one.
    const char *key;
    // Printed by toString() in place of key, so "Get Failures" shows up as getFailures.
    const char *name;
    std::optional<QString> Pool::*text;
    std::optional<bool> Pool::*flag;
};

// Builds a text row. The parameter type makes the compiler reject a flag member here.
constexpr PoolField t(const char *key, const char *name, std::optional<QString> Pool::*member)
{
    return {key, name, member, nullptr};
}
// Builds a flag row; its null text pointer sends the loops into their flag branch.
constexpr PoolField b(const char *key, const char *name, std::optional<bool> Pool::*member)
{
    return {key, name, nullptr, member};
}

// Row order is the order of jsonKeys() and toString(). The size must equal the number of rows: too
// small does not compile, while too large adds rows with a null key and no member, which the loops
// would then use.
constexpr std::array<PoolField, 36> kPoolFields{{
    t("POOL", "pool", &Pool::pool),
    t("URL", "url", &Pool::url),
    t("Status", "status", &Pool::status),
    t("Priority", "priority", &Pool::priority),
    t("Quota", "quota", &Pool::quota),
    t("Long Poll", "longPoll", &Pool::longPoll),
    t("Getworks", "getworks", &Pool::getworks),
    t("Accepted", "accepted", &Pool::accepted),
    t("Rejected", "rejected", &Pool::rejected),
    t("Works", "works", &Pool::works),
    t("Discarded", "discarded", &Pool::discarded),
    t("Stale", "stale", &Pool::stale),
    t("Get Failures", "getFailures", &Pool::getFailures),
    t("Remote Failures", "remoteFailures", &Pool::remoteFailures),
    t("User", "user", &Pool::user),
    t("Last Share Time", "lastShareTime", &Pool::lastShareTime),
    t("Diff1 Shares", "diff1Shares", &Pool::diff1Shares),
    t("Proxy Type", "proxyType", &Pool::proxyType),
    t("Proxy", "proxy", &Pool::proxy),
    t("Difficulty Accepted", "difficultyAccepted", &Pool::difficultyAccepted),
    t("Difficulty Rejected", "difficultyRejected", &Pool::difficultyRejected),
    t("Difficulty Stale", "difficultyStale", &Pool::difficultyStale),
    t("Last Share Difficulty", "lastShareDifficulty", &Pool::lastShareDifficulty),
    t("Work Difficulty", "workDifficulty", &Pool::workDifficulty),
    b("Has Stratum", "hasStratum", &Pool::hasStratum),
    b("Stratum Active", "stratumActive", &Pool::stratumActive),
    t("Stratum URL", "stratumUrl", &Pool::stratumUrl),
    t("Stratum Difficulty", "stratumDifficulty", &Pool::stratumDifficulty),
    b("Has Vmask", "hasVmask", &Pool::hasVmask),
    b("Has GBT", "hasGbt", &Pool::hasGbt),
    t("Best Share", "bestShare", &Pool::bestShare),
    t("Pool Rejected%", "poolRejected", &Pool::poolRejected),
    t("Pool Stale%", "poolStale", &Pool::poolStale),
    t("Bad Work", "badWork", &Pool::badWork),
    t("Current Block Height", "currentBlockHeight", &Pool::currentBlockHeight),
    t("Current Block Version", "currentBlockVersion", &Pool::currentBlockVersion),
}};

std::optional<bool> readFlag(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (HiJson::isNull(value))
        return std::nullopt;
    // Nothing is converted: the number 1 or the text "true" throws instead of counting as true.
    // The two-argument arg() fills both places at once, so a percent sign in the value is not
    // taken for a placeholder.
    if (value.typeId() != QMetaType::Bool)
        throw HiError(QStringLiteral("pool key \"%1\" holds %2, not a boolean").arg(key, HiJson::valueText(value)));
    return value.toBool();
}

} // namespace

MachinePoolModel MachinePoolModel::fromJson(const QVariantMap &map)
{
    MachinePoolModel m;
    for (const PoolField &f : kPoolFields) {
        const QString key = QLatin1String(f.key);
        // This runs for missing keys too, so a reply without "Quota" sets quota to the text "null"
        // and does not leave it absent.
        if (f.text)
            m.*f.text = HiJson::valueText(map.value(key));
        else
            m.*f.flag = readFlag(map, key);
    }
    return m;
}

QList<MachinePoolModel> MachinePoolModel::listFromReply(const QString &replyText)
{
    const QVariant reply = HiJson::decode(replyText);
    // toMap() gives an empty map for anything that is not a map, so this lookup can come before
    // the type check and then yields an invalid value.
    const QVariant list = reply.toMap().value(QStringLiteral("POOLS"));
    if (reply.typeId() != QMetaType::QVariantMap || list.typeId() != QMetaType::QVariantList)
        throw HiError(QStringLiteral("pool reply without a \"POOLS\" list"));
    QList<MachinePoolModel> pools;
    // An empty "POOLS" list skips the loop and gives an empty result, not an error.
    for (const QVariant &entry : list.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            throw HiError(QStringLiteral("pool reply with an entry that is not an object"));
        pools.append(fromJson(entry.toMap()));
    }
    return pools;
}

QVariantMap MachinePoolModel::toJson() const
{
    QVariantMap map;
    for (const PoolField &f : kPoolFields) {
        const QString key = QLatin1String(f.key);
        // Goes by the reply's key, so the map has the same key names that fromJson() reads.
        map.insert(key, f.text ? JsonFields::toVariant(this->*f.text) : JsonFields::toVariant(this->*f.flag));
    }
    return map;
}

QString MachinePoolModel::toString() const
{
    QStringList parts;
    for (const PoolField &f : kPoolFields) {
        const QString value = f.text ? JsonFields::show(this->*f.text) : JsonFields::show(this->*f.flag);
        parts << QLatin1String(f.name) + QStringLiteral(": ") + value;
    }
    return QStringLiteral("MachinePoolModel{") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

const QStringList &MachinePoolModel::jsonKeys()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const QStringList keys = [] {
        QStringList k;
        for (const PoolField &f : kPoolFields)
            k << QLatin1String(f.key);
        return k;
    }();
    return keys;
}
