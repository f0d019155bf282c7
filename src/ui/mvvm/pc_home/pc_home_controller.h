#pragma once

#include "model/custom_columns_model.h"
#include "model/kv.h"
#include "model/machine_log_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/multiple_map.h"
#include "mvvm/view_controller.h"

#include <QItemSelection>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class AutoScanTimer;
class BatchRun;
class FirmwareUpload;
class LedWatch;
class SendCommandRun;
class BatchRunner;
class MachineDetailQuery;
class MachineLogDao;
class PlaceService;
class QItemSelectionModel;
class ScanEngine;
class ScanIpDao;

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
// machine detail), pc_home_controller_sheets.cpp (what the operation sheets share) and one file
// per operation sheet (_pool, _mode, _change_ip, _upgrade, _command).
class PcHomeController final : public ViewController {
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
    static inline const QString kCommonCommandSheetPage = QStringLiteral("common_command_sheet_page");

    // Context menu entries (translation keys; the chosen one is handed back as it stands).
    static inline const QString kMenuDetail = QStringLiteral("详情");
    static inline const QString kMenuOpenBrowser = QStringLiteral("使用浏览器打开");

    static constexpr int kDefaultRowsPerPage = 15;

    // Hands an address to the platform; false when the platform cannot open it.
    using UrlOpener = std::function<bool(const QUrl &)>;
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
    bool isClosed() const { return m_closed; }

    // ---- view state ---------------------------------------------------------------------------
    PcTableDataSource *dataSource() const { return m_dataSource; }
    // The grid's selection, over dataSource(); owned here, shown and edited by the grid.
    QItemSelectionModel *dataGridController() const { return m_dataGridController; }
    // Text of the search box (searchController).
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const MultipleMap &multipleMap() const { return m_multipleMap; }
    int totalCount() const { return m_totalCount; }
    int rowsPerPage() const { return m_rowsPerPage; }
    int pageIndex() const { return m_pageIndex; }
    // The page on display, counted from 0 (the pager shows it; pageIndex does not follow moves).
    int displayedPage() const { return m_displayedPage; }
    QString tempUnitLabel() const { return m_tempUnitLabel; }
    const CustomColumnsModel &customColumns() const { return m_customColumns; }
    bool isScanning() const;
    int scanTotal() const;
    int scanDone() const;

    // The current place's name and the texts of its enabled segments (bottom bar, tooltip).
    QString currentPlaceName() const;
    QStringList currentEnableSegment() const;

    // ---- table operations -------------------------------------------------------------------
    void onSubmitted(const QString &text);
    void onPageNavigationEnd(int newIndex);
    void changeRowsPerPage(std::optional<int> value);
    int calculatePageCount() const;
    // The grid selection model's selectionChanged: rows newly selected go into multipleMap
    // (with the bare IP), rows deselected leave it; refreshes "segment_button".
    void handleTableListCheckBox(const QItemSelection &selected, const QItemSelection &deselected);
    // Marks in the grid every loaded row whose id is in multipleMap (and only those).
    void reSelect();
    void onChangeCustomColumns(const CustomColumnsModel &model);
    void refreshDataSource();
    // The button "自定义列": asks the page for the column chooser.
    void openCustomColumns();

    // ---- context menu -----------------------------------------------------------------------
    // Secondary click on a loaded row (index into dataSource()->rows()): logs the row's id and
    // IP and asks the page for the menu (contextMenuRequested).
    void showContextMenu(const QPoint &globalPos, int row);
    // The menu entries, in order (translation keys).
    static QStringList _buildMenuItem();
    // A chosen entry: logged, then the detail sheet or the browser.
    void onMenuItemSelected(qint64 id, const QString &ip, const QString &value);
    void _buildMachineDetailDialog(qint64 id);
    // Opens "http://" + ip in the default browser; a refusal is logged only.
    void _openMinerByGoogle(const QString &ip);
    void setUrlOpener(UrlOpener opener);

    // ---- scan (pc_home_controller_scan.cpp) ---------------------------------------------------
    // Starts a scan of the current place (refused while one runs).
    void reScan();
    void startScanTimer();
    void stopScanTimer();
    ScanEngine *scanEngine() const { return m_scanEngine; }
    AutoScanTimer *scanTimer() const { return m_scanTimer; }

    // ---- batch operations (pc_home_controller_batch.cpp) ------------------------------------
    // An action button: codes "1" "2" "3" "8" "10" "11" "12" run a common command; the
    // other codes ask the page for their sheet (operationSheetRequested).
    void onSegmentPressed(const QString &code);
    void _buildCommonCommandDialog(const KeyValueModel &entry);
    void _showDelayDialog();
    // Closes the top sheet and resets the operation state.
    void closeDialog();
    // Summary of a finished run: the snack bar with the counts, the top sheet closed.
    void showSnackMessage(const QStringList &successList, const QStringList &failList);
    // Each summary gets a serial; the page hands it back with the snack bar's action and
    // close, so that a replaced snack bar closing late never empties a newer summary's lists.
    // 0 stands for the summary on display.
    quint64 summarySerial() const { return m_summarySerial; }
    // The snack bar's "查看失败列表" action: the failed miners in the table.
    void onSnackBarAction(quint64 serial = 0);
    // The snack bar closed (whatever closed it): the summary lists are emptied.
    void onSnackBarClosed(quint64 serial = 0);
    // The failed miners of the summary on display (empty when none shows).
    const QStringList &failList() const { return m_failList; }
    const QStringList &successList() const { return m_successList; }
    // The snack bar text for the counts ("操作成功" / "操作失败" with @count).
    static QString snackText(int successCount, int failCount);
    // The selected rows as status records (id, bare ip, mask, gateway ...), selection order.
    QList<MachineLogModel> selectedRows() const;
    BatchRunner *batchRunner() const { return m_batchRunner; }

    // Fresh query of one miner for the detail sheet; after a save the table page is reloaded
    // and "machine_detail_sheet_page", "data_table", "data_pager" are refreshed.
    void getNewMachineDetail(const MachineLogModel &row, DetailDone done);
    MachineDetailQuery *machineDetailQuery() const { return m_detailQuery; }
    // The data-access object the table reads (the detail sheet reads its row there too).
    MachineLogDao *machineLogDao() const { return _machineLogDao(); }

    // ---- operation sheets (pc_home_controller_sheets.cpp; one file per sheet below) ---------
    // View identifiers of the five operation sheets (each sheet's body).
    static inline const QString kChangePoolSheetPage = QStringLiteral("change_pool_sheet_page");
    static inline const QString kSwitchModeSheetPage = QStringLiteral("switch_mode_sheet_page");
    static inline const QString kChangeIpSheetPage = QStringLiteral("change_ip_sheet_page");
    static inline const QString kUpgradeSheetPage = QStringLiteral("upgrade_sheet_page");
    static inline const QString kSendCommandSheet = QStringLiteral("send_command_sheet");
    // An operation sheet went away, however it was closed (its close button, a click outside,
    // Escape, the page going away): whatever it started that still runs stops (the LED watch
    // and its workers) and the operation state is reset as closeDialog does.
    void onOperationSheetClosed();
    // The engine parts of the sheets; owned here, ended with the page.
    LedWatch *ledWatch() const { return m_ledWatch; }
    FirmwareUpload *firmwareUpload() const { return m_firmwareUpload; }
    SendCommandRun *sendCommandRun() const { return m_sendCommandRun; }

    // ---- change pool (pc_home_controller_pool.cpp) --------------------------------------------
    // ---- end of change pool ---------------------------------------------------------------------

    // ---- switch mode (pc_home_controller_mode.cpp) --------------------------------------------
    // ---- end of switch mode ---------------------------------------------------------------------

    // ---- change IP with the LED watch (pc_home_controller_change_ip.cpp) ------------------------
    // ---- end of change IP -------------------------------------------------------------------------

    // ---- firmware upgrade (pc_home_controller_upgrade.cpp) ------------------------------------
    // ---- end of firmware upgrade ----------------------------------------------------------------

    // ---- send command (pc_home_controller_command.cpp) ----------------------------------------
    // ---- end of send command ------------------------------------------------------------------

signals:
    void isScanningChanged(bool isScanning);
    // Requests to the page.
    void showDelayDialogRequested();
    void closeTopSheetRequested();
    void snackMessageRequested(const QString &text, bool withCheckAction);
    void machineDetailRequested(qint64 id);
    void operationSheetRequested(const QString &code);
    void openColumnChooserRequested();
    void contextMenuRequested(const QPoint &globalPos, qint64 id, const QString &ip);
    // The browser was asked to open this address (after the platform accepted it).
    void urlOpened(const QUrl &url);

private:
    void _construct(PlaceService *placeService, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao);
    void _connectScanEngine();
    void _connectBatchRunner();
    void _initData();
    MachineLogDao *_machineLogDao() const;
    PlaceService *_placeService() const;
    // Loads without letting a database error escape to the event loop; false on error.
    bool _loadPage(int pageIndex, int pageSize, const std::optional<QString> &searchContent = std::nullopt);
    bool _fetchInitialData(int pageIndex, int pageSize);
    void _clearSelection();
    void _countRows();
    void _onRunStarted(BatchRun *run);
    static MachineLogModel _rowToModel(const GridRow &row);
    // The reset of each sheet's state (closeDialog, onOperationSheetClosed); each in its file.
    void _resetOperationState();
    void _resetChangePool();
    void _resetSwitchMode();
    void _resetChangeIp();
    void _resetUpgrade();
    void _resetSendCommand();
    void _constructSheets();

    PlaceService *m_placeService = nullptr;
    MachineLogDao *m_machineLogDao = nullptr;
    ScanIpDao *m_scanIpDao = nullptr;

    PcTableDataSource *m_dataSource = nullptr;
    QItemSelectionModel *m_dataGridController = nullptr;
    ScanEngine *m_scanEngine = nullptr;
    AutoScanTimer *m_scanTimer = nullptr;
    BatchRunner *m_batchRunner = nullptr;
    MachineDetailQuery *m_detailQuery = nullptr;

    QString m_searchText;
    MultipleMap m_multipleMap;
    int m_totalCount = 0;
    int m_rowsPerPage = kDefaultRowsPerPage;
    int m_pageIndex = 1;
    int m_displayedPage = 0;
    QString m_tempUnitLabel = QStringLiteral(" °C ");
    CustomColumnsModel m_customColumns;
    UrlOpener m_urlOpener;
    // reSelect() writes the selection model itself; its change must not reach multipleMap.
    bool m_reselecting = false;
    bool m_closed = false;

    LedWatch *m_ledWatch = nullptr;
    FirmwareUpload *m_firmwareUpload = nullptr;
    SendCommandRun *m_sendCommandRun = nullptr;

    // ---- state of change pool --------------------------------------------------------------
    // ---- end of change pool state ----------------------------------------------------------
    // ---- state of switch mode --------------------------------------------------------------
    // ---- end of switch mode state ----------------------------------------------------------
    // ---- state of change IP ----------------------------------------------------------------
    // ---- end of change IP state ------------------------------------------------------------
    // ---- state of firmware upgrade ---------------------------------------------------------
    // ---- end of firmware upgrade state -----------------------------------------------------
    // ---- state of send command -------------------------------------------------------------
    // ---- end of send command state ---------------------------------------------------------

    // The summary on display.
    QStringList m_successList;
    QStringList m_failList;
    quint64 m_summarySerial = 0;
};
