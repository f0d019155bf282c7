#pragma once

#include "model/schedule_model.h"
#include "utils/cron_scheduler.h"

#include <QObject>
#include <QString>

#include <functional>

class BatchRun;
class BatchRunner;
class MachineLogDao;
class PlaceService;

// The job of every schedule: when its cron expression matches, wait (in steps of 10 s,
// never blocking the UI thread) while a scan runs, pick `count` random miners of the
// schedule's own place that are awake (sleep schedule) or asleep (wake schedule) in the
// status table, and hand them to the batch runner with the sleep or wake command, without
// a result summary. The scheduler counts the run as finished at the hand-off.
class ScheduleExecutor final : public QObject {
    Q_OBJECT
public:
    using ScanningQuery = std::function<bool()>;

    static constexpr int kScanWaitStepMs = 10000;
    // Stored power states of the status table.
    static constexpr QLatin1StringView kAwake{"0"};
    static constexpr QLatin1StringView kAsleep{"5"};

    ScheduleExecutor(BatchRunner *runner, MachineLogDao *machineLogDao, QObject *parent = nullptr);

    // The runner its runs go to (the program's farm session's).
    BatchRunner *runner() const { return m_runner; }

    // Whether a scan runs now (the scan engine's isScanning); none means never.
    void setScanningQuery(ScanningQuery query);
    // Length of one wait step while a scan runs (tests shorten it).
    void setScanWaitStepMs(int ms);
    // Makes this executor the job of every schedule of the service.
    void install(PlaceService *placeService);

    void _doExecCronJob(const ScheduleModel &schedule, CronScheduler::Finished finished);

signals:
    // A schedule handed its miners to the batch runner.
    void scheduleRunStarted(const QString &scheduleId, BatchRun *run);

private:
    void _waitForScan(const ScheduleModel &schedule, CronScheduler::Finished finished);
    void _execute(const ScheduleModel &schedule);

    BatchRunner *m_runner;
    MachineLogDao *m_machineLogDao;
    ScanningQuery m_isScanning;
    int m_waitStepMs = kScanWaitStepMs;
};
