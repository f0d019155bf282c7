// The view state the home controller hands on when the desktop layout is rebuilt (a narrow
// window shows the compact layout, and going wide again builds the desktop one anew).
#include "mvvm/pc_home/pc_home_controller.h"

#include "service/place_service.h"
#include "utils/logger.h"

HomeViewMemory PcHomeController::viewMemory() const
{
    HomeViewMemory memory;
    memory.searchText = m_searchText;
    memory.appliedSearch = m_appliedSearch;
    memory.abnormalOnly = m_abnormalOnly;
    memory.pageIndex = m_pageIndex;
    memory.displayedPage = m_displayedPage;
    memory.rowsPerPage = m_rowsPerPage;
    memory.lastScan = m_lastScan;
    return memory;
}

void PcHomeController::restoreViewMemory(const HomeViewMemory &memory)
{
    m_searchText = memory.searchText;
    m_appliedSearch = memory.appliedSearch.trimmed();
    m_abnormalOnly = memory.abnormalOnly;
    m_dataSource->setAbnormalOnly(m_abnormalOnly);
    m_pageIndex = memory.pageIndex;
    if (memory.rowsPerPage > 0)
        m_rowsPerPage = memory.rowsPerPage;
    // The line of another farm (the farm was changed meanwhile) or older than the history's
    // last scan (one completed in the other layout) is not taken.
    const PlaceService *places = _placeService();
    const QString placeId = places ? places->currentPlaceId() : QString();
    if (memory.lastScan && memory.lastScan->placeId == placeId &&
        (!m_lastScan || m_lastScan->endedAt < memory.lastScan->endedAt))
        m_lastScan = memory.lastScan;
    // The rows may have changed meanwhile: the page is kept when it still exists.
    _countRows();
    m_displayedPage = qBound(0, memory.displayedPage, calculatePageCount() - 1);
    if (!_loadPage(m_displayedPage + 1, m_rowsPerPage))
        m_displayedPage = 0;
    reSelect();
    Logger::log(QStringLiteral("恢复首页状态: 第 %1 页, 每页 %2 行").arg(m_displayedPage + 1).arg(m_rowsPerPage));
    update({kPcHome, kHomeSearch, kDataTable, kDataPager, kFarmSummary, kLastScanLine});
}
