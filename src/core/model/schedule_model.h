#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A schedule of one place: at `time` on the week days of `repeat` ("1" Monday .. "7"
// Sunday), put `count` random miners to sleep (action "1") or wake them (action "2").
// scheduleCode is the five-field cron expression built from time and repeat.
struct ScheduleModel {
    std::optional<QString> id;
    std::optional<QString> placeId;
    std::optional<QString> action;
    std::optional<QString> time;
    std::optional<QStringList> repeat;
    std::optional<qint64> count;
    std::optional<bool> enable;
    std::optional<QString> scheduleCode;

    // Throws HiError for a member of the wrong type.
    static ScheduleModel fromJson(const QVariantMap &map);
    // All eight members, absent ones as null.
    QVariantMap toJson() const;
    QString toJsonText() const;
    QString toString() const;

    bool operator==(const ScheduleModel &) const = default;
};
