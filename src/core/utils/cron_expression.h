#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// A parsed five-field cron expression: minute, hour, day of month, month, week day.
//
// Each field takes "*", a number, a range "a-b", a step "*/n", "a-b/n" or "a/n" (a up to
// the field's maximum), and comma lists of these. Limits: minute 0-59, hour 0-23, day
// 1-31, month 1-12, week day 1 (Monday) to 7 (Sunday), with 0 also meaning Sunday.
// Fields are separated by blanks; anything else (names, "?", "L", six fields) is refused.
//
// Day of month and week day follow the classic cron rule: when both fields are
// restricted (neither starts with "*"), a day matches if EITHER matches; otherwise both
// must match (so "*" or "*/2" in one field leaves the other in charge).
//
// Everything is evaluated on local wall-clock time.
class CronExpression final {
public:
    // Nothing for a text that does not parse; *error then says why.
    static std::optional<CronExpression> parse(const QString &text, QString *error = nullptr);

    QString text() const { return m_text; }

    // True when the wall-clock minute of the local time matches (seconds are ignored).
    bool matches(const QDateTime &time) const;
    bool matchesDay(const QDate &date) const;
    bool matchesMinute(int hour, int minute) const;

    // The first instant strictly after `after` whose local wall-clock minute matches,
    // counting a wall minute only at its first occurrence: a minute that a daylight-saving
    // change skips never comes, and a repeated one comes once. Invalid when nothing
    // matches within eight years (for example "0 0 31 2 *").
    QDateTime nextMatchAfter(const QDateTime &after) const;

private:
    CronExpression() = default;

    QString m_text;
    quint64 m_minutes = 0;  // bit n: minute n
    quint32 m_hours = 0;    // bit n: hour n
    quint32 m_days = 0;     // bit n: day n of the month
    quint32 m_months = 0;   // bit n: month n
    quint32 m_weekDays = 0; // bit n: Qt's dayOfWeek() n, 1 = Monday ... 7 = Sunday
    bool m_dayStar = false;
    bool m_weekDayStar = false;
};
