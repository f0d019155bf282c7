#pragma once

#include "model/custom_columns_model.h"
#include "model/farm_summary.h"
#include "model/kv.h"
#include "model/machine_log_model.h"
#include "model/scan_diff_result.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/home_empty_reason.h"
#include "mvvm/pc_home/home_view_memory.h"
#include "mvvm/operations/operation_host.h"
#include "mvvm/pc_home/multiple_map.h"
#include "mvvm/view_controller.h"

#include <QElapsedTimer>
#include <QHash>
#include <QItemSelection>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class AutoScanTimer;
class BatchRun;
class BatchRunner;
class FarmSession;
class MachineDetailQuery;
class MachineLogDao;
class OrderedResultMap;
class PlaceService;
class RowMenu;
class RunSummaries;
class QItemSelectionModel;
class ScanEngine;
class ScanIpDao;
class HomeOperations;
struct PoolModel;

// Controller of the desktop home page: the table's view state (page, rows per page, search
// text, the selection kept across pages, the column choice), the scan and its auto-scan
// loop, and the batch operations started from the action buttons. The work itself is done
// by engine classes (ScanEngine, BatchRunner, AutoScanTimer, MachineDetailQuery); this class
// wires their results to the views.
//
// Views bind to the registered instance (PcHomePage registers one on first use) and rebuild
// the parts named by refresh(viewIds). Anything that needs a widget (sheets, snack bar,
// context menu) is asked for with a signal; the page answers it. No widget header here.
//
// Source files by concern: pc_home_controller.cpp (view state), pc_home_controller_scan.cpp
// (scan and auto-scan), pc_home_controller_batch.cpp (action buttons, sheets, summary,
// machine detail), pc_home_controller_sheets.cpp (what the operation sheets share), one file
// per operation sheet (_pool, _mode, _change_ip, _upgrade, _command) and
// pc_home_controller_history.cpp (the banner of what the last scan changed).
class PcHomeController final : public ViewController, public OperationHost {
    Q_OBJECT
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)

public:
    // View identifiers of the home page.
    static inline const QString kPcHome = QStringLiteral("pc_home");
    static inline const QString kHomeSearch = QStringLiteral("home_search");
    static inline const QString kSegmentButton = QStringLiteral("segment_button");
    static inline const QString kDataTable = QStringLiteral("data_table");
    static inline const QString kDataPager = QStringLiteral("data_pager");
    static inline const QString kScanProgressIndicator = QStringLiteral("scan_progress_indicator");
    static inline const QString kHomeTooltip = QStringLiteral("home_tooltip");
    static inline const QString kCustomColumnsDialog = QStringLiteral("custom_columns_dialog");
    static inline const QString kMachineDetailSheetPage = QStringLiteral("machine_detail_sheet_page");


    static constexpr int kDefaultRowsPerPage = 15;

    using GridRow = PcTableDataSource::GridRow;
    using DetailDone = std::function<void(const QString &rawReply)>;

    // Works with the services registered at start-up (DbService, PlaceService).
    explicit PcHomeController(QObject *parent = nullptr);
    // Works with the given place service and data-access objects (tests).
    PcHomeController(PlaceService *placeService, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao,
                     QObject *parent = nullptr);
    ~PcHomeController() override;

    // ---- lifecycle --------------------------------------------------------------------------
    // First page, column choice, auto-scan timer (cancelled first, then started).
    void onInit();
    // Row count, unit label; refreshes "pc_home", "data_table", "data_pager", "segment_button".
    void onReady() override;
    // Stops the auto-scan timer and releases the search text and the grid selection.
    void onClose() override;

    // ---- view state ---------------------------------------------------------------------------
    PcTableDataSource *dataSource() const { return m_dataSource; }
    // The grid's selection, over dataSource(); owned here, shown and edited by the grid.
    QItemSelectionModel *dataGridController() const { return m_dataGridController; }
    // Text of the search box (searchController), as typed.
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The search the table shows: the text last submitted (trimmed), kept by every load,
    // paging, rows per page and refresh alike, until another is submitted or the box cleared.
    QString appliedSearch() const { return m_appliedSearch; }
    const MultipleMap &multipleMap() const { return m_multipleMap; }
    int totalCount() const { return m_totalCount; }
    int rowsPerPage() const { return m_rowsPerPage; }
    int pageIndex() const { return m_pageIndex; }
    // The page on display, counted from 0 (the pager shows it; pageIndex does not follow moves).
    int displayedPage() const { return m_displayedPage; }
    const CustomColumnsModel &customColumns() const { return m_customColumns; }
    bool isScanning() const;

    // ---- table operations -------------------------------------------------------------------
    void onSubmitted(const QString &text);
    void onPageNavigationEnd(int newIndex);
    void changeRowsPerPage(std::optional<int> value);
    int calculatePageCount() const;
    // Marks in the grid every loaded row whose miner is in multipleMap (and only those); the
    // selected miners take the page's fresh rows first.
    void reSelect();
    void onChangeCustomColumns(const CustomColumnsModel &model);
    void refreshDataSource();
    // The button "自定义列": asks the page for the column chooser.
    void openCustomColumns();

    // ---- context menu ---------------------------------------------------------------------
    // The rows' menu: the detail sheet, the miner's page in the browser.
    RowMenu *rowMenu() const { return m_rowMenu; }

    // ---- farm summary, abnormal filter, empty states (pc_home_controller_summary.cpp) ------------
    // The strip over the table with the farm's figures.
    static inline const QString kFarmSummary = QStringLiteral("farm_summary");
    // The figures of every stored miner of the current farm, whatever the search; read at
    // start, on every refresh, after a detail refresh stored a row and at the end of each scan
    // (a scan's partial rows would show a farm shrinking and growing).
    const FarmSummary &farmSummary() const { return m_farmSummary; }
    // Whether the search or the abnormal filter narrows the table (the summary then says
    // how many rows are shown).
    bool isFiltered() const { return !m_appliedSearch.isEmpty() || m_abnormalOnly; }
    // The abnormal filter: only the miners with an abnormality code, as a view state like
    // the search (kept by paging, rows per page, refreshes and scan reloads, counted by the
    // pager, written by the export). Changing it shows the first page; the selection stays.
    bool abnormalOnly() const { return m_abnormalOnly; }
    void setAbnormalOnly(bool abnormalOnly);
    // Leaves the search and the abnormal filter: the whole farm again.
    void clearFilters();
    // Why the table shows no row (meaningful while the loaded page is empty).
    HomeEmptyReason emptyReason() const;
    // The settings page at the farms, where another farm can be made current; at the IP
    // segments. A shell that cannot show them is logged.
    void openFarmSettings();
    void openSegmentSettings();
    // ---- end of farm summary ------------------------------------------------------------------

    // ---- scan (pc_home_controller_scan.cpp) ---------------------------------------------------
    // Starts a scan of the current place (refused while one runs).
    void reScan();
    // The button "停止": ends the running scan at once, keeping the rows stored so far.
    void stopScan();
    void startScanTimer();
    void stopScanTimer();
    FarmSession *session() const override { return m_session; }
    // The bottom bar's line about the current farm's last scan.
    static inline const QString kLastScanLine = QStringLiteral("last_scan_line");
    // The scan that ended last in this run of the program (completed or stopped), else the
    // farm's last one the history recorded; none before the farm's first scan. Kept while the
    // next scan runs (lastScanText hides it meanwhile), replaced when that one ends.
    const std::optional<LastScanSummary> &lastScan() const { return m_lastScan; }
    // "Last scan 21:43 · 295 of 300 answered · 8.1 s" in the current language; empty while a
    // scan runs and when there is no last scan.
    QString lastScanText() const;

    // ---- view memory (pc_home_controller_view_memory.cpp) -------------------------------------
    // The search, page, rows per page and last scan line, to hand to the next controller when
    // the desktop layout is rebuilt.
    HomeViewMemory viewMemory() const;
    // Takes them back (after onInit and onReady): the page shown again, the search box filled.
    void restoreViewMemory(const HomeViewMemory &memory);

    // ---- batch operations (pc_home_controller_batch.cpp) ------------------------------------
    // An action button (its code, "1" … "12"): a direct operation runs on the selection, one
    // with a sheet asks for it (operations()->sheetRequested). Unknown codes are logged.
    void onSegmentPressed(const QString &code);
    // The runs' progress and the summary on display with its actions.
    RunSummaries *summaries() const { return m_summaries; }
    // Closes the top sheet and resets the operation state.
    void closeDialog();
    // The button "导出" and Ctrl+E: every row matching the search box's text to a CSV file.
    void exportTable();
    // Shows only these miners (the failed ones of a summary, those an alert named), as a
    // search the box shows.
    void showOnly(const QStringList &ips);
    // The selected rows as status records (id, bare ip, mask, gateway ...), selection order.
    QList<MachineLogModel> selectedRows() const override;


    // Fresh query of one miner for the detail sheet; after a save the table page is reloaded
    // and "machine_detail_sheet_page", "data_table", "data_pager" are refreshed.
    void getNewMachineDetail(const MachineLogModel &row, DetailDone done);
    // The data-access object the table reads (the detail sheet reads its row there too).
    MachineLogDao *machineLogDao() const { return _machineLogDao(); }

    // ---- operations (the action buttons and their sheets) ------------------------------------
    // The operations of this screen: one object per operation with a sheet, each holding its
    // form state; the direct ones run at once on the selection.
    HomeOperations *operations() const { return m_operations; }
    // An operation sheet went away, however it was closed (its close button, a click outside,
    // Escape, the page going away): whatever it started that still runs stops (the LED watch
    // and its workers) and the operation state is reset as closeDialog does.
    void onOperationSheetClosed();


    // ---- scan history (pc_home_controller_history.cpp) ----------------------------------------
    // The banner over the table that tells what the last scan changed.
    static inline const QString kScanDiffBanner = QStringLiteral("scan_diff_banner");
    // The comparison of the current farm's last completed scan with the one before; none
    // before its first recorded scan.
    const std::optional<ScanDiffResult> &scanDiff() const { return m_scanDiff; }
    // Shows this comparison until the next scan of the farm ends (previews).
    void setScanDiff(const std::optional<ScanDiffResult> &diff);
    // The banner's text, "3 missing · 2 new · 1 moved · 1 changed" with only the parts that
    // are not 0, in the current language; empty (no banner) for a first scan, a scan that
    // changed nothing, and while a scan runs (the table no longer shows the scan compared).
    QString scanDiffSummary() const;
    // The banner pressed: the page shows the list (scanDiffRequested).
    void openScanDiff();
    // The list's export button: the page's exporter writes the listed miners.
    void exportScanDiff();
    // The list's "select for batch": the listed miners become the selection, in list order
    // and each once. A miner in the table is selected by its row; a missing miner, no longer in
    // the table, by its last address, so that LED and reboot can still be sent to it.
    void selectScanDiffForBatch();
    // ---- end of scan history --------------------------------------------------------------------

signals:
    void isScanningChanged(bool isScanning);
    // Requests to the page.
    void closeTopSheetRequested();
    // A note for the operator, without actions (e.g. the addresses a search did not find).
    void noteRequested(const QString &text);
    void openColumnChooserRequested();
    // CSV export, answered by the page's HomeExport (it asks for the file).
    void exportTableRequested(const QString &searchText);
    void exportRecordsRequested(const QList<QStringList> &records);
    void scanDiffRequested();

private:
    // The operations' host: the pool settings (a pool change with no configuration yet); a run
    // that started shows its progress until its own summary (summaries()).
    void openPoolSettings() override;
    void showRunProgress(BatchRun *run, const QString &operation) override;
    // The grid selection model's selectionChanged: rows newly selected go into multipleMap
    // (with the bare IP), rows deselected leave it; refreshes "segment_button".
    void handleTableListCheckBox(const QItemSelection &selected, const QItemSelection &deselected);
    void _construct(FarmSession *session);
    void _connectScanEngine();
    void _connectBatchRunner();
    void _initData();
    MachineLogDao *_machineLogDao() const;
    PlaceService *_placeService() const;
    // Loads without letting a database error escape to the event loop; false on error.
    // Loads a page with the applied search (or searchContent) and recounts the matching rows.
    bool _loadPage(int pageIndex, int pageSize, const std::optional<QString> &searchContent = std::nullopt);
    std::optional<QString> _appliedSearchFilter() const;
    void _clearSelection();
    void _countRows();
    // After a search naming several addresses: a note naming those without a miner here.
    void _tellAddressesNotFound();
    void _onRunStarted(BatchRun *run);
    static MachineLogModel _rowToModel(const GridRow &row);
    // The reset of each sheet's state (closeDialog, onOperationSheetClosed); each in its file.

    PcTableDataSource *m_dataSource = nullptr;
    QItemSelectionModel *m_dataGridController = nullptr;
    // The program's farm session, or one of this controller's own where none is registered
    // (tests, previews); the engines below are the session's.
    FarmSession *m_session = nullptr;
    bool m_ownsSession = false;

    QString m_searchText;
    QString m_appliedSearch;
    MultipleMap m_multipleMap;
    int m_totalCount = 0;
    int m_rowsPerPage = kDefaultRowsPerPage;
    int m_pageIndex = 1;
    int m_displayedPage = 0;
    CustomColumnsModel m_customColumns;
    // reSelect() writes the selection model itself; its change must not reach multipleMap.
    bool m_reselecting = false;

    HomeOperations *m_operations = nullptr;

    // ---- state of farm summary ---------------------------------------------------------------
    void _connectFarmSummary();
    void _refreshFarmSummary();
    // Switches to the settings and shows `category`; logs a failure.
    void _openSettings(int category);
    // The same, throwing HiError when the shell or the settings page is missing.
    void _showSettingsCategory(int category);
    FarmSummary m_farmSummary;
    bool m_abnormalOnly = false;
    // The farms scanned in this run of the program (a scan finding nobody stores no row).
    QSet<QString> m_scannedPlaces;
    // ---- end of farm summary state -----------------------------------------------------------

    // ---- state of the end-of-scan line -------------------------------------------------------
    void _connectLastScan();
    void _onScanFinished(const ScanRunSummary &run);
    void _loadLastScan();
    std::optional<LastScanSummary> m_lastScan;
    // ---- end of end-of-scan line state -------------------------------------------------------

    // ---- state of scan history ---------------------------------------------------------------
    void _connectScanHistory();
    void _loadScanDiff();
    std::optional<ScanDiffResult> m_scanDiff;
    // ---- end of scan history state -----------------------------------------------------------

    RunSummaries *m_summaries = nullptr;
    RowMenu *m_rowMenu = nullptr;
};
