/*
 * Collects the choices for a new schedule and turns them into a ScheduleModel. The setters change
 * single values, the static functions check the count and format the schedule code from their
 * arguments alone, and build() brings both together. The typed count stays plain text until
 * build() parses it, so an invalid entry can be held and reported through countError().
 */
#include "mvvm/pc_setting/schedule/schedule_draft.h"

#include "i18n/tr.h"
#include "mvvm/pc_setting/schedule/schedule_section.h"
#include "utils/hi_constant.h"
#include "utils/hi_utils.h"

#include <cmath>

ScheduleDraft::ScheduleDraft()
{
    for (const KeyValueModel &day : HiConstant::SCHEDULE_WEEK_LIST())
        m_weekDayList.append({day.key, day.value.toString(), false});
}

// The display text and the numbers are set together so they cannot differ: 7 and 5 give "07:05"
// here, while the schedule code uses the bare numbers. Hour 24 is refused.
bool ScheduleDraft::setTime(int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    m_scheduleHour = hour;
    m_scheduleMinute = minute;
    m_scheduleTime = QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    return true;
}

// A key that is not in the list changes nothing.
void ScheduleDraft::setDaySelected(const QString &key, bool selected)
{
    for (WeekDay &day : m_weekDayList) {
        if (day.key == key)
            day.selected = selected;
    }
}

// The order comes from the list and not from the clicks: choosing "3" and then "1" gives "1", "3".
QStringList ScheduleDraft::selectedDays() const
{
    QStringList days;
    for (const WeekDay &day : m_weekDayList) {
        if (day.selected)
            days << day.key;
    }
    return days;
}

QString ScheduleDraft::selectedDaysText() const
{
    const QStringList days = selectedDays();
    if (days.isEmpty())
        return Tr::t(QStringLiteral("请选择星期"));
    // With every day chosen the repeat text stands alone, without the "已选星期" wording around it.
    if (days.size() == m_weekDayList.size())
        return ScheduleSection::repeatText(days);
    return Tr::t(QStringLiteral("已选星期"), {{QStringLiteral("days"), ScheduleSection::repeatText(days)}});
}

std::optional<QString> ScheduleDraft::validateCount(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("该字段为必填项");
    // Text of spaces only passes the check for empty, is trimmed to nothing here and gets the
    // number message.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QStringLiteral("请输入数字");
    // The whole part decides: "0.9" becomes 0 and is refused, "1.5" becomes 1 and passes.
    if (std::floor(value) <= 0)
        return QStringLiteral("请大于1");
    return std::nullopt;
}

// Fractions are dropped and large values capped: "12.7" gives 12, "5000000" gives 1000000.
std::optional<qint64> ScheduleDraft::parseCount(const QString &text)
{
    if (validateCount(text))
        return std::nullopt;
    const double whole = std::floor(text.trimmed().toDouble());
    // Compared as a double first: converting a huge value to an integer is undefined.
    return whole >= double(kMaxCount) ? kMaxCount : qint64(whole);
}

// 7:05 on days "1" and "3" gives "5 7 * * 1,3"; with all seven it is "5 7 * * *". Only the number
// of days is compared, so the list must hold no duplicates.
QString ScheduleDraft::buildScheduleCode(int hour, int minute, const QStringList &days)
{
    const QString weekDays =
        days.size() == HiConstant::SCHEDULE_WEEK_LIST().size() ? QStringLiteral("*") : days.join(QLatin1Char(','));
    return QString::number(minute) + QLatin1Char(' ') + QString::number(hour) + QStringLiteral(" * * ") + weekDays;
}

QString ScheduleDraft::scheduleCode() const
{
    return buildScheduleCode(m_scheduleHour, m_scheduleMinute, selectedDays());
}

std::optional<ScheduleModel> ScheduleDraft::build(const QString &placeId) const
{
    const std::optional<qint64> count = parseCount(m_countText);
    const QStringList days = selectedDays();
    // Without a day the schedule code would end after its last blank with no day part, so no
    // schedule is built.
    if (!count || days.isEmpty())
        return std::nullopt;
    ScheduleModel schedule;
    // Every successful call makes a new id, so building twice from one draft gives two separate
    // schedules.
    schedule.id = HiUtils::uuidHex();
    schedule.placeId = placeId;
    schedule.action = m_scheduleAction;
    schedule.time = m_scheduleTime;
    schedule.repeat = days;
    schedule.count = count;
    schedule.enable = true;
    schedule.scheduleCode = scheduleCode();
    return schedule;
}
