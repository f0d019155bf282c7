#pragma once

#include "model/app_setting_model.h"
#include "model/kv.h"
#include "model/pool_model.h"
#include "model/schedule_model.h"
#include "model/trigger_model.h"
#include "utils/cron_scheduler.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ScanIpDao;

// The farm configuration at run time: the places and which one is current, the IP
// segments of each place, the pool configurations, the warning triggers, the schedules
// with one cron scheduler each, and the scan settings (auto-scan on/off and interval,
// thread count, thread delay). Loaded from the settings store by init(); every change is
// stored at once.
//
// Lives on the user-interface thread, like everything that calls it; cron jobs run there too.
//
// Getters hand out the service's own lists (const references, which follow every later
// change) or, for the filtered and per-place lists, new lists of copies. A change made
// through the operations below is announced by the matching ...Changed signal.
//
// Errors: the operations throw (HiError, HiDbError) to their callers, except addSchedule
// and delSchedule, which log their failures and return.
class PlaceService final : public QObject {
    Q_OBJECT
public:
    // Body of the schedule job: runs when a schedule's cron expression matches, with the
    // schedule as stored at that moment (so a schedule disabled since then arrives with
    // enable false). Must call `finished` once its run is over (after handing off to the
    // batch runner); until then the scheduler holds back further runs of that schedule.
    using CronJobHandler = std::function<void(const ScheduleModel &schedule, CronScheduler::Finished finished)>;

    // Thread count used until the operator picks one ("threadCountIntervalKey" absent).
    static constexpr int kDefaultThreadCount = 8;
    // The stored thread counts start-up accepts; the choices offered lie well inside.
    static constexpr int kMinThreadCount = 1;
    static constexpr int kMaxThreadCount = 64;

    explicit PlaceService(ScanIpDao *scanIpDao = nullptr, QObject *parent = nullptr);
    ~PlaceService() override;

    // The registered service (ServiceRegistry), nullptr before start-up registered one.
    static PlaceService *to();

    // The process-wide thread count in force: every scan, batch operation and schedule run
    // splits its address list into at most this many shards. Safe from any thread.
    static int threadCount();

    // ---- wiring (before init) ---------------------------------------------------------
    void setScanIpDao(ScanIpDao *scanIpDao);
    ScanIpDao *scanIpDao() const;
    // Clock of the schedulers created from now on; none = system local time.
    void setCronClock(std::shared_ptr<CronClock> clock);
    void setCronJobHandler(CronJobHandler handler);

    // ---- start-up -----------------------------------------------------------------------
    // Runs initSetting() and returns this service (start-up then registers it). Throws when
    // the stored configuration cannot be loaded (damaged record, unreadable schedule code, ...).
    PlaceService *init();
    void initSetting();

    // ---- state ----------------------------------------------------------------------------
    const AppSettingModel &appSetting() const { return m_appSetting; }
    const QList<Place> &placeList() const { return *m_appSetting.placeList; }
    const QMap<QString, NetworkSegment> &networkSegmentMap() const { return *m_appSetting.networkSegmentMap; }
    const QList<CustomField> &fieldList() const { return *m_appSetting.fieldList; }
    const QList<PoolModel> &poolList() const { return m_poolList; }
    const QList<TriggerModel> &triggerList() const { return m_triggerList; }
    const QList<ScheduleModel> &scheduleList() const { return m_scheduleList; }
    // Key: schedule id; value: its CronScheduler (a QObject* in the variant).
    const QList<KeyValueModel> &scheduleCronList() const { return m_scheduleCronList; }
    // The scheduler registered for a schedule id (the first one), or nullptr.
    CronScheduler *schedulerFor(const QString &scheduleId) const;

    bool enableScanLoop() const { return m_enableScanLoop; }
    const QList<int> &autoScanList() const { return m_autoScanList; }
    int autoScanSelectedValue() const { return m_autoScanSelectedValue; }
    const QList<int> &threadCountList() const { return m_threadCountList; }
    int threadCountSelectedValue() const { return m_threadCountSelectedValue; }
    double threadDelay() const { return m_threadDelay; }
    const QList<double> &threadDelayList() const { return m_threadDelayList; }

    // ---- the current place ---------------------------------------------------------------
    std::optional<Place> currentPlace() const { return m_appSetting.currentPlace; }
    QString currentPlaceId() const;   // "" without a current place
    QString currentPlaceName() const; // "" without a current place or name
    std::optional<NetworkSegment> currentNetworkSegment() const;
    // Texts of the current place's enabled segments, in stored order.
    QStringList currentEnableSegment() const;
    QList<Segment> segmentList() const;
    QList<Segment> getSegmentListByPlaceId(const QString &placeId) const;
    QList<TriggerModel> currPlaceTriggerList() const;
    QList<TriggerModel> currPlaceEnableTriggerList() const;
    QList<ScheduleModel> currPlaceScheduleList() const;
    QList<TriggerModel> getTriggerListByPlaceId(const QString &placeId) const;
    QList<ScheduleModel> getScheduleListByPlaceId(const QString &placeId) const;

    // ---- usage mode ------------------------------------------------------------------------
    static constexpr int kOfflineMode = 0;
    static constexpr int kOnlineMode = 1;
    // The stored usage mode: kOnlineMode when the record says so, else kOfflineMode.
    int usageMode() const;
    // Stores kOfflineMode or kOnlineMode; any other value is refused (false, nothing stored).
    bool changeUsageMode(int mode);

    // ---- places and segments -------------------------------------------------------------
    // Stores the setting record built from the current state, keeping its usage mode.
    void saveSettingConfig();
    void doAddPlace(const Place &place);
    // Throws HiError when no place has that id; nothing changes then.
    void changeCurrentPlace(const QString &placeId);
    // Removes the place, its segment entry, its triggers and its stored scan addresses;
    // clears the current place when it is this one. Its schedules stay (and keep firing).
    void doDelPlace(const Place &place);
    // Appends an enabled segment to the place's entry (created when missing). No duplicate
    // check, and the scan address table is not touched.
    void addNetworkSegment(const Place &place, const QString &segment, const QString &desc);
    // addNetworkSegment, then the segment's addresses expanded for the place and stored
    // through the ScanIpDao (what both settings screens do on "save"). The segment entry
    // stays stored if saving the addresses fails. Returns the number of addresses stored.
    int addNetworkSegmentAndExpand(const Place &place, const QString &segment, const QString &desc);
    // Removes the first segment with exactly this text (an empty placeId means the current
    // place) and every stored scan address of the trimmed text. Nothing when not found.
    void delNetworkSegment(const QString &placeId, const QString &segment);
    // Sets enable of the first segment with this text; stored addresses are kept.
    void enableSegment(const QString &placeId, const QString &segment, bool flag);

    // ---- pools, triggers, schedules ------------------------------------------------------
    void addPool(const PoolModel &pool);
    void delPool(const PoolModel &pool);
    // Replaces the stored pool with the same id, in its position. False when there is none.
    bool replacePool(const PoolModel &pool);
    // Throws HiError, storing nothing, for an ambient-temperature trigger whose value is not
    // a finite number.
    void addTrigger(const TriggerModel &trigger);
    void delTrigger(const TriggerModel &trigger);
    void enableTrigger(const QString &triggerId, bool flag);
    // Starts the schedule's scheduler and stores it. A schedule whose code the scheduler
    // cannot read is refused (logged, nothing stored): stored, it would stop the next start-up.
    // So is one without a count of at least one miner.
    void addSchedule(const ScheduleModel &schedule);
    // Removes the schedule and closes its scheduler.
    void delSchedule(const ScheduleModel &schedule);
    // The scheduler keeps running; a disabled schedule's job is told so and does nothing.
    void enableSchedule(const QString &scheduleId, bool flag);

    // ---- scan settings -------------------------------------------------------------------
    void changeAutoScan(int minutes);
    void updateScanLoop(bool flag);
    void changeAutoScanThreadCount(int count);
    void changeThreadDelay(double seconds);

    // The decimal text a delay is stored as: 0.2 -> "0.2", 1 -> "1.0".
    static QString delayText(double seconds);

signals:
    void placesChanged();   // place list or current place
    void segmentsChanged(); // segment map
    void usageModeChanged(int mode);
    void poolListChanged();
    void triggerListChanged();
    void scheduleListChanged();
    void enableScanLoopChanged(bool enabled);
    void scanSettingsChanged(); // interval, thread count or thread delay

private:
    void _loadPools();
    void _loadTriggers();
    void _loadSchedules();
    void _savePoolList();
    void _saveTriggerList();
    void _saveScheduleList();
    // Creates, checks and registers the scheduler of a schedule; throws HiError when the
    // schedule has no code or the scheduler cannot read it (nothing is registered then).
    void _registerScheduler(const ScheduleModel &schedule);
    void _doExecCronJob(const ScheduleModel &schedule, CronScheduler::Finished finished);
    ScanIpDao *_requireDao() const;
    NetworkSegment *_segmentEntry(const QString &placeId);

    ScanIpDao *m_scanIpDao = nullptr;
    std::shared_ptr<CronClock> m_cronClock;
    CronJobHandler m_cronJobHandler;

    AppSettingModel m_appSetting;
    QList<PoolModel> m_poolList;
    QList<TriggerModel> m_triggerList;
    QList<ScheduleModel> m_scheduleList;
    QList<KeyValueModel> m_scheduleCronList;
    bool m_enableScanLoop = true;
    const QList<int> m_autoScanList{5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    int m_autoScanSelectedValue = 5;
    const QList<int> m_threadCountList{2, 4, 8, 16, 20, 30};
    int m_threadCountSelectedValue = kDefaultThreadCount;
    double m_threadDelay = 0.2;
    const QList<double> m_threadDelayList{0.2, 0.5, 1.0, 2.0, 3.0, 5.0};

    static std::atomic<int> s_threadCount;
};
