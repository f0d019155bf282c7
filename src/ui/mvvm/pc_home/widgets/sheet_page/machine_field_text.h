#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// A stored field of a miner's status record as people read it, in the current language:
// hashrates and counters with grouped digits and their unit, temperatures in the chosen
// unit, the uptime as a duration, times as local date and time, codes as words. What cannot
// be read that way (a text where a number was expected) is shown exactly as stored.
class MachineFieldText final {
public:
    // "" for an absent or empty value.
    static QString readable(const QString &key, const QVariant &value);
    // The unit the value of the field is shown in ("GH/s", "°C", "RPM", ...), or "".
    static QString unit(const QString &key);
    // An uptime as stored ("02:45:56", "00:59", "100:00:00", or whole seconds) as days,
    // hours, minutes and seconds; anything else unchanged.
    static QString duration(const QString &stored);
    // Local date and time in the current language, to the second.
    static QString localDateTime(const QDateTime &time);

private:
    static QString _withUnit(const QString &text, const QString &unit);
};
