/*
 * Turns the five fields of a cron text into bit masks and answers time questions by testing bits.
 * parse() splits the text, parseField() cuts a field at commas and parseItem() sets the bits of
 * one item; the first error ends the parse. matches() and nextMatchAfter() both rest on
 * matchesDay() and matchesMinute(), so checking a time and searching for one follow the same
 * rules.
 */
#include "utils/cron_expression.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace {

struct FieldSpec {
    const char *name;
    int min;
    int max;
};

// Must keep the order of the fields in the text, because parse() uses one index for text, limits
// and mask.
constexpr FieldSpec kFields[5] = {
    {"minute", 0, 59}, {"hour", 0, 23}, {"day of month", 1, 31}, {"month", 1, 12}, {"week day", 0, 7},
};

// Plain decimal digits only: no sign, no blanks, no names.
std::optional<int> parseNumber(const QString &text)
{
    // Four digits at most keep toInt() far from overflow; "00005" is refused for its length.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toInt();
}

// One comma-separated item: "*", "a", "a-b", each optionally followed by "/step".
bool parseItem(const QString &item, const FieldSpec &spec, quint64 &mask, QString &error)
{
    QString base = item;
    int step = 1;
    bool hasStep = false;
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const auto s = parseNumber(item.mid(slash + 1));
        if (!s || *s < 1) {
            error = QStringLiteral("bad step in %1 field: \"%2\"").arg(QLatin1String(spec.name), item);
            return false;
        }
        step = *s;
        hasStep = true;
        base = item.left(slash);
    }

    int from = spec.min;
    int to = spec.max;
    if (base != QLatin1String("*")) {
        const qsizetype dash = base.indexOf(QLatin1Char('-'));
        const auto a = parseNumber(dash < 0 ? base : base.left(dash));
        const auto b = dash < 0 ? a : parseNumber(base.mid(dash + 1));
        if (!a || !b) {
            error = QStringLiteral("bad value in %1 field: \"%2\"").arg(QLatin1String(spec.name), item);
            return false;
        }
        from = *a;
        // In the minute field "10/15" runs from 10 to 59 and gives 10, 25, 40 and 55, while a bare
        // "10" stays 10 to 10.
        to = dash < 0 ? (hasStep ? spec.max : *a) : *b;
        // For "70/5" in the minute field, to is already 59, so only the test of *b catches the 70
        // and reports it as out of range.
        if (from < spec.min || to > spec.max || *b < spec.min || *b > spec.max) {
            error = QStringLiteral("%1 field out of range %2-%3: \"%4\"")
                        .arg(QLatin1String(spec.name))
                        .arg(spec.min)
                        .arg(spec.max)
                        .arg(item);
            return false;
        }
        if (from > to) {
            error = QStringLiteral("backwards range in %1 field: \"%2\"").arg(QLatin1String(spec.name), item);
            return false;
        }
    }
    // Bits are added to those of earlier items, so overlapping items do no harm; "1-10/4" adds 1,
    // 5 and 9.
    for (int v = from; v <= to; v += step)
        mask |= quint64(1) << v;
    return true;
}

std::optional<quint64> parseField(const QString &field, const FieldSpec &spec, QString &error)
{
    quint64 mask = 0;
    const QStringList items = field.split(QLatin1Char(','));
    for (const QString &item : items) {
        if (item.isEmpty()) {
            error = QStringLiteral("empty item in %1 field: \"%2\"").arg(QLatin1String(spec.name), field);
            return std::nullopt;
        }
        if (!parseItem(item, spec, mask, error))
            return std::nullopt;
    }
    return mask;
}

bool sameWallMinute(const QDateTime &t, const QDate &date, const QTime &time)
{
    return t.isValid() && t.date() == date && t.time() == time;
}

} // namespace

std::optional<CronExpression> CronExpression::parse(const QString &text, QString *error)
{
    QString why;
    const QStringList fields = text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (fields.size() != 5) {
        why = QStringLiteral("expected 5 fields, got %1").arg(fields.size());
        if (error)
            *error = why;
        return std::nullopt;
    }

    quint64 masks[5] = {};
    for (int i = 0; i < 5; ++i) {
        const auto mask = parseField(fields.at(i), kFields[i], why);
        if (!mask) {
            if (error)
                *error = why;
            return std::nullopt;
        }
        masks[i] = *mask;
    }

    CronExpression expr;
    expr.m_text = text;
    expr.m_minutes = masks[0];
    expr.m_hours = quint32(masks[1]);
    expr.m_days = quint32(masks[2]);
    expr.m_months = quint32(masks[3]);
    // Sunday may be written 0 or 7; Qt counts it as 7.
    expr.m_weekDays = quint32(masks[4]);
    // dayOfWeek() gives 1 to 7 for a valid date, so bit 0 has to move to bit 7: "0-2" sets bits 0,
    // 1, 2 and ends as 1, 2, 7.
    if (expr.m_weekDays & 1u)
        expr.m_weekDays = (expr.m_weekDays & ~1u) | (1u << 7);
    expr.m_dayStar = fields.at(2).startsWith(QLatin1Char('*'));
    expr.m_weekDayStar = fields.at(4).startsWith(QLatin1Char('*'));
    return expr;
}

bool CronExpression::matchesDay(const QDate &date) const
{
    if (!date.isValid() || !(m_months & (1u << date.month())))
        return false;
    const bool day = m_days & (1u << date.day());
    const bool weekDay = m_weekDays & (1u << date.dayOfWeek());
    if (m_dayStar || m_weekDayStar)
        return day && weekDay;
    return day || weekDay;
}

bool CronExpression::matchesMinute(int hour, int minute) const
{
    // The limits are tested first, since shifting by a negative or too large count is undefined.
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && (m_hours & (1u << hour)) &&
           (m_minutes & (quint64(1) << minute));
}

bool CronExpression::matches(const QDateTime &time) const
{
    const QDateTime local = time.toLocalTime();
    return local.isValid() && matchesDay(local.date()) && matchesMinute(local.time().hour(), local.time().minute());
}

QDateTime CronExpression::nextMatchAfter(const QDateTime &after) const
{
    const QDateTime start = after.toLocalTime();
    if (!start.isValid())
        return {};
    // 2928 days cover the longest gap between two 29 Februaries: eight years, across a century
    // year that is not a leap year, as from 2096 to 2104.
    constexpr int kHorizonDays = 8 * 366;
    for (int d = 0; d <= kHorizonDays; ++d) {
        const QDate date = start.date().addDays(d);
        if (!matchesDay(date))
            continue;
        for (int h = 0; h < 24; ++h) {
            for (int m = 0; m < 60; ++m) {
                if (!matchesMinute(h, m))
                    continue;
                const QTime wall(h, m);
                const QDateTime candidate(date, wall, Qt::LocalTime);
                if (!sameWallMinute(candidate, date, wall))
                    continue; // skipped by a daylight-saving change
                // A repeated wall minute counts only at its first occurrence.
                QDateTime first = candidate;
                // The candidate may be the later of two equal wall minutes. When clocks go back
                // from 03:00 to 02:00, the second 02:30 less 3600 s is the first 02:30; on an
                // ordinary day the same step reads 01:30 and is ignored.
                for (const int back : {1800, 3600, 7200}) {
                    const QDateTime earlier = candidate.addSecs(-back).toLocalTime();
                    if (sameWallMinute(earlier, date, wall) && earlier < first)
                        first = earlier;
                }
                // The search begins at 00:00 of the starting day, so this also drops its minutes
                // that have already passed.
                if (first > after)
                    return first;
            }
        }
    }
    return {};
}
