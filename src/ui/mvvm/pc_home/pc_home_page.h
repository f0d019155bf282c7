#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class DecoratedBox;
class FarmSummaryBar;
class HomeBottomBar;
class HomeExport;
class HomeEmptyState;
class HomeHeaderRow;
class HomeSelectionRow;
class HomeSheetPresenter;
class PcDataGrid;
class PcHomeController;
class ScanDiffBanner;
class ScanDiffPresenter;
class QStackedWidget;
class RunProgressStrip;
class ScanProgressBar;

// The desktop home page: a rounded panel with the scan progress bar, the header row (search,
// "重新扫描", "自定义列", "导出"), one strip holding either the farm summary and the line telling
// what the last scan changed, or (while rows are selected) the selection row with the action
// buttons, and the machine table (or its empty state); under it the current place and the pager.
//
// Binds to the registered PcHomeController, registering one on first use (it then lives as
// long as this page). Each part rebuilds when the controller refreshes its view identifier.
class PcHomePage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelRadius = 15;
    static constexpr int kRailGap = 8;

    explicit PcHomePage(QWidget *parent = nullptr);
    ~PcHomePage() override;

    PcHomeController *controller() const;
    HomeHeaderRow *headerRow() const { return m_header; }
    HomeSelectionRow *selectionRow() const { return m_selection; }
    PcDataGrid *grid() const { return m_grid; }
    HomeEmptyState *emptyState() const { return m_empty; }
    ScanProgressBar *progressBar() const { return m_progress; }
    // The batch runs going on (their progress and Stop), over the table.
    RunProgressStrip *runStrip() const { return m_runs; }
    HomeBottomBar *bottomBar() const { return m_bottom; }
    HomeSheetPresenter *sheets() const { return m_sheets; }
    HomeExport *exporter() const { return m_export; }
    ScanDiffBanner *scanDiffBanner() const { return m_scanDiffBanner; }
    FarmSummaryBar *farmSummaryBar() const { return m_summary; }
    // The strip over the table: the summary and the comparison, or the selection's buttons.
    QStackedWidget *strip() const { return m_strip; }
    ScanDiffPresenter *scanDiffPresenter() const { return m_scanDiffPresenter; }
    // Whether the table area shows the grid (else the empty-state picture).
    bool isGridShown() const;

    void rebuild(const QStringList &viewIds);

private:
    void _build();
    void _connect();
    void _rebuildSearch();
    void _rebuildSegmentButton();
    void _rebuildSummary();
    void _rebuildTable();
    void _rebuildPager();
    void _rebuildProgress();
    void _rebuildPlace();
    void _rebuildScanDiff();
    void _applyTheme();

    // Null once the controller is gone (it may go first, with its owner).
    QPointer<PcHomeController> m_controller;
    DecoratedBox *m_panel = nullptr;
    ScanProgressBar *m_progress = nullptr;
    HomeHeaderRow *m_header = nullptr;
    RunProgressStrip *m_runs = nullptr;
    HomeSelectionRow *m_selection = nullptr;
    QStackedWidget *m_tableArea = nullptr;
    PcDataGrid *m_grid = nullptr;
    HomeEmptyState *m_empty = nullptr;
    HomeBottomBar *m_bottom = nullptr;
    HomeSheetPresenter *m_sheets = nullptr;
    HomeExport *m_export = nullptr;
    ScanDiffBanner *m_scanDiffBanner = nullptr;
    FarmSummaryBar *m_summary = nullptr;
    QStackedWidget *m_strip = nullptr;
    ScanDiffPresenter *m_scanDiffPresenter = nullptr;
};
