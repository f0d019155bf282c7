/*
 * Holds the state of the settings page: the selected category and a place that can be shown for a
 * while instead of the current one. switchTmpPlace() sets that place and loads its lists, and the
 * shown...() getters prefer them over the place service's current data. Tapping a category drops
 * the temporary place again. State is changed first and update() called last, so views that
 * rebuild in response read the new values.
 */
#include "mvvm/pc_setting/pc_setting_controller.h"

#include "db/machine_log_dao.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/logger.h"

QVariantMap PcSettingCategoryModel::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

PcSettingController::PcSettingController(QObject *parent) : ViewController(parent)
{
    DbService *db = DbService::to();
    // Without a database service the table pointer starts as null, and machineLogDao() looks for
    // it again when asked.
    _construct(PlaceService::to(), db ? db->machineLogDao() : nullptr);
}

PcSettingController::PcSettingController(PlaceService *placeService, MachineLogDao *machineLogDao, QObject *parent)
    : ViewController(parent)
{
    _construct(placeService, machineLogDao);
}

PcSettingController::~PcSettingController() = default;

void PcSettingController::_construct(PlaceService *placeService, MachineLogDao *machineLogDao)
{
    m_placeService = placeService;
    m_machineLogDao = machineLogDao;
    // The order matters: each id equals its position here, because onCategoryTap() checks the id
    // against the size of this list and the page uses it as the index of its stack. kPool is 3, so
    // it is the fourth entry and the fourth page.
    m_categoryList = {
        {kBasic, QStringLiteral("基础设置")},    {kPlace, QStringLiteral("场地设置")},
        {kScanIp, QStringLiteral("扫描IP设置")}, {kPool, QStringLiteral("矿池设置")},
        {kWarning, QStringLiteral("预警设置")},  {kSchedule, QStringLiteral("调度设置")},
    };
    // Created after the services and categories are set, so a section that calls back from its
    // constructor finds them.
    m_basic = new BasicSection(this);
    m_farms = new FarmSection(this);
    m_pools = new PoolSection(this);
    m_triggers = new TriggerSection(this);
    m_schedules = new ScheduleSection(this);
}

PlaceService *PcSettingController::placeService() const
{
    // A pointer that was null at construction is looked up at every call and not kept.
    return m_placeService ? m_placeService : PlaceService::to();
}

MachineLogDao *PcSettingController::machineLogDao() const
{
    if (m_machineLogDao)
        return m_machineLogDao;
    DbService *db = DbService::to();
    return db ? db->machineLogDao() : nullptr;
}

PcHomeController *PcSettingController::_home()
{
    // Looked up at each use instead of being stored, so callers have to test for null.
    return ServiceRegistry::find<PcHomeController>();
}

// ---- lifecycle ------------------------------------------------------------------------------

void PcSettingController::onInit()
{
    m_basic->onInit();
}

void PcSettingController::onReady()
{
    _initData();
}

void PcSettingController::_initData()
{
    update({kPcSetting, kLeftNav, kBasicSetting, kPlaceSetting, kScanIpSetting, kWarningSetting});
}

void PcSettingController::onClose()
{
    m_pools->poolForm()->clear();
}

// ---- frame ----------------------------------------------------------------------------------

void PcSettingController::onCategoryTap(int index)
{
    // With six categories 0 to 5 pass. An index of -1 or 6 returns before anything changes, so the
    // temporary place is kept.
    if (index < 0 || index >= m_categoryList.size())
        return;
    m_selectedCategoryIndex = index;
    // Also happens when the tapped category is already selected, since the old and new index are
    // not compared.
    _forgetTempPlace();
    update({kLeftNav, kScanIpSetting, kWarningSetting, kScheduleSetting});
}

// ---- temporary place ------------------------------------------------------------------------

void PcSettingController::switchTmpPlace(const QString &placeId)
{
    Logger::log(QStringLiteral("场地临时切换 tempPlaceId = ") + placeId);
    m_tempPlaceId = placeId;
    _reloadTempLists();
    update({kScanIpSetting, kWarningSetting, kScheduleSetting});
}

void PcSettingController::_reloadTempLists()
{
    if (m_tempPlaceId.isEmpty())
        return;
    PlaceService *places = placeService();
    // The three lists are held as members, so a later change to the place shows up only after this
    // method has run again.
    m_tempSegmentList = places->getSegmentListByPlaceId(m_tempPlaceId);
    m_tempTriggerList = places->triggers()->getTriggerListByPlaceId(m_tempPlaceId);
    m_tempScheduleList = places->schedules()->getScheduleListByPlaceId(m_tempPlaceId);
}

void PcSettingController::_forgetTempPlace()
{
    m_tempPlaceId.clear();
    // Reset, not emptied: an absent list makes the getters fall back to the current place, while
    // an empty one would be shown as a place without entries.
    m_tempSegmentList.reset();
    m_tempTriggerList.reset();
    m_tempScheduleList.reset();
}

std::optional<Place> PcSettingController::_placeById(const QString &placeId) const
{
    if (placeId.isEmpty())
        return std::nullopt;
    for (const Place &place : placeService()->placeList()) {
        // A place without an id counts as "" and can't match, because an empty placeId was turned
        // away above.
        if (place.id.value_or(QString()) == placeId)
            return place;
    }
    return std::nullopt;
}

QString PcSettingController::shownPlaceId() const
{
    return m_tempPlaceId.isEmpty() ? placeService()->currentPlaceId() : m_tempPlaceId;
}

std::optional<Place> PcSettingController::shownPlace() const
{
    // A temporary id that matches no place gives no place at all, not the current one;
    // shownPlaceName() is then "".
    if (!m_tempPlaceId.isEmpty())
        return _placeById(m_tempPlaceId);
    return placeService()->currentPlace();
}

QString PcSettingController::shownPlaceName() const
{
    const std::optional<Place> place = shownPlace();
    return place ? place->placeName.value_or(QString()) : QString();
}

QList<Segment> PcSettingController::shownSegmentList() const
{
    // Tests whether a list is present, not whether it has entries.
    return m_tempSegmentList ? *m_tempSegmentList : placeService()->segmentList();
}

QList<TriggerModel> PcSettingController::shownTriggerList() const
{
    return m_tempTriggerList ? *m_tempTriggerList : placeService()->triggers()->currPlaceTriggerList();
}

QList<ScheduleModel> PcSettingController::shownScheduleList() const
{
    return m_tempScheduleList ? *m_tempScheduleList : placeService()->schedules()->currPlaceScheduleList();
}
