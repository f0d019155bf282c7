/*
 * Holds the state behind the home table: the loaded page, the search and abnormal filter, the row
 * total, the columns and the selected miners. A change of page, page size or search follows one
 * path: set the state, load through _loadPage, mark the selection again with reSelect, then update
 * the views concerned. The selection lives in m_multipleMap and outlasts a page, while the grid's
 * selection model only mirrors the part now shown. m_reselecting is set whenever code changes that
 * model, so that only the operator's clicks alter the map.
 */
#include "mvvm/pc_home/pc_home_controller.h"

#include "db/machine_log_dao.h"
#include "engine/auto_scan_timer.h"
#include "engine/farm_session.h"
#include "engine/batch_runner.h"
#include "engine/machine_detail_query.h"
#include "engine/scan_engine.h"
#include "feedback/farm_session_alerts.h"
#include "i18n/tr.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/pc_home/row_menu.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <exception>

PcHomeController::PcHomeController(QObject *parent) : ViewController(parent)
{
    // The program's session is shared when there is one. Otherwise the controller makes its own as
    // a child, and m_ownsSession tells onClose() to stop its timer.
    if (FarmSession *session = FarmSession::to()) {
        _construct(session);
        return;
    }
    DbService *db = DbService::to();
    m_ownsSession = true;
    _construct(new FarmSession(PlaceService::to(), db ? db->machineLogDao() : nullptr, db ? db->scanIpDao() : nullptr,
                               this));
}

PcHomeController::PcHomeController(PlaceService *placeService, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao,
                                   QObject *parent)
    : ViewController(parent)
{
    m_ownsSession = true;
    _construct(new FarmSession(placeService, machineLogDao, scanIpDao, this));
}

PcHomeController::~PcHomeController() = default;

void PcHomeController::_construct(FarmSession *session)
{
    m_session = session;

    // Made first, because the row menu and the selection model are both built on it.
    m_dataSource = new PcTableDataSource(this);
    m_rowMenu = new RowMenu(m_dataSource, this);
    m_dataSource->setMachineLogDao(m_session->machineLogDao());
    m_dataGridController = new QItemSelectionModel(m_dataSource, this);
    connect(m_dataGridController, &QItemSelectionModel::selectionChanged, this,
            &PcHomeController::handleTableListCheckBox);
    // Every load replaces the page (and silently drops the grid's selection): mark the
    // selected rows of the new page again, whoever loaded it.
    connect(m_dataSource, &PcTableDataSource::loaded, this, &PcHomeController::reSelect);

    _connectScanEngine();
    _connectBatchRunner();
    // A rescan refused for want of segments leads to them.
    FarmSessionAlerts::offerSegmentSettings(this, [this] { openSegmentSettings(); });
    m_operations = new HomeOperations(this, this);
    _connectScanHistory();
    _connectFarmSummary();
}

// ---- lifecycle ------------------------------------------------------------------------------

void PcHomeController::onInit()
{
    _loadPage(m_pageIndex, m_rowsPerPage);
    m_customColumns = CustomColumnsModel::loadOrCreate();
    // The session's timer runs whichever pages are shown: a page made again (back from the
    // compact layout) does not restart its count.
    if (!m_session->autoScanTimer()->isActive())
        startScanTimer();
}

void PcHomeController::onReady()
{
    _initData();
}

void PcHomeController::_initData()
{
    // _countRows() handles its own database errors, so a failed count does not keep the views from
    // being updated.
    _countRows();
    _refreshFarmSummary();
    m_dataSource->setTempUnitLabel(PcTableDataSource::tempUnitLabelFromSettings());
    update({kPcHome, kDataTable, kDataPager, kSegmentButton});
}

void PcHomeController::onClose()
{
    // The program's session scans on without this page; a session of this controller's own
    // ends with it.
    if (m_ownsSession)
        stopScanTimer();
    // A sheet's run that outlives its page (the LED watch) ends with it.
    m_operations->resetSheets();
    m_searchText.clear();
    m_appliedSearch.clear();
    m_abnormalOnly = false;
    m_dataSource->setAbnormalOnly(false);
    // Clearing the grid emits selectionChanged; the flag keeps the handler from taking that for
    // the operator deselecting miners.
    m_reselecting = true;
    m_dataGridController->clear();
    m_reselecting = false;
}

// ---- view state -----------------------------------------------------------------------------

void PcHomeController::setSearchText(const QString &text)
{
    // Only the typed text changes. Loads and counts go by m_appliedSearch, which stays as it is
    // until the text is submitted.
    m_searchText = text;
}

bool PcHomeController::isScanning() const
{
    return m_session->scanEngine()->isScanning();
}

// ---- table operations -------------------------------------------------------------------------

void PcHomeController::onSubmitted(const QString &text)
{
    Logger::log(QStringLiteral("点击了搜索框的提交 ") + text);
    m_searchText = text;
    m_appliedSearch = text.trimmed();
    // Emptied before the load, because the loaded signal runs reSelect, which would mark miners
    // selected under the previous search.
    m_multipleMap.clear();
    m_pageIndex = 0;
    m_displayedPage = 0;
    _loadPage(1, m_rowsPerPage);
    // If the load failed, the old rows are still in the grid; with the map empty, this removes
    // their marks.
    reSelect();
    update({kPcHome, kDataTable, kDataPager});
    _tellAddressesNotFound();
}

void PcHomeController::onPageNavigationEnd(int newIndex)
{
    Logger::log(QStringLiteral("跳转到了End  ") + QString::number(newIndex + 1));
    // The pager counts from 0 and the data source from 1, so index 2 loads page 3.
    m_displayedPage = qMax(newIndex, 0);
    _loadPage(newIndex + 1, m_rowsPerPage);
    reSelect();
    update({kPcHome, kDataTable, kDataPager});
}

void PcHomeController::changeRowsPerPage(std::optional<int> value)
{
    if (!value)
        return;
    // The map is left alone here, unlike for a new search, so miners stay selected when the page
    // size changes.
    m_rowsPerPage = *value;
    m_pageIndex = 0;
    m_displayedPage = 0;
    _loadPage(1, m_rowsPerPage);
    reSelect();
    update({kPcHome, kDataTable, kDataPager});
}

int PcHomeController::calculatePageCount() const
{
    // An empty table still has one page. Otherwise the division rounds up: 101 rows at 50 a page
    // give 150 / 50 = 3 pages, and 100 rows give 149 / 50 = 2.
    if (m_totalCount <= 0 || m_rowsPerPage <= 0)
        return 1;
    return (m_totalCount + m_rowsPerPage - 1) / m_rowsPerPage;
}

void PcHomeController::handleTableListCheckBox(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_reselecting)
        return;
    const QList<GridRow> &rows = m_dataSource->rows();
    // A selection is made of cell ranges, and several may cover the same row, so each row is taken
    // once. Sorting means that rows selected together enter the map in table order, which is the
    // order batch operations follow.
    auto rowsOf = [&rows](const QItemSelection &selection) {
        QList<int> result;
        for (const QItemSelectionRange &range : selection) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                if (row >= 0 && row < rows.size() && !result.contains(row))
                    result.append(row);
            }
        }
        std::sort(result.begin(), result.end());
        return result;
    };
    for (int row : rowsOf(selected)) {
        // A row without a record id cannot be selected.
        if (PcTableDataSource::rowId(rows.at(row)))
            m_multipleMap.insert(PcTableDataSource::withBareIp(rows.at(row)));
    }
    for (int row : rowsOf(deselected)) {
        // Part of a row deselected while the row as such stays selected.
        if (m_dataGridController->rowIntersectsSelection(row, QModelIndex()))
            continue;
        m_multipleMap.remove(PcTableDataSource::withBareIp(rows.at(row)));
    }
    update({kSegmentButton});
}

// Marks the rows of the current page whose miners are in the map. Selected miners on other pages
// stay in the map without a mark, and get it back when their page is loaded.
void PcHomeController::reSelect()
{
    QItemSelection selection;
    const QList<GridRow> &rows = m_dataSource->rows();
    // The selected miners as this page shows them now (a scan stored them under new ids).
    m_multipleMap.follow(rows);
    // The range spans the first to the last column, so the whole row is marked.
    const int lastColumn = m_dataSource->columnCount() - 1;
    for (int row = 0; row < rows.size(); ++row) {
        if (PcTableDataSource::rowId(rows.at(row)) && m_multipleMap.contains(rows.at(row)))
            selection.select(m_dataSource->index(row, 0), m_dataSource->index(row, lastColumn));
    }
    // ClearAndSelect replaces the old marks in one step. Without the flag, the handler would feed
    // these changes back into the map as if the operator had made them.
    m_reselecting = true;
    m_dataGridController->select(selection, QItemSelectionModel::ClearAndSelect);
    m_reselecting = false;
}

void PcHomeController::onChangeCustomColumns(const CustomColumnsModel &model)
{
    m_customColumns = model;
    // Stored before the update, so the columns are already saved when the views refresh.
    m_customColumns.store();
    update({kPcHome, kDataTable, kCustomColumnsDialog, kDataPager});
}

void PcHomeController::refreshDataSource()
{
    Logger::log(QStringLiteral("触发刷新数据源  pageIndex = ") + QString::number(m_pageIndex) +
                QStringLiteral(", rowsPerPage = ") + QString::number(m_rowsPerPage) + QStringLiteral("  "));
    m_dataSource->setTempUnitLabel(PcTableDataSource::tempUnitLabelFromSettings());
    // Unlike paging, a refresh drops the selection, and does so before the load for the same
    // reason as a new search.
    m_multipleMap.clear();
    m_displayedPage = 0;
    _loadPage(m_pageIndex, m_rowsPerPage);
    _refreshFarmSummary();
    m_reselecting = true;
    m_dataGridController->clear();
    m_reselecting = false;
    update({kPcHome, kDataTable, kDataPager});
}

void PcHomeController::openCustomColumns()
{
    emit openColumnChooserRequested();
}

// ---- helpers --------------------------------------------------------------------------------

MachineLogDao *PcHomeController::_machineLogDao() const
{
    // The session's DAO comes first and the one of DbService is the fallback. The result is null
    // when neither exists, so callers check it.
    if (MachineLogDao *dao = m_session->machineLogDao())
        return dao;
    DbService *db = DbService::to();
    return db ? db->machineLogDao() : nullptr;
}

PlaceService *PcHomeController::_placeService() const
{
    PlaceService *places = m_session->placeService();
    return places ? places : PlaceService::to();
}

std::optional<QString> PcHomeController::_appliedSearchFilter() const
{
    // No search is passed on as nullopt rather than as an empty text.
    return m_appliedSearch.isEmpty() ? std::nullopt : std::optional<QString>(m_appliedSearch);
}

bool PcHomeController::_loadPage(int pageIndex, int pageSize, const std::optional<QString> &searchContent)
{
    // A failed load is logged and answered with false instead of being thrown at the caller. The
    // count follows each successful load, so the number of pages keeps up with the rows; should
    // only the count fail, the load still returns true.
    try {
        m_dataSource->loadPage(pageIndex, pageSize, searchContent ? searchContent : _appliedSearchFilter());
        _countRows();
        return true;
    } catch (const std::exception &e) {
        // The grid keeps the rows it showed.
        Logger::log(QStringLiteral("加载表格数据失败 - ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void PcHomeController::_countRows()
{
    MachineLogDao *dao = _machineLogDao();
    if (!dao)
        return;
    try {
        // Uses the applied search and the abnormal filter, so the pager counts filtered rows. If
        // the query throws, the last total stays.
        m_totalCount = dao->countMatching(_appliedSearchFilter(), m_abnormalOnly);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("统计机器数量失败 - ") + QString::fromUtf8(e.what()));
    }
}

void PcHomeController::_tellAddressesNotFound()
{
    // Only a list separated by commas gets a note; a single search that finds nothing is not
    // reported here.
    if (!m_appliedSearch.contains(QLatin1Char(',')))
        return;
    MachineLogDao *dao = _machineLogDao();
    if (!dao)
        return;
    try {
        const QStringList missing = dao->missingAmong(MachineLogDao::searchedAddresses(m_appliedSearch));
        if (!missing.isEmpty())
            emit noteRequested(Tr::t(QStringLiteral("未找到: %1")).arg(missing.join(QStringLiteral(", "))));
    } catch (const std::exception &e) {
        // The search itself is already on screen, so an error here costs only the note.
        Logger::log(QStringLiteral("查找未找到的地址失败 - ") + QString::fromUtf8(e.what()));
    }
}

void PcHomeController::_clearSelection()
{
    // Forgets the search together with the selection. Nothing is loaded here: the grid keeps its
    // rows until the next _loadPage, which then runs without a search. The map is emptied before
    // reSelect so that no row stays marked.
    m_searchText.clear();
    m_appliedSearch.clear();
    m_multipleMap.clear();
    reSelect();
    update({kHomeSearch});
}
