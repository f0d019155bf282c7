#include "mvvm/pc_setting/pc_setting_controller.h"

#include "db/machine_log_dao.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "style/theme.h"
#include "utils/hi_cache.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <QDateTime>

#include <algorithm>

QVariantMap PcSettingCategoryModel::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

PcSettingController::PcSettingController(QObject *parent) : ViewController(parent)
{
    DbService *db = DbService::to();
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
    m_now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_categoryList = {
        {kBasic, QStringLiteral("基础设置")},    {kPlace, QStringLiteral("场地设置")},
        {kScanIp, QStringLiteral("扫描IP设置")}, {kPool, QStringLiteral("矿池设置")},
        {kWarning, QStringLiteral("预警设置")},  {kSchedule, QStringLiteral("调度设置")},
    };
    _buildForms();
}

void PcSettingController::_buildForms()
{
    m_placeForm = new SheetForm(this);
    m_placeForm->addField(kFieldName, SheetForm::required());
    m_placeForm->addField(kFieldDesc);

    m_segmentForm = new SheetForm(this);
    m_segmentForm->addField(
        kFieldSegment, SheetForm::both(SheetForm::required(), [](const QString &text) -> std::optional<QString> {
            try {
                return HiUtils::validatorSegment(text);
            } catch (const std::exception &e) {
                Logger::log(QStringLiteral("校验网段格式出现异常: ") + QString::fromUtf8(e.what()));
                return std::nullopt;
            }
        }));
    m_segmentForm->addField(kFieldDesc);

    m_poolForm = new SheetForm(this);
    m_poolForm->addField(kFieldName, SheetForm::required());
    for (const QString &field : {kFieldWorker, kFieldPool1, kFieldPool2, kFieldPool3, kFieldPassword})
        m_poolForm->addField(field, SheetForm::both(SheetForm::required(), poolCommandFieldValidator()));

    m_triggerForm = new SheetForm(this);
    m_triggerForm->addField(
        kFieldValue, SheetForm::both(SheetForm::required(), [](const QString &text) -> std::optional<QString> {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            if (!ok)
                return QStringLiteral("请输入数字");
            return std::nullopt;
        }));
}

PlaceService *PcSettingController::placeService() const
{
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
    return ServiceRegistry::find<PcHomeController>();
}

// ---- lifecycle ------------------------------------------------------------------------------

void PcSettingController::onInit()
{
    // The mode in force: the stored one, or the system's when the operator never chose.
    const std::optional<ThemeMode> stored = Theme::storedMode();
    m_themeValue = ThemeModes::name(stored ? *stored : Theme::instance()->mode());
    HiCache *cache = HiCache::getInstance();
    try {
        const std::optional<QString> language = cache->getString(QString(HiCache::i18nKey));
        if (language && !language->isEmpty())
            m_languageValue = *language;
        std::optional<int> unit = cache->getInt(QString(HiCache::tempUnitKey));
        if (!unit) {
            cache->setInt(QString(HiCache::tempUnitKey), kCelsius);
            unit = kCelsius;
        }
        m_tempUnit = *unit;
    } catch (const std::exception &e) {
        // A hand-edited value of the wrong type: keep the defaults shown, change nothing.
        Logger::log(QStringLiteral("读取设置出现异常 - ") + QString::fromUtf8(e.what()));
    }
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
    m_poolForm->clear();
}

// ---- frame ----------------------------------------------------------------------------------

void PcSettingController::onCategoryTap(int index)
{
    if (index < 0 || index >= m_categoryList.size())
        return;
    m_selectedCategoryIndex = index;
    m_tempSegmentList.reset();
    m_tempTriggerList.reset();
    m_tempScheduleList.reset();
    m_tempPlaceId.clear();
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
    m_tempSegmentList = places->getSegmentListByPlaceId(m_tempPlaceId);
    m_tempTriggerList = places->getTriggerListByPlaceId(m_tempPlaceId);
    m_tempScheduleList = places->getScheduleListByPlaceId(m_tempPlaceId);
}

std::optional<Place> PcSettingController::_placeById(const QString &placeId) const
{
    if (placeId.isEmpty())
        return std::nullopt;
    for (const Place &place : placeService()->placeList()) {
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
    return m_tempSegmentList ? *m_tempSegmentList : placeService()->segmentList();
}

QList<TriggerModel> PcSettingController::shownTriggerList() const
{
    return m_tempTriggerList ? *m_tempTriggerList : placeService()->currPlaceTriggerList();
}

QList<ScheduleModel> PcSettingController::shownScheduleList() const
{
    return m_tempScheduleList ? *m_tempScheduleList : placeService()->currPlaceScheduleList();
}
