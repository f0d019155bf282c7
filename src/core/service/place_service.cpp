#include "service/place_service.h"

#include "db/scan_ip_dao.h"
#include "model/record_json.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"
#include "utils/logger.h"
#include "utils/parse_ip_utils.h"

#include <algorithm>
#include <cmath>

std::atomic<int> PlaceService::s_threadCount{PlaceService::kDefaultThreadCount};

namespace {

const QString kTag = QStringLiteral("[PlaceService]");

template <typename Record> QString listJsonText(const QList<Record> &records)
{
    QStringList items;
    for (const Record &r : records)
        items.append(r.toJsonText());
    return RecordJson::array(items);
}

// The stored array under `key`, or nothing for an absent or empty text.
template <typename Record> QList<Record> readStoredList(const QString &key)
{
    QList<Record> out;
    const std::optional<QString> text = HiCache::getInstance()->getString(key);
    if (!text || text->isEmpty())
        return out;
    for (const QVariant &item : RecordJson::decodeArray(*text))
        out.append(Record::fromJson(RecordJson::asObject(item, key + QStringLiteral("[]"))));
    return out;
}

template <typename Record> void removeById(QList<Record> &list, const std::optional<QString> &id)
{
    list.removeIf([&id](const Record &r) { return r.id == id; });
}

bool usableThreadCount(int count)
{
    return count >= PlaceService::kMinThreadCount && count <= PlaceService::kMaxThreadCount;
}

// The stored thread count, or the one in force written back when there is none. A value no
// choice could have stored (a hand-edited or damaged file) would make every scan and batch
// run fail to start, or start thousands of threads: the built-in default replaces it, logged.
int storedThreadCount(HiCache *cache, int inForce)
{
    const QString key(HiCache::threadCountIntervalKey);
    QString shown;
    try {
        const std::optional<int> stored = cache->getInt(key);
        if (!stored) {
            const int count = usableThreadCount(inForce) ? inForce : PlaceService::kDefaultThreadCount;
            cache->setInt(key, count);
            return count;
        }
        if (usableThreadCount(*stored))
            return *stored;
        shown = QString::number(*stored);
    } catch (const std::exception &e) {
        shown = QString::fromUtf8(e.what());
    }
    Logger::log(QStringLiteral("存储的线程个数无效: [%1], 改用默认值 %2 (有效范围 %3 - %4)")
                    .arg(shown)
                    .arg(PlaceService::kDefaultThreadCount)
                    .arg(PlaceService::kMinThreadCount)
                    .arg(PlaceService::kMaxThreadCount));
    cache->setInt(key, PlaceService::kDefaultThreadCount);
    return PlaceService::kDefaultThreadCount;
}

} // namespace

PlaceService::PlaceService(ScanIpDao *scanIpDao, QObject *parent) : QObject(parent), m_scanIpDao(scanIpDao)
{
    m_appSetting.placeList.emplace();
    m_appSetting.networkSegmentMap.emplace();
    m_appSetting.fieldList.emplace();
}

PlaceService::~PlaceService()
{
    for (const KeyValueModel &kv : std::as_const(m_scheduleCronList)) {
        if (auto *scheduler = qobject_cast<CronScheduler *>(kv.value.value<QObject *>()))
            scheduler->close();
    }
}

PlaceService *PlaceService::to()
{
    return ServiceRegistry::find<PlaceService>();
}

int PlaceService::threadCount()
{
    return s_threadCount.load();
}

void PlaceService::setScanIpDao(ScanIpDao *scanIpDao)
{
    m_scanIpDao = scanIpDao;
}

ScanIpDao *PlaceService::scanIpDao() const
{
    return m_scanIpDao;
}

void PlaceService::setCronClock(std::shared_ptr<CronClock> clock)
{
    m_cronClock = std::move(clock);
}

void PlaceService::setCronJobHandler(CronJobHandler handler)
{
    m_cronJobHandler = std::move(handler);
}

// ---- start-up ---------------------------------------------------------------------------

PlaceService *PlaceService::init()
{
    initSetting();
    return this;
}

void PlaceService::initSetting()
{
    HiCache *cache = HiCache::getInstance();

    m_appSetting = HiConstant::getSettingConfig();
    if (!m_appSetting.placeList)
        m_appSetting.placeList.emplace();
    if (!m_appSetting.networkSegmentMap)
        m_appSetting.networkSegmentMap.emplace();
    if (!m_appSetting.fieldList)
        m_appSetting.fieldList.emplace();
    emit placesChanged();
    emit segmentsChanged();

    m_enableScanLoop = cache->getBool(HiCache::enableLoopKey).value_or(false);
    emit enableScanLoopChanged(m_enableScanLoop);

    _loadPools();
    _loadTriggers();
    _loadSchedules();

    if (const std::optional<int> interval = cache->getInt(HiCache::autoScanIntervalKey)) {
        m_autoScanSelectedValue = *interval;
    } else {
        m_autoScanSelectedValue = m_autoScanList.first();
        cache->setInt(HiCache::autoScanIntervalKey, m_autoScanSelectedValue);
    }

    const int count = storedThreadCount(cache, threadCount());
    m_threadCountSelectedValue = count;
    s_threadCount = count;
    Logger::log(QStringLiteral("初始化线程个数:") + QString::number(count));

    QString delay = delayText(m_threadDelay);
    if (const std::optional<QString> stored = cache->getString(HiCache::threadDelayIntervalKey))
        delay = *stored;
    else
        cache->setString(HiCache::threadDelayIntervalKey, delay);
    bool ok = false;
    const double seconds = delay.toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        throw HiError(QStringLiteral("the stored thread delay \"%1\" is not a number").arg(delay));
    m_threadDelay = seconds;
    Logger::log(QStringLiteral("初始化线程延迟:") + delayText(m_threadDelay));
    emit scanSettingsChanged();

    Logger::log(QStringLiteral("PlaceService  初始化完毕"));
}

void PlaceService::_loadPools()
{
    const QList<PoolModel> pools = readStoredList<PoolModel>(HiCache::poolSettingKey);
    if (pools.isEmpty())
        return;
    m_poolList.append(pools);
    // The pool passwords stay out of the log.
    QStringList items;
    for (const PoolModel &p : m_poolList)
        items.append(p.logJsonText());
    Logger::log(QStringLiteral("矿池配置数据: ") + RecordJson::array(items));
    emit poolListChanged();
}

void PlaceService::_loadTriggers()
{
    const QList<TriggerModel> triggers = readStoredList<TriggerModel>(HiCache::triggerSettingKey);
    if (triggers.isEmpty())
        return;
    m_triggerList.append(triggers);
    Logger::log(QStringLiteral("触发器配置数据: ") + listJsonText(m_triggerList));
    emit triggerListChanged();
}

void PlaceService::_loadSchedules()
{
    const QList<ScheduleModel> schedules = readStoredList<ScheduleModel>(HiCache::scheduleSettingKey);
    if (schedules.isEmpty())
        return;
    m_scheduleList.append(schedules);
    Logger::log(QStringLiteral("调度器配置数据: ") + listJsonText(m_scheduleList));
    emit scheduleListChanged();

    Logger::log(kTag + QStringLiteral(" - scheduleList 不为空"));
    // Disabled schedules get a scheduler too: enabling one later needs nothing more.
    for (const ScheduleModel &schedule : std::as_const(m_scheduleList))
        _registerScheduler(schedule);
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

QList<TriggerModel> PlaceService::currPlaceTriggerList() const
{
    return getTriggerListByPlaceId(currentPlaceId());
}

QList<TriggerModel> PlaceService::currPlaceEnableTriggerList() const
{
    QList<TriggerModel> out = currPlaceTriggerList();
    out.removeIf([](const TriggerModel &t) { return !t.enable.value_or(false); });
    return out;
}

QList<ScheduleModel> PlaceService::currPlaceScheduleList() const
{
    return getScheduleListByPlaceId(currentPlaceId());
}

QList<TriggerModel> PlaceService::getTriggerListByPlaceId(const QString &placeId) const
{
    QList<TriggerModel> out;
    for (const TriggerModel &t : m_triggerList) {
        if (t.placeId == placeId)
            out.append(t);
    }
    return out;
}

QList<ScheduleModel> PlaceService::getScheduleListByPlaceId(const QString &placeId) const
{
    QList<ScheduleModel> out;
    for (const ScheduleModel &s : m_scheduleList) {
        if (s.placeId == placeId)
            out.append(s);
    }
    return out;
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
    m_appSetting.placeList->append(place);
    emit placesChanged();
    saveSettingConfig();
}

void PlaceService::changeCurrentPlace(const QString &placeId)
{
    const QList<Place> &places = placeList();
    const auto it =
        std::find_if(places.cbegin(), places.cend(), [&placeId](const Place &p) { return p.id == placeId; });
    if (it == places.cend())
        throw HiError(QStringLiteral("No element: no place has the id \"%1\"").arg(placeId));
    m_appSetting.currentPlace = *it;
    Logger::log(QStringLiteral("placeId = ") + placeId + QStringLiteral("  place = ") + it->toString());
    emit placesChanged();
    saveSettingConfig();
}

void PlaceService::doDelPlace(const Place &place)
{
    const QString id = place.id.value_or(QString());
    if (m_appSetting.currentPlace && m_appSetting.currentPlace->id == place.id) {
        Logger::log(QStringLiteral("删除了已选择的场地, 将现有场置空"));
        m_appSetting.currentPlace.reset();
    }
    m_appSetting.placeList->removeIf([&place](const Place &p) { return p.id == place.id; });
    m_appSetting.networkSegmentMap->remove(id);
    emit placesChanged();
    emit segmentsChanged();

    m_triggerList.removeIf([&id](const TriggerModel &t) { return t.placeId == id; });
    _saveTriggerList();

    try {
        _requireDao()->delScanIp(id);
    } catch (...) {
        // The place is gone from memory already: store that too, so a restart does not
        // bring back a place whose triggers are gone.
        saveSettingConfig();
        throw;
    }
    saveSettingConfig();
}

NetworkSegment *PlaceService::_segmentEntry(const QString &placeId)
{
    const auto it = m_appSetting.networkSegmentMap->find(placeId);
    return it == m_appSetting.networkSegmentMap->end() ? nullptr : &*it;
}

void PlaceService::addNetworkSegment(const Place &place, const QString &segment, const QString &desc)
{
    const QString id = place.id.value_or(QString());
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
    _requireDao()->saveBatchScanIp(rows);
    return int(rows.size());
}

void PlaceService::delNetworkSegment(const QString &placeId, const QString &segment)
{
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
    const QString entryPlaceId = entry->placeId.value_or(id);
    emit segmentsChanged();
    saveSettingConfig();
    Logger::log(QStringLiteral("指定删除网段 ") + segment);
    _requireDao()->delScanIp(entryPlaceId, segment.trimmed());
}

void PlaceService::enableSegment(const QString &placeId, const QString &segment, bool flag)
{
    const QString id = placeId.isEmpty() ? currentPlaceId() : placeId;
    if (NetworkSegment *entry = _segmentEntry(id); entry && entry->segmentList) {
        for (Segment &s : *entry->segmentList) {
            if (s.segment == segment) {
                s.enable = flag;
                emit segmentsChanged();
                break;
            }
        }
    }
    saveSettingConfig();
}

ScanIpDao *PlaceService::_requireDao() const
{
    if (!m_scanIpDao)
        throw HiError(QStringLiteral("PlaceService has no ScanIpDao"));
    return m_scanIpDao;
}

// ---- pools, triggers, schedules ---------------------------------------------------------

void PlaceService::_savePoolList()
{
    HiCache::getInstance()->setString(HiCache::poolSettingKey, listJsonText(m_poolList));
    emit poolListChanged();
}

void PlaceService::_saveTriggerList()
{
    HiCache::getInstance()->setString(HiCache::triggerSettingKey, listJsonText(m_triggerList));
    emit triggerListChanged();
}

void PlaceService::_saveScheduleList()
{
    HiCache::getInstance()->setString(HiCache::scheduleSettingKey, listJsonText(m_scheduleList));
    emit scheduleListChanged();
}

void PlaceService::addPool(const PoolModel &pool)
{
    m_poolList.append(pool);
    _savePoolList();
}

void PlaceService::delPool(const PoolModel &pool)
{
    removeById(m_poolList, pool.id);
    _savePoolList();
}

bool PlaceService::replacePool(const PoolModel &pool)
{
    const auto it =
        std::find_if(m_poolList.begin(), m_poolList.end(), [&pool](const PoolModel &p) { return p.id == pool.id; });
    if (it == m_poolList.end())
        return false;
    *it = pool;
    _savePoolList();
    return true;
}

void PlaceService::addTrigger(const TriggerModel &trigger)
{
    // The scan reads a temperature threshold as a number: a text that is none would leave
    // the trigger silently never (or always) firing, so it is never stored.
    if (trigger.attribute == QStringLiteral("2")) {
        const QString value = trigger.triggerValue.value_or(QString());
        bool ok = false;
        const double threshold = value.toDouble(&ok);
        if (!ok || !std::isfinite(threshold))
            throw HiError(QStringLiteral("the temperature of trigger %1 is not a number: \"%2\"")
                              .arg(trigger.id.value_or(QString()), value));
    }
    m_triggerList.append(trigger);
    _saveTriggerList();
}

void PlaceService::delTrigger(const TriggerModel &trigger)
{
    removeById(m_triggerList, trigger.id);
    _saveTriggerList();
}

void PlaceService::enableTrigger(const QString &triggerId, bool flag)
{
    for (TriggerModel &t : m_triggerList) {
        if (t.id == triggerId)
            t.enable = flag;
    }
    _saveTriggerList();
}

void PlaceService::_registerScheduler(const ScheduleModel &schedule)
{
    if (!schedule.scheduleCode)
        throw HiError(QStringLiteral("the schedule %1 has no scheduleCode").arg(schedule.id.value_or(QString())));
    const std::optional<QString> id = schedule.id;
    // The job looks the schedule up when it fires, so enabling or disabling it later counts;
    // the copy serves a schedule that is no longer in the list.
    auto job = [this, id, fallback = schedule](CronScheduler::Finished finished) {
        const auto it = std::find_if(m_scheduleList.cbegin(), m_scheduleList.cend(),
                                     [&id](const ScheduleModel &s) { return s.id == id; });
        _doExecCronJob(it != m_scheduleList.cend() ? *it : fallback, std::move(finished));
    };
    auto *scheduler = new CronScheduler(*schedule.scheduleCode, std::move(job), this, m_cronClock);
    if (!scheduler->isValid()) {
        const QString error = scheduler->errorString();
        delete scheduler;
        throw HiError(QStringLiteral("invalid cron expression \"%1\": %2").arg(*schedule.scheduleCode, error));
    }
    m_scheduleCronList.append(KeyValueModel{id.value_or(QString()), QVariant::fromValue<QObject *>(scheduler)});
}

void PlaceService::_doExecCronJob(const ScheduleModel &schedule, CronScheduler::Finished finished)
{
    if (m_cronJobHandler)
        m_cronJobHandler(schedule, std::move(finished));
    else
        finished();
}

CronScheduler *PlaceService::schedulerFor(const QString &scheduleId) const
{
    for (const KeyValueModel &kv : m_scheduleCronList) {
        if (kv.key == scheduleId)
            return qobject_cast<CronScheduler *>(kv.value.value<QObject *>());
    }
    return nullptr;
}

void PlaceService::addSchedule(const ScheduleModel &schedule)
{
    try {
        // A schedule without a count of at least one miner can never do anything: stored, it
        // would fire for ever without effect, so it is refused like an unreadable code.
        if (!schedule.count || *schedule.count < 1)
            throw HiError(
                QStringLiteral("the schedule %1 has no count of at least 1").arg(schedule.id.value_or(QString())));
        _registerScheduler(schedule);
        m_scheduleList.append(schedule);
        _saveScheduleList();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[PlaceService] - addSchedule - 添加调度器失败: ") + QString::fromUtf8(e.what()));
    }
}

void PlaceService::delSchedule(const ScheduleModel &schedule)
{
    try {
        removeById(m_scheduleList, schedule.id);
        _saveScheduleList();

        const QString id = schedule.id.value_or(QString());
        const auto it = std::find_if(m_scheduleCronList.begin(), m_scheduleCronList.end(),
                                     [&id](const KeyValueModel &kv) { return kv.key == id; });
        if (it == m_scheduleCronList.end())
            throw HiError(QStringLiteral("No element: no scheduler for the schedule \"%1\"").arg(id));
        auto *scheduler = qobject_cast<CronScheduler *>(it->value.value<QObject *>());
        const QString expression = scheduler ? scheduler->expression() : QString();
        if (scheduler) {
            scheduler->close();
            scheduler->deleteLater();
        }
        m_scheduleCronList.erase(it);
        Logger::log(
            QStringLiteral("kv = KeyValueModel{key: %1, value: CronScheduler{expression: %2}}").arg(id, expression) +
            QStringLiteral(" _scheduleList.length = ") + QString::number(m_scheduleList.size()) +
            QStringLiteral(" scheduleCronList.length = ") + QString::number(m_scheduleCronList.size()));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[PlaceService] - delSchedule - 删除调度器失败: ") + QString::fromUtf8(e.what()));
    }
}

void PlaceService::enableSchedule(const QString &scheduleId, bool flag)
{
    for (ScheduleModel &s : m_scheduleList) {
        if (s.id == scheduleId)
            s.enable = flag;
    }
    _saveScheduleList();
}

// ---- scan settings ----------------------------------------------------------------------

void PlaceService::changeAutoScan(int minutes)
{
    m_autoScanSelectedValue = minutes;
    HiCache::getInstance()->setInt(HiCache::autoScanIntervalKey, minutes);
    emit scanSettingsChanged();
}

void PlaceService::updateScanLoop(bool flag)
{
    HiCache::getInstance()->setBool(HiCache::enableLoopKey, flag);
    m_enableScanLoop = flag;
    emit enableScanLoopChanged(flag);
}

void PlaceService::changeAutoScanThreadCount(int count)
{
    m_threadCountSelectedValue = count;
    s_threadCount = count;
    Logger::log(QStringLiteral("默认扫描线程数修改为:") + QString::number(count));
    HiCache::getInstance()->setInt(HiCache::threadCountIntervalKey, count);
    emit scanSettingsChanged();
}

void PlaceService::changeThreadDelay(double seconds)
{
    m_threadDelay = seconds;
    Logger::log(QStringLiteral("默认扫描线程延迟数修改为:") + delayText(seconds));
    HiCache::getInstance()->setString(HiCache::threadDelayIntervalKey, delayText(seconds));
    emit scanSettingsChanged();
}

QString PlaceService::delayText(double seconds)
{
    return HiJson::valueText(QVariant(seconds));
}
