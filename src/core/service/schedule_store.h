#pragma once

#include "model/kv.h"
#include "model/schedule_model.h"
#include "utils/cron_scheduler.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PlaceService;

// The schedules of every farm (stored under "scheduleSettingKey"), each with the cron
// scheduler that fires it: disabled schedules keep theirs, and their job is told so. Owned
// by the place service, which loads it at start-up; every change is stored at once and
// announced by scheduleListChanged().
//
// Lives on the user-interface thread; the cron jobs run there too. addSchedule and
// delSchedule log their failures and return instead of throwing.
class ScheduleStore final : public QObject {
    Q_OBJECT
public:
    // Body of the schedule job: runs when a schedule's cron expression matches, with the
    // schedule as stored at that moment (so a schedule disabled since then arrives with
    // enable false). Must call `finished` once its run is over (after handing off to the
    // batch runner); until then the scheduler holds back further runs of that schedule.
    using CronJobHandler = std::function<void(const ScheduleModel &schedule, CronScheduler::Finished finished)>;

    ~ScheduleStore() override;

    // ---- wiring (before the place service's init) ---------------------------------------
    // Clock of the schedulers created from now on; none = system local time.
    void setCronClock(std::shared_ptr<CronClock> clock);
    void setCronJobHandler(CronJobHandler handler);

    // ---- state ----------------------------------------------------------------------------
    // The store's own list: the reference follows every later change.
    const QList<ScheduleModel> &scheduleList() const { return m_scheduleList; }
    // Key: schedule id; value: its CronScheduler (a QObject* in the variant).
    const QList<KeyValueModel> &scheduleCronList() const { return m_scheduleCronList; }
    // The scheduler registered for a schedule id (the first one), or nullptr.
    CronScheduler *schedulerFor(const QString &scheduleId) const;
    // New lists of copies: the schedules of a place, of the current place.
    QList<ScheduleModel> getScheduleListByPlaceId(const QString &placeId) const;
    QList<ScheduleModel> currPlaceScheduleList() const;

    // ---- changes --------------------------------------------------------------------------
    // Starts the schedule's scheduler and stores it. A schedule whose code the scheduler
    // cannot read is refused (logged, nothing stored): stored, it would stop the next start-up.
    // So is one without a count of at least one miner.
    void addSchedule(const ScheduleModel &schedule);
    // Removes the schedule and closes its scheduler.
    void delSchedule(const ScheduleModel &schedule);
    // The scheduler keeps running; a disabled schedule's job is told so and does nothing.
    void enableSchedule(const QString &scheduleId, bool flag);

signals:
    void scheduleListChanged();

private:
    friend class PlaceService;
    explicit ScheduleStore(PlaceService *places);
    // Appends the stored schedules and starts a scheduler for each (start-up); throws for a
    // damaged record or a schedule code the scheduler cannot read.
    void _load();
    void _save();
    // Creates, checks and registers the scheduler of a schedule; throws HiError when the
    // schedule has no code or the scheduler cannot read it (nothing is registered then).
    void _registerScheduler(const ScheduleModel &schedule);
    void _doExecCronJob(const ScheduleModel &schedule, CronScheduler::Finished finished);

    const PlaceService *m_places;
    std::shared_ptr<CronClock> m_cronClock;
    CronJobHandler m_cronJobHandler;
    QList<ScheduleModel> m_scheduleList;
    QList<KeyValueModel> m_scheduleCronList;
};
