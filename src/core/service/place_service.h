#pragma once

#include "model/app_setting_model.h"
#include "service/pool_store.h"
#include "service/scan_settings.h"
#include "service/schedule_store.h"
#include "service/trigger_store.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QFileSystemWatcher;
class QTimer;
class ScanIpDao;

// The farm configuration at run time: the places and which one is current, the IP segments
// of each place and the usage mode, all kept in one setting record; and, each in a store of
// its own reached through this service, the pool configurations (pools()), the warning
// triggers (triggers()), the schedules with one cron scheduler each (schedules()) and the
// scan settings (scanSettings(): auto-scan on/off and interval, thread count, thread delay).
// Loaded from the settings store by init(); every change is stored at once.
//
// Lives on the user-interface thread, like everything that calls it; cron jobs run there too.
//
// Getters hand out the service's own lists (const references, which follow every later
// change) or, for the filtered and per-place lists, new lists of copies. A change made
// through the operations below is announced by the matching ...Changed signal, of this
// service or of the store that holds the list.
//
// Errors: the operations throw (HiError, HiDbError) to their callers, except the schedule
// store's addSchedule and delSchedule, which log their failures and return.
class PlaceService final : public QObject {
    Q_OBJECT
public:
    explicit PlaceService(ScanIpDao *scanIpDao = nullptr, QObject *parent = nullptr);
    ~PlaceService() override;

    // The registered service (ServiceRegistry), nullptr before start-up registered one.
    static PlaceService *to();

    // ---- wiring (before init) ---------------------------------------------------------
    void setScanIpDao(ScanIpDao *scanIpDao);
    ScanIpDao *scanIpDao() const;

    // ---- the stores of the other lists (owned, live as long as this service) ---------------
    PoolStore *pools() const { return m_pools; }
    TriggerStore *triggers() const { return m_triggers; }
    ScheduleStore *schedules() const { return m_schedules; }
    ScanSettings *scanSettings() const { return m_scanSettings; }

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

    // ---- the current place ---------------------------------------------------------------
    std::optional<Place> currentPlace() const { return m_appSetting.currentPlace; }
    QString currentPlaceId() const;   // "" without a current place
    QString currentPlaceName() const; // "" without a current place or name
    std::optional<NetworkSegment> currentNetworkSegment() const;
    // Texts of the current place's enabled segments, in stored order.
    QStringList currentEnableSegment() const;
    QList<Segment> segmentList() const;
    QList<Segment> getSegmentListByPlaceId(const QString &placeId) const;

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

    // ---- other programs on the same profile ---------------------------------------------------
    // Takes in what another program (the command line, a second window) stored since this one
    // last read the store: the setting record, the pools and the triggers, each announced by
    // its signal when it changed. This program keeps its current place while that place
    // exists. Every change above starts with the record's part of it, the stores' changes
    // with theirs: no change writes back a list it has not read.
    void pullStoredChanges();
    // Pulls another program's changes as they are written (watches the settings file).
    void watchStore();

signals:
    void placesChanged();   // place list or current place
    void segmentsChanged(); // segment map
    void usageModeChanged(int mode);

private:
    ScanIpDao *_requireDao() const;
    // The stored record in place of the one held, keeping the current place; true when it differed.
    bool _pullRecord();
    NetworkSegment *_segmentEntry(const QString &placeId);

    ScanIpDao *m_scanIpDao = nullptr;
    AppSettingModel m_appSetting;
    PoolStore *m_pools = nullptr;
    TriggerStore *m_triggers = nullptr;
    ScheduleStore *m_schedules = nullptr;
    ScanSettings *m_scanSettings = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_pullTimer = nullptr;
};
