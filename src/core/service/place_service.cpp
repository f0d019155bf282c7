/*
 * Holds the farm's setting record in memory and stores it again after a change. An operation that
 * changes the record first calls _pullRecord(), so that its edit lands on what another program
 * stored last, then edits m_appSetting, signals and saves the whole record. Scan addresses live in
 * the database and are changed through the ScanIpDao, separately from the record. init() loads the
 * record before the stores; watchStore() later turns changes of the settings file into delayed
 * pulls.
 */
#include "service/place_service.h"

#include "db/scan_ip_dao.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/logger.h"
#include "utils/parse_ip_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

PlaceService::PlaceService(ScanIpDao *scanIpDao, QObject *parent)
    : QObject(parent), m_scanIpDao(scanIpDao), m_pools(new PoolStore(this)), m_triggers(new TriggerStore(this)),
      m_schedules(new ScheduleStore(this)), m_scanSettings(new ScanSettings(this))
{
    // placeList(), networkSegmentMap() and fieldList() dereference these optionals unchecked, so
    // they must hold a value even before init(). initSetting() and _pullRecord() keep the same
    // rule for a record they read.
    m_appSetting.placeList.emplace();
    m_appSetting.networkSegmentMap.emplace();
    m_appSetting.fieldList.emplace();
}

// The stores go with this service's children; the schedule store closes its schedulers.
PlaceService::~PlaceService() = default;

PlaceService *PlaceService::to()
{
    return ServiceRegistry::find<PlaceService>();
}

void PlaceService::setScanIpDao(ScanIpDao *scanIpDao)
{
    m_scanIpDao = scanIpDao;
}

ScanIpDao *PlaceService::scanIpDao() const
{
    return m_scanIpDao;
}

// ---- start-up ---------------------------------------------------------------------------

PlaceService *PlaceService::init()
{
    initSetting();
    return this;
}

void PlaceService::initSetting()
{
    m_appSetting = HiConstant::getSettingConfig();
    if (!m_appSetting.placeList)
        m_appSetting.placeList.emplace();
    if (!m_appSetting.networkSegmentMap)
        m_appSetting.networkSegmentMap.emplace();
    if (!m_appSetting.fieldList)
        m_appSetting.fieldList.emplace();
    // Sent before the stores below are loaded: a directly connected slot that reads pools or
    // triggers here does not see the stored ones yet.
    emit placesChanged();
    emit segmentsChanged();

    m_scanSettings->_loadScanLoop();
    m_pools->_load();
    m_triggers->_load();
    m_schedules->_load();
    m_scanSettings->_loadIntervals();

    Logger::log(QStringLiteral("PlaceService  初始化完毕"));
}

// ---- other programs on the same profile ----------------------------------------------------

bool PlaceService::_pullRecord()
{
    HiCache::getInstance()->refresh();
    std::optional<AppSettingModel> stored = HiConstant::reloadSettingConfig();
    if (!stored)
        return false;
    if (!stored->placeList)
        stored->placeList.emplace();
    if (!stored->networkSegmentMap)
        stored->networkSegmentMap.emplace();
    if (!stored->fieldList)
        stored->fieldList.emplace();
    // Which farm this program shows is its own choice while that farm exists.
    if (m_appSetting.currentPlace) {
        // The place is looked up again in the stored list, so a new name given by another program
        // is taken in. With A current here and B current in the store, A stays; if A was deleted
        // there, no place is current. Without a current place here, the stored one is adopted.
        const QString id = currentPlaceId();
        const auto it = std::find_if(stored->placeList->cbegin(), stored->placeList->cend(),
                                     [&id](const Place &p) { return p.id == id; });
        stored->currentPlace = it == stored->placeList->cend() ? std::nullopt : std::optional<Place>(*it);
    }
    // Compared after the current place was put in, so another program merely selecting a different
    // farm does not count as a change.
    if (stored->toJsonText() == m_appSetting.toJsonText())
        return false;
    // Both differences must be worked out before the assignment below overwrites the old record.
    const bool placesDiffer = stored->placeList != m_appSetting.placeList ||
                              stored->currentPlace != m_appSetting.currentPlace;
    const bool modeDiffers = stored->usageModel != m_appSetting.usageModel;
    m_appSetting = *stored;
    Logger::log(QStringLiteral("设置已被其他程序修改, 已重新读取"));
    if (placesDiffer)
        emit placesChanged();
    // Sent for every difference in the record, without checking that the segments themselves
    // changed.
    emit segmentsChanged();
    if (modeDiffers)
        emit usageModeChanged(usageMode());
    return true;
}

void PlaceService::pullStoredChanges()
{
    // Each of the three announces its own changes, so the results are not needed. Schedules and
    // scan settings are not read again here.
    _pullRecord();
    m_pools->_pull();
    m_triggers->_pull();
}

void PlaceService::watchStore()
{
    const QString file = HiCache::getInstance()->filePath();
    // A second call, or a cache without a file, does nothing.
    if (m_watcher || file.isEmpty())
        return;
    m_watcher = new QFileSystemWatcher(this);
    m_pullTimer = new QTimer(this);
    m_pullTimer->setSingleShot(true);
    m_pullTimer->setInterval(200); // a write is a new file renamed over the old: let it settle
    connect(m_pullTimer, &QTimer::timeout, this, [this, file] {
        // The rename replaced the watched file: watch the new one.
        if (!m_watcher->files().contains(file) && QFileInfo::exists(file))
            m_watcher->addPath(file);
        pullStoredChanges();
    });
    // Starting a running timer restarts it, so a burst of events ends in one pull: events at 0, 50
    // and 120 ms give a single pull at about 320 ms.
    const auto changed = [this] { m_pullTimer->start(); };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    m_watcher->addPath(file);
    // The watcher drops a file that is renamed over or removed, so the directory is watched as
    // well: it reports the new file, and the timeout then adds that file again.
    m_watcher->addPath(QFileInfo(file).absolutePath());
}

// ---- the current place ------------------------------------------------------------------

QString PlaceService::currentPlaceId() const
{
    return m_appSetting.currentPlace ? m_appSetting.currentPlace->id.value_or(QString()) : QString();
}

QString PlaceService::currentPlaceName() const
{
    return m_appSetting.currentPlace ? m_appSetting.currentPlace->placeName.value_or(QString()) : QString();
}

std::optional<NetworkSegment> PlaceService::currentNetworkSegment() const
{
    const auto it = networkSegmentMap().constFind(currentPlaceId());
    if (it == networkSegmentMap().constEnd())
        return std::nullopt;
    return *it;
}

QStringList PlaceService::currentEnableSegment() const
{
    QStringList out;
    for (const Segment &s : segmentList()) {
        // An unset enable counts as disabled, and an entry without a text is skipped.
        if (s.enable.value_or(false) && s.segment)
            out.append(*s.segment);
    }
    return out;
}

QList<Segment> PlaceService::segmentList() const
{
    return getSegmentListByPlaceId(currentPlaceId());
}

QList<Segment> PlaceService::getSegmentListByPlaceId(const QString &placeId) const
{
    const auto it = networkSegmentMap().constFind(placeId);
    if (it == networkSegmentMap().constEnd() || !it->segmentList)
        return {};
    return *it->segmentList;
}

// ---- places and segments ----------------------------------------------------------------

int PlaceService::usageMode() const
{
    return m_appSetting.usageModel == kOnlineMode ? kOnlineMode : kOfflineMode;
}

bool PlaceService::changeUsageMode(int mode)
{
    if (mode != kOfflineMode && mode != kOnlineMode)
        return false;
    _pullRecord();
    // Compared after the pull, which may already have announced the same mode. Held 0, stored 1,
    // requested 1: _pullRecord() emits the signal, changed is false and it is not sent twice.
    const bool changed = mode != usageMode();
    m_appSetting.usageModel = mode;
    saveSettingConfig();
    if (changed)
        emit usageModeChanged(mode);
    return true;
}

void PlaceService::saveSettingConfig()
{
    AppSettingModel record;
    // Both layouts store this one record: each change keeps what the other chose.
    record.usageModel = usageMode();
    record.placeList = m_appSetting.placeList;
    record.currentPlace = m_appSetting.currentPlace;
    record.networkSegmentMap = m_appSetting.networkSegmentMap;
    record.fieldList = m_appSetting.fieldList;
    HiConstant::setSettingConfig(record);
}

void PlaceService::doAddPlace(const Place &place)
{
    _pullRecord();
    // The id is not checked against the list. Where an id occurs twice, changeCurrentPlace() takes
    // the first match and doDelPlace() removes them all.
    m_appSetting.placeList->append(place);
    emit placesChanged();
    saveSettingConfig();
}

void PlaceService::changeCurrentPlace(const QString &placeId)
{
    _pullRecord();
    const QList<Place> &places = placeList();
    const auto it =
        std::find_if(places.cbegin(), places.cend(), [&placeId](const Place &p) { return p.id == placeId; });
    if (it == places.cend())
        throw HiError(QStringLiteral("No element: no place has the id \"%1\"").arg(placeId));
    // This is a copy, not a link into placeList: a later change of the list entry reaches it only
    // when it is set again, as _pullRecord() does.
    m_appSetting.currentPlace = *it;
    Logger::log(QStringLiteral("placeId = ") + placeId + QStringLiteral("  place = ") + it->toString());
    emit placesChanged();
    saveSettingConfig();
}

void PlaceService::doDelPlace(const Place &place)
{
    _pullRecord();
    const QString id = place.id.value_or(QString());
    if (m_appSetting.currentPlace && m_appSetting.currentPlace->id == place.id) {
        Logger::log(QStringLiteral("删除了已选择的场地, 将现有场置空"));
        m_appSetting.currentPlace.reset();
    }
    m_appSetting.placeList->removeIf([&place](const Place &p) { return p.id == place.id; });
    m_appSetting.networkSegmentMap->remove(id);
    emit placesChanged();
    emit segmentsChanged();

    m_triggers->_removePlace(id);

    try {
        // _requireDao() is called inside the try, so a missing ScanIpDao also stores the record
        // before the error reaches the caller.
        _requireDao()->delScanIp(id);
    } catch (...) {
        // The place is gone from memory already: store that too, so a restart does not
        // bring back a place whose triggers are gone.
        saveSettingConfig();
        throw;
    }
    saveSettingConfig();
}

// Returns a pointer into the map, or nullptr without an entry. _pullRecord() can replace the whole
// record, so it has to run before this call, not between the call and the use of the pointer.
NetworkSegment *PlaceService::_segmentEntry(const QString &placeId)
{
    const auto it = m_appSetting.networkSegmentMap->find(placeId);
    return it == m_appSetting.networkSegmentMap->end() ? nullptr : &*it;
}

void PlaceService::addNetworkSegment(const Place &place, const QString &segment, const QString &desc)
{
    _pullRecord();
    const QString id = place.id.value_or(QString());
    // Works on a copy that is inserted back under the id, which serves new and existing entries
    // alike. An existing entry keeps its stored place name, even if the given place has another.
    NetworkSegment entry;
    if (const NetworkSegment *existing = _segmentEntry(id)) {
        entry = *existing;
    } else {
        entry.placeId = place.id;
        entry.placeName = place.placeName;
    }
    if (!entry.segmentList)
        entry.segmentList.emplace();
    entry.segmentList->append(Segment{true, segment, desc});
    m_appSetting.networkSegmentMap->insert(id, entry);
    emit segmentsChanged();
    saveSettingConfig();
}

int PlaceService::addNetworkSegmentAndExpand(const Place &place, const QString &segment, const QString &desc)
{
    addNetworkSegment(place, segment, desc);
    const QList<ScanIpModel> rows =
        place.id ? ParseIpUtils::parseIpSegment(segment, *place.id) : ParseIpUtils::parseIpSegment(segment);
    // The result counts the expanded rows handed over here, not how many of them were new to the
    // table.
    _requireDao()->saveBatchScanIp(rows);
    return int(rows.size());
}

void PlaceService::delNetworkSegment(const QString &placeId, const QString &segment)
{
    _pullRecord();
    const QString id = placeId.isEmpty() ? currentPlaceId() : placeId;
    NetworkSegment *entry = _segmentEntry(id);
    if (!entry || !entry->segmentList)
        return;
    QList<Segment> &segments = *entry->segmentList;
    const auto it =
        std::find_if(segments.begin(), segments.end(), [&segment](const Segment &s) { return s.segment == segment; });
    if (it == segments.end())
        return;
    segments.erase(it);
    // Copied before the signal, because entry points into the map and a slot that changes the
    // record could invalidate it. An entry without its own placeId falls back to the key it was
    // found under.
    const QString entryPlaceId = entry->placeId.value_or(id);
    emit segmentsChanged();
    saveSettingConfig();
    Logger::log(QStringLiteral("指定删除网段 ") + segment);
    _requireDao()->delScanIp(entryPlaceId, segment.trimmed());
}

void PlaceService::enableSegment(const QString &placeId, const QString &segment, bool flag)
{
    _pullRecord();
    const QString id = placeId.isEmpty() ? currentPlaceId() : placeId;
    if (NetworkSegment *entry = _segmentEntry(id); entry && entry->segmentList) {
        for (Segment &s : *entry->segmentList) {
            if (s.segment == segment) {
                s.enable = flag;
                emit segmentsChanged();
                // Leaving right after the signal also keeps the loop from walking on through a
                // list that a slot may have changed.
                break;
            }
        }
    }
    // The record is stored even when no segment matched; only the signal depends on a match.
    saveSettingConfig();
}

// Checked at the time of use, since the object may be handed in after construction. Operations
// that do not touch scan addresses work without it.
ScanIpDao *PlaceService::_requireDao() const
{
    if (!m_scanIpDao)
        throw HiError(QStringLiteral("PlaceService has no ScanIpDao"));
    return m_scanIpDao;
}
