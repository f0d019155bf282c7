// The farm summary over the home table, the abnormal filter it offers and the reasons the
// empty table gives. The figures come from the database (the whole farm), never from the page
// on display.
#include "mvvm/pc_home/pc_home_controller.h"

#include "db/machine_log_dao.h"
#include "engine/machine_detail_query.h"
#include "engine/scan_engine.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <exception>

void PcHomeController::_connectFarmSummary()
{
    // The farm's figures are read over the whole farm, so not on every page move: at start, on
    // a refresh, when a miner's detail stored a fresh row and once a scan is over (not from its
    // partial rows).
    connect(m_session->detailQuery(), &MachineDetailQuery::detailSaved, this, &PcHomeController::_refreshFarmSummary);
    connect(m_session->scanEngine(), &ScanEngine::isScanningChanged, this, [this](bool scanning) {
        if (scanning)
            return;
        if (const PlaceService *places = _placeService())
            m_scannedPlaces.insert(places->currentPlaceId());
        _refreshFarmSummary();
        // An empty table now tells that nobody answered, not that the farm was never scanned.
        update({kDataTable});
    });
}

void PcHomeController::_refreshFarmSummary()
{
    MachineLogDao *dao = _machineLogDao();
    if (!dao)
        return;
    try {
        const FarmSummary summary = dao->farmSummary();
        if (summary == m_farmSummary)
            return;
        m_farmSummary = summary;
    } catch (const std::exception &e) {
        // The strip keeps the figures it showed.
        Logger::log(QStringLiteral("统计场地概况失败 - ") + QString::fromUtf8(e.what()));
        return;
    }
    update({kFarmSummary});
}

void PcHomeController::setAbnormalOnly(bool abnormalOnly)
{
    if (m_abnormalOnly == abnormalOnly)
        return;
    Logger::log(QStringLiteral("只看异常机器: ") + (abnormalOnly ? QStringLiteral("开") : QStringLiteral("关")));
    m_abnormalOnly = abnormalOnly;
    m_dataSource->setAbnormalOnly(abnormalOnly);
    // As a search does: the first page of what the filter leaves. The selection stays, so
    // that abnormal miners picked here can be acted on with the filter left again.
    m_pageIndex = 0;
    m_displayedPage = 0;
    _loadPage(1, m_rowsPerPage);
    reSelect();
    update({kPcHome, kDataTable, kDataPager, kFarmSummary});
}

void PcHomeController::clearFilters()
{
    Logger::log(QStringLiteral("清除筛选"));
    m_searchText.clear();
    m_appliedSearch.clear();
    m_abnormalOnly = false;
    m_dataSource->setAbnormalOnly(false);
    m_pageIndex = 0;
    m_displayedPage = 0;
    _loadPage(1, m_rowsPerPage);
    reSelect();
    update({kPcHome, kHomeSearch, kDataTable, kDataPager, kFarmSummary});
}

HomeEmptyReason PcHomeController::emptyReason() const
{
    const PlaceService *places = _placeService();
    if (!places || !places->currentPlace())
        return HomeEmptyReason::NoFarm;
    if (isScanning())
        return HomeEmptyReason::Scanning;
    if (isFiltered())
        return HomeEmptyReason::NoMatch;
    if (places->currentEnableSegment().isEmpty())
        return HomeEmptyReason::NoSegment;
    // A farm's scans are recorded (the comparison exists from its first one on); a scan in
    // this run, or rows kept from before the history was recorded, also tell it was scanned.
    if (m_scanDiff || m_farmSummary.miners > 0 || m_scannedPlaces.contains(places->currentPlaceId()))
        return HomeEmptyReason::NoAnswer;
    return HomeEmptyReason::NotScanned;
}

void PcHomeController::openFarmSettings()
{
    Logger::log(QStringLiteral("打开场地设置"));
    _openSettings(PcSettingController::kPlace);
}

void PcHomeController::openSegmentSettings()
{
    Logger::log(QStringLiteral("打开网段设置"));
    _openSettings(PcSettingController::kScanIp);
}

void PcHomeController::_openSettings(int category)
{
    try {
        _showSettingsCategory(category);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("打开设置失败 - ") + QString::fromUtf8(e.what()));
    }
}

void PcHomeController::_showSettingsCategory(int category)
{
    // The shell makes the settings page when it first shows it, and the page registers the
    // settings controller; both exist once the destination is switched.
    auto *navigator = ServiceRegistry::find<PcNavigatorController>();
    if (!navigator)
        throw HiError(QStringLiteral("no navigation shell is shown"));
    navigator->handleScreenChanged(PcNavigatorController::kSetting);
    auto *settings = ServiceRegistry::find<PcSettingController>();
    if (!settings)
        throw HiError(QStringLiteral("the settings page is not available"));
    settings->onCategoryTap(category);
}
