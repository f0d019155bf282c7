#include "model/machine_pool_model.h"

#include "model/json_fields.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QVariantList>

#include <array>

namespace {

using M = MachinePoolModel;

// One key of the reply; exactly one of the two member pointers is set.
struct Field {
    const char *key;
    const char *name;
    std::optional<QString> M::*text;
    std::optional<bool> M::*flag;
};

constexpr Field t(const char *key, const char *name, std::optional<QString> M::*member)
{
    return {key, name, member, nullptr};
}
constexpr Field b(const char *key, const char *name, std::optional<bool> M::*member)
{
    return {key, name, nullptr, member};
}

constexpr std::array<Field, 36> kFields{{
    t("POOL", "pool", &M::pool),
    t("URL", "url", &M::url),
    t("Status", "status", &M::status),
    t("Priority", "priority", &M::priority),
    t("Quota", "quota", &M::quota),
    t("Long Poll", "longPoll", &M::longPoll),
    t("Getworks", "getworks", &M::getworks),
    t("Accepted", "accepted", &M::accepted),
    t("Rejected", "rejected", &M::rejected),
    t("Works", "works", &M::works),
    t("Discarded", "discarded", &M::discarded),
    t("Stale", "stale", &M::stale),
    t("Get Failures", "getFailures", &M::getFailures),
    t("Remote Failures", "remoteFailures", &M::remoteFailures),
    t("User", "user", &M::user),
    t("Last Share Time", "lastShareTime", &M::lastShareTime),
    t("Diff1 Shares", "diff1Shares", &M::diff1Shares),
    t("Proxy Type", "proxyType", &M::proxyType),
    t("Proxy", "proxy", &M::proxy),
    t("Difficulty Accepted", "difficultyAccepted", &M::difficultyAccepted),
    t("Difficulty Rejected", "difficultyRejected", &M::difficultyRejected),
    t("Difficulty Stale", "difficultyStale", &M::difficultyStale),
    t("Last Share Difficulty", "lastShareDifficulty", &M::lastShareDifficulty),
    t("Work Difficulty", "workDifficulty", &M::workDifficulty),
    b("Has Stratum", "hasStratum", &M::hasStratum),
    b("Stratum Active", "stratumActive", &M::stratumActive),
    t("Stratum URL", "stratumUrl", &M::stratumUrl),
    t("Stratum Difficulty", "stratumDifficulty", &M::stratumDifficulty),
    b("Has Vmask", "hasVmask", &M::hasVmask),
    b("Has GBT", "hasGbt", &M::hasGbt),
    t("Best Share", "bestShare", &M::bestShare),
    t("Pool Rejected%", "poolRejected", &M::poolRejected),
    t("Pool Stale%", "poolStale", &M::poolStale),
    t("Bad Work", "badWork", &M::badWork),
    t("Current Block Height", "currentBlockHeight", &M::currentBlockHeight),
    t("Current Block Version", "currentBlockVersion", &M::currentBlockVersion),
}};

std::optional<bool> readFlag(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (HiJson::isNull(value))
        return std::nullopt;
    if (value.typeId() != QMetaType::Bool)
        throw HiError(QStringLiteral("pool key \"%1\" holds %2, not a boolean").arg(key, HiJson::valueText(value)));
    return value.toBool();
}

} // namespace

MachinePoolModel MachinePoolModel::fromJson(const QVariantMap &map)
{
    MachinePoolModel m;
    for (const Field &f : kFields) {
        const QString key = QLatin1String(f.key);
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
    const QVariant list = reply.toMap().value(QStringLiteral("POOLS"));
    if (reply.typeId() != QMetaType::QVariantMap || list.typeId() != QMetaType::QVariantList)
        throw HiError(QStringLiteral("pool reply without a \"POOLS\" list"));
    QList<MachinePoolModel> pools;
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
    for (const Field &f : kFields) {
        const QString key = QLatin1String(f.key);
        map.insert(key, f.text ? JsonFields::toVariant(this->*f.text) : JsonFields::toVariant(this->*f.flag));
    }
    return map;
}

QString MachinePoolModel::toString() const
{
    QStringList parts;
    for (const Field &f : kFields) {
        const QString value = f.text ? JsonFields::show(this->*f.text) : JsonFields::show(this->*f.flag);
        parts << QLatin1String(f.name) + QStringLiteral(": ") + value;
    }
    return QStringLiteral("MachinePoolModel{") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

const QStringList &MachinePoolModel::jsonKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const Field &f : kFields)
            k << QLatin1String(f.key);
        return k;
    }();
    return keys;
}
