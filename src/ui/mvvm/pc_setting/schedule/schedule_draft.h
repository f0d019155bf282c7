#pragma once

#include "model/schedule_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one opened new-schedule sheet holds, without any widget: the time of day, the action,
// the chosen week days and the typed count, plus the checks and the building of the stored
// schedule. Each opening starts from a fresh draft: 00:00, sleep, no day chosen, no count.
// No day is chosen at first so that the days clicked are the days chosen: with all seven
// chosen, a click on Monday would take Monday away.
class ScheduleDraft final {
public:
    struct WeekDay {
        QString key;   // "1" Monday .. "7" Sunday
        QString label; // translation key ("周一" ..)
        bool selected = false;
    };

    // Largest count kept; anything above means "every matching miner" anyway.
    static constexpr qint64 kMaxCount = 1000000;

    ScheduleDraft();

    QString scheduleTime() const { return m_scheduleTime; }
    int scheduleHour() const { return m_scheduleHour; }
    int scheduleMinute() const { return m_scheduleMinute; }
    // Takes a 24-hour time; false (nothing changes) when it is not one.
    bool setTime(int hour, int minute);

    QString scheduleAction() const { return m_scheduleAction; }
    void setAction(const QString &key) { m_scheduleAction = key; }

    const QList<WeekDay> &weekDayList() const { return m_weekDayList; }
    void setDaySelected(const QString &key, bool selected);
    // Keys of the selected days, in week order.
    QStringList selectedDays() const;
    // The chosen days in words: "Every day", "Repeats on: Mon, Wed", or "请选择星期" ("Please
    // select week day") while none is chosen. Translated.
    QString selectedDaysText() const;

    QString countText() const { return m_countText; }
    void setCountText(const QString &text) { m_countText = text; }
    // The message key for the typed count, nothing when it is valid.
    std::optional<QString> countError() const { return validateCount(m_countText); }

    // Checks in order: required ("该字段为必填项"), a number ("请输入数字"), a whole part of
    // at least 1 ("请大于1"). Nothing for a valid count.
    static std::optional<QString> validateCount(const QString &text);
    // The whole part of a valid count (capped at kMaxCount); nothing for an invalid one.
    static std::optional<qint64> parseCount(const QString &text);
    // "minute hour * * days": numbers without leading zeros; "*" for all seven days, else
    // the day keys joined with ",".
    static QString buildScheduleCode(int hour, int minute, const QStringList &days);
    QString scheduleCode() const;

    // The enabled schedule of `placeId` with a new id; nothing while the count is invalid or
    // no day is selected.
    std::optional<ScheduleModel> build(const QString &placeId) const;

private:
    QString m_scheduleTime = QStringLiteral("00:00");
    int m_scheduleHour = 0;
    int m_scheduleMinute = 0;
    QString m_scheduleAction = QStringLiteral("1");
    QList<WeekDay> m_weekDayList;
    QString m_countText;
};
