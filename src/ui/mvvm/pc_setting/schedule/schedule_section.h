#pragma once

#include "model/schedule_model.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class PcSettingController;
class PlaceService;

// The schedules of the settings (view "schedule_setting", sheet "schedule_sheet_page"): the
// checks before the sheet opens, save, enable and delete, and the thread delay of the batch
// operations. Owned by the settings controller: it refreshes the controller's views and asks
// its page for the sheet.
class ScheduleSection final : public QObject {
    Q_OBJECT
public:
    explicit ScheduleSection(PcSettingController *controller);

    // The "新增" button: the auto-scan and freshness checks, then the schedule sheet.
    void openScheduleSheet();
    // Whether the current place's status data is no older than one auto-scan interval.
    bool isTimeDifferenceWithinRange() const;
    // Clock of the freshness check, milliseconds since the epoch (tests).
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }
    void scheduleCheckAndSave(const ScheduleModel &schedule);
    void doEnableSchedule(const ScheduleModel &schedule, bool flag);
    void doDelSchedule(const ScheduleModel &schedule);
    void resetScheduleSheetPage();
    void changeThreadDelay(double seconds);
    // "每天" for all seven days, else the translated day labels joined with ", ".
    static QString repeatText(const QStringList &repeat);

private:
    PlaceService *placeService() const;
    // Re-reads the shown schedules of the temporary list (it holds copies) when there is one.
    void _reloadTempScheduleList();

    PcSettingController *m_controller;
    std::function<qint64()> m_now;
};
