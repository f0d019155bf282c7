/*
 * Turns one status record into a string of abnormality codes by walking the triggers in order. A
 * pool trigger looks up its configuration by name and compares users and addresses; a temperature
 * trigger parses both numbers and applies its condition. The results are concatenated, and the
 * triggers and pools are not changed after construction.
 */
#include "engine/abnormal_classifier.h"

#include "utils/logger.h"

#include <QSet>
#include <QStringList>

#include <cmath>

namespace {

// Equal only when both are present: a missing user or address never matches anything.
bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a && b && *a == *b;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString listText(const QList<std::optional<QString>> &values)
{
    QStringList parts;
    for (const auto &v : values)
        parts.append(v.value_or(QStringLiteral("null")));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

AbnormalClassifier::AbnormalClassifier(QList<TriggerModel> triggers, QList<PoolModel> pools)
    : m_triggers(std::move(triggers)), m_pools(std::move(pools))
{
}

// Codes are neither merged nor deduplicated: a pool trigger with both mismatches followed by a
// firing temperature trigger gives "112". Triggers with another attribute, or none, add nothing.
QString AbnormalClassifier::parseException(const MachineLogModel &record, const std::optional<QString> &pool1User,
                                           const std::optional<QString> &pool2User,
                                           const std::optional<QString> &pool3User) const
{
    QString result;
    for (const TriggerModel &trigger : m_triggers) {
        const QString attribute = trigger.attribute.value_or(QString());
        if (attribute == kAttributePool) {
            // For a pool trigger the value holds the name of a pool configuration. When no
            // configuration has that name, the trigger adds nothing, not a mismatch.
            if (const PoolModel *pool = _poolNamed(trigger.triggerValue))
                result += _poolCodes(*pool, record, pool1User, pool2User, pool3User);
        } else if (attribute == kAttributeTemperature) {
            if (record.temp && !record.temp->isEmpty())
                result += evaluateCondition(trigger.triggerCondition.value_or(QString()), *record.temp,
                                            trigger.triggerValue.value_or(QString()));
        }
    }
    return result;
}

// Compares as numbers, not text, so "35.0" equals "35". With code "1", "35.5" against "35" fires
// while "35" against "35" does not. An unlisted code never fires.
QString AbnormalClassifier::evaluateCondition(const QString &code, const QString &temperature, const QString &threshold)
{
    const std::optional<double> t = number(temperature);
    const std::optional<double> v = number(threshold);
    if (!t || !v)
        return {};
    bool fires = false;
    if (code == QLatin1String("1"))
        fires = *t > *v;
    else if (code == QLatin1String("2"))
        fires = *t < *v;
    else if (code == QLatin1String("3"))
        fires = *t == *v;
    else if (code == QLatin1String("4"))
        fires = *t != *v;
    return fires ? QString(kTempAbnormal) : QString();
}

// Extra miner addresses are ignored, and one miner address can satisfy several identical
// configured ones. A missing configured address fails at once, whereas an empty text counts as
// present and needs an empty text on the miner's side.
bool AbnormalClassifier::checkStringsInDefaults(const QList<std::optional<QString>> &configured,
                                                const QList<std::optional<QString>> &miners)
{
    QSet<QString> present;
    for (const auto &address : miners) {
        if (address)
            present.insert(*address);
    }
    for (const auto &address : configured) {
        if (!address || !present.contains(*address)) {
            Logger::log(QStringLiteral("矿池URL篡改：") + listText(miners));
            return false;
        }
    }
    return true;
}

// The first of several pools with the same name wins. The pointer leads into m_pools, so it must
// not outlive this instance.
const PoolModel *AbnormalClassifier::_poolNamed(const std::optional<QString> &name) const
{
    for (const PoolModel &pool : m_pools) {
        if (sameText(pool.name, name))
            return &pool;
    }
    return nullptr;
}

QString AbnormalClassifier::_poolCodes(const PoolModel &pool, const MachineLogModel &record,
                                       const std::optional<QString> &pool1User, const std::optional<QString> &pool2User,
                                       const std::optional<QString> &pool3User)
{
    QString codes;
    // The chain holds only if the configured worker and all three users are present and identical;
    // one missing link breaks it.
    const bool usersMatch =
        sameText(pool.worker, pool1User) && sameText(pool1User, pool2User) && sameText(pool2User, pool3User);
    if (!usersMatch)
        codes += kPoolAbnormal;
    // Checked even when the users already differ, so one pool can yield "11".
    if (!checkStringsInDefaults({pool.pool1, pool.pool2, pool.pool3},
                                {record.pool1Url, record.pool2Url, record.pool3Url}))
        codes += kPoolAbnormal;
    return codes;
}
