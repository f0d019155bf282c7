#pragma once

#include "model/machine_log_model.h"
#include "model/pool_model.h"
#include "model/trigger_model.h"

#include <QList>
#include <QString>

#include <optional>

// Compares a miner's status record with the enabled warning triggers of the current
// place and gives its abnormality code text (the record's execType): per trigger, in
// trigger order, a pool trigger adds "1" when the pool users differ from its pool
// configuration and "1" when the pool addresses do; a temperature trigger adds "2" when
// the ambient temperature meets its condition. "" means nothing to report.
//
// Condition codes of temperature triggers, as the trigger settings label them:
// "1" greater than, "2" less than, "3" equal to, "4" not equal.
//
// A value that is missing counts as a mismatch for a pool trigger (a miner whose pool
// reply lacked a slot, a configuration without an address or worker): such a miner does
// not mine where it should. A temperature or threshold that is not a number makes the
// temperature trigger add nothing: no measurement, no warning.
//
// The classifier keeps copies of the triggers and pools it was made with, so one instance
// serves a whole results message and may be used from any thread.
class AbnormalClassifier final {
public:
    static constexpr QLatin1StringView kPoolAbnormal{"1"};
    static constexpr QLatin1StringView kTempAbnormal{"2"};
    static constexpr QLatin1StringView kAttributePool{"1"};
    static constexpr QLatin1StringView kAttributeTemperature{"2"};

    AbnormalClassifier() = default;
    // The enabled triggers of the current place, in stored order, and every pool configuration.
    AbnormalClassifier(QList<TriggerModel> triggers, QList<PoolModel> pools);

    // The code text of a record whose pools 1..3 are mined by the given users.
    QString parseException(const MachineLogModel &record, const std::optional<QString> &pool1User,
                           const std::optional<QString> &pool2User, const std::optional<QString> &pool3User) const;

    // "2" when the temperature meets the condition against the threshold, else "".
    static QString evaluateCondition(const QString &code, const QString &temperature, const QString &threshold);

    // True when every configured address is one of the miner's addresses (exact text, any
    // order). Otherwise logs "矿池URL篡改：[a, b, c]" with the miner's addresses and gives false.
    static bool checkStringsInDefaults(const QList<std::optional<QString>> &configured,
                                       const QList<std::optional<QString>> &miners);

    const QList<TriggerModel> &triggers() const { return m_triggers; }

private:
    const PoolModel *_poolNamed(const std::optional<QString> &name) const;
    static QString _poolCodes(const PoolModel &pool, const MachineLogModel &record,
                              const std::optional<QString> &pool1User, const std::optional<QString> &pool2User,
                              const std::optional<QString> &pool3User);

    QList<TriggerModel> m_triggers;
    QList<PoolModel> m_pools;
};
