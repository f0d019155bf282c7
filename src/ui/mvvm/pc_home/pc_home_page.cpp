/*
 * Builds the desktop home page and keeps its widgets in step with the controller. Input from the
 * widgets goes by signal to the controller or its helpers. The controller answers with refresh,
 * and rebuild() turns the view identifiers into calls of the _rebuild methods, which read the
 * present state anew instead of taking values from the signal. Construction has a fixed order: the
 * controller is found or made, the widgets are built, the signals connected, a newly made
 * controller started, and then the page is rebuilt once. When the layout is switched, the
 * destructor leaves the table's state with the layout for the next page.
 */
#include "mvvm/pc_home/pc_home_page.h"

#include "engine/farm_session.h"
#include "engine/scan_engine.h"
#include "extensions/decorated_box.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/export/home_export.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/home_view_memory.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/row_menu.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_home/scan_diff_presenter.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_home/widgets/farm_summary_bar.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "mvvm/pc_home/widgets/home_empty_state.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "mvvm/pc_home/widgets/home_selection_row.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "mvvm/pc_home/widgets/scan_diff_banner.h"
#include "responsive/responsive_layout.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "style/theme.h"
#include "widget/run_progress_strip.h"
#include "widget/scan_progress_bar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

PcHomePage::PcHomePage(QWidget *parent) : QWidget(parent)
{
    // A controller already registered is used as it stands. Only one made here goes through
    // onInit(), onReady() and the remembered view, so a second page does not reset the state of
    // the first.
    m_controller = ServiceRegistry::find<PcHomeController>();
    const bool made = !m_controller;
    if (made)
        m_controller = ServiceRegistry::put(new PcHomeController, this);
    // _build() takes the data source and selection model from the controller, and _connect() needs
    // the finished widgets. Both come before onInit(), so that whatever the controller emits while
    // starting finds the page connected.
    _build();
    _connect();
    if (made) {
        m_controller->onInit();
        m_controller->onReady();
        // Back from the compact layout: the table as the operator left it.
        if (const HomeViewMemory *memory = ServiceRegistry::find<HomeViewMemory>()) {
            m_controller->restoreViewMemory(*memory);
            // The memory serves once: left registered, it would be applied again to the next
            // controller made.
            ServiceRegistry::remove<HomeViewMemory>();
        }
    }
    rebuild({});
}

// The controller may be disposed of while this page is being destroyed (it is disposed of with
// its owner); by then its signals must not reach the half-destroyed page.
PcHomePage::~PcHomePage()
{
    // Replaced by the compact layout: what the table showed waits with the layout for the
    // next desktop page (and goes with the layout when the window closes).
    if (ResponsiveLayout *layout = ResponsiveLayout::switchingAncestor(this); layout && m_controller)
        ServiceRegistry::put(new HomeViewMemory(m_controller->viewMemory()), layout);
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        // The data source is connected to this page on its own, so cutting the controller's
        // connections alone would still let a load call _rebuildTable().
        disconnect(m_controller->dataSource(), nullptr, this, nullptr);
    }
}

PcHomeController *PcHomePage::controller() const
{
    return m_controller;
}

// The widgets are made without a parent and get one from the layout, stack, box or scroll area
// that takes them in, so a new widget must be added to one of these to be owned and shown.
void PcHomePage::_build()
{
    m_progress = new ScanProgressBar;
    m_header = new HomeHeaderRow;
    m_runs = new RunProgressStrip;
    m_selection = new HomeSelectionRow;
    m_grid = new PcDataGrid;
    // The grid works on the controller's own data source and selection model, so both sides see
    // the same rows and the same selection.
    m_grid->setDataSource(m_controller->dataSource());
    m_grid->setSelectionModel(m_controller->dataGridController());
    m_empty = new HomeEmptyState;
    m_scanDiffBanner = new ScanDiffBanner;
    m_summary = new FarmSummaryBar;
    // One strip over the table: the farm's figures and the scan comparison while nothing is
    // selected, the selection's count and action buttons while something is. Its height is
    // the larger of the two, kept whichever shows, so the table never moves under the pointer.
    auto *overview = new QWidget;
    auto *overviewRow = new QHBoxLayout(overview);
    overviewRow->setContentsMargins(0, 0, 0, 0);
    overviewRow->setSpacing(12);
    overviewRow->addWidget(m_summary, 1, Qt::AlignVCenter);
    overviewRow->addWidget(m_scanDiffBanner, 0, Qt::AlignVCenter);
    m_strip = new QStackedWidget;
    // The order of adding counts: the overview becomes index 0 and the selection row index 1, and
    // _rebuildSegmentButton() switches by these numbers. The table area below is switched by
    // widget, so its order is free.
    m_strip->addWidget(overview);
    m_strip->addWidget(m_selection);
    m_tableArea = new QStackedWidget;
    m_tableArea->addWidget(m_grid);
    m_tableArea->addWidget(m_empty);

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Added to the outer column, which has no margins, the progress bar runs along the panel's
    // full width, while the rest is inset by the content layout.
    column->addWidget(m_progress);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 16, 16, 8);
    content->setSpacing(12);
    content->addWidget(m_header);
    content->addWidget(m_runs);
    content->addWidget(m_strip);
    // The only stretch in this column: the table area takes the height the other rows leave.
    content->addWidget(m_tableArea, 1);
    column->addLayout(content, 1);

    m_panel = new DecoratedBox(inner);
    m_panel->setCorners(DecoratedBox::Corners::all(kPanelRadius));
    m_panel->setClip(true);
    m_bottom = new HomeBottomBar;

    // A desktop window can be as narrow as the compact limit: below the page's natural
    // width the page scrolls instead of forcing the window wider.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(kRailGap, kRailGap, kRailGap, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_bottom);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The page grows with the viewport but is not squeezed below its minimum size; from there on
    // the scroll bars appear.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    m_sheets = new HomeSheetPresenter(m_controller, this);
    // Made before _connect() runs, which joins the export requests of the controller and of the
    // run summaries to it.
    m_export = new HomeExport(m_controller, this);
    m_scanDiffPresenter = new ScanDiffPresenter(m_controller, this);
    // Colours m_panel, so it can only run once the panel exists; later theme changes arrive
    // through the connection made in _connect().
    _applyTheme();
}

// Runs once per page, as a second call would double the connections and every press would act
// twice. Each connect() names a receiver or context object, so Qt drops the connection when either
// end is destroyed.
void PcHomePage::_connect()
{
    PcHomeController *c = m_controller;
    connect(c, &ViewController::refresh, this, &PcHomePage::rebuild);
    // The table is rebuilt too, so that the empty state asks for its reason again when a scan
    // starts or ends.
    connect(c, &PcHomeController::isScanningChanged, this, [this] {
        _rebuildProgress();
        _rebuildTable();
    });
    // A load is reported by the data source itself, and its row count decides between the grid and
    // the empty state.
    connect(c->dataSource(), &PcTableDataSource::loaded, this, &PcHomePage::_rebuildTable);

    PcSearchWidget *search = m_header->search();
    // Typing and submitting stay apart: the controller keeps the text in the field and the applied
    // search as two values, and the empty state names the applied one.
    connect(search, &PcSearchWidget::textEdited, c, &PcHomeController::setSearchText);
    connect(search, &PcSearchWidget::submitted, c, &PcHomeController::onSubmitted);
    connect(m_header, &HomeHeaderRow::rescanPressed, c, &PcHomeController::reScan);
    connect(m_header, &HomeHeaderRow::stopPressed, c, &PcHomeController::stopScan);
    connect(m_header, &HomeHeaderRow::customColumnsPressed, c, &PcHomeController::openCustomColumns);
    connect(m_header, &HomeHeaderRow::exportPressed, c, &PcHomeController::exportTable);
    connect(c, &PcHomeController::exportTableRequested, m_export, &HomeExport::exportTable);
    RunSummaries *runs = c->summaries();
    connect(runs, &RunSummaries::runProgressChanged, m_runs, &RunProgressStrip::showRun);
    connect(runs, &RunSummaries::runProgressDone, m_runs, &RunProgressStrip::removeRun);
    // The strip hands back the run's id; stopRun() answers with runProgressDone, which takes that
    // run off the strip.
    connect(m_runs, &RunProgressStrip::stopRequested, runs, &RunSummaries::stopRun);
    connect(runs, &RunSummaries::exportFailuresRequested, m_export, &HomeExport::exportFailures);
    connect(m_selection, &HomeSelectionRow::segmentPressed, c, &PcHomeController::onSegmentPressed);
    connect(m_grid, &PcDataGrid::contextMenuRequested, c->rowMenu(), &RowMenu::show);
    connect(m_scanDiffBanner, &ScanDiffBanner::pressed, c, &PcHomeController::openScanDiff);
    connect(m_summary, &FarmSummaryBar::abnormalToggled, c, &PcHomeController::setAbnormalOnly);
    connect(m_empty, &HomeEmptyState::farmSettingsPressed, c, &PcHomeController::openFarmSettings);
    connect(m_empty, &HomeEmptyState::segmentSettingsPressed, c, &PcHomeController::openSegmentSettings);
    connect(m_empty, &HomeEmptyState::clearFiltersPressed, c, &PcHomeController::clearFilters);
    connect(m_empty, &HomeEmptyState::rescanPressed, c, &PcHomeController::reScan);
    connect(m_bottom, &HomeBottomBar::placePressed, c, &PcHomeController::openFarmSettings);
    // The summary is made in the language of the moment: made again when it changes.
    Tr::bind(m_scanDiffBanner, [this] { _rebuildScanDiff(); });
    connect(c, &PcHomeController::exportRecordsRequested, m_export, &HomeExport::exportRecords);

    CustomDataPager *pager = m_bottom->pager();
    connect(pager, &CustomDataPager::pageNavigationEnd, c, &PcHomeController::onPageNavigationEnd);
    // The controller is the context object, so the lambda is not called with its captured pointer
    // once the controller is gone.
    connect(pager, &CustomDataPager::rowsPerPageChanged, c, [c](int value) { c->changeRowsPerPage(value); });

    if (PlaceService *places = PlaceService::to()) {
        connect(places, &PlaceService::placesChanged, this, &PcHomePage::_rebuildPlace);
        connect(places, &PlaceService::segmentsChanged, this, &PcHomePage::_rebuildPlace);
        // The empty table's reason follows the farm and its segments.
        connect(places, &PlaceService::placesChanged, this, &PcHomePage::_rebuildTable);
        connect(places, &PlaceService::segmentsChanged, this, &PcHomePage::_rebuildTable);
    }
    connect(Theme::instance(), &Theme::changed, this, &PcHomePage::_applyTheme);
    // The line is made in the language of the moment.
    Tr::bind(m_bottom, [this] {
        if (m_controller)
            m_bottom->setLastScanText(m_controller->lastScanText());
    });
}

// Tells what the last _rebuildTable() chose, not what the row count is at this moment.
bool PcHomePage::isGridShown() const
{
    return m_tableArea->currentWidget() == m_grid;
}

// A part is rebuilt when its own identifier or the one of the whole page is concerned. A refresh
// of kDataPager alone, for example, runs _rebuildPager() and _rebuildSummary(). Some parts can run
// twice in one pass, so the _rebuild methods must only set state and never add to it.
void PcHomePage::rebuild(const QStringList &viewIds)
{
    auto concerns = [&viewIds](const QString &id) {
        return PcHomeController::concerns(viewIds, PcHomeController::kPcHome) ||
               PcHomeController::concerns(viewIds, id);
    };
    if (concerns(PcHomeController::kScanProgressIndicator))
        _rebuildProgress();
    if (concerns(PcHomeController::kHomeSearch))
        _rebuildSearch();
    if (concerns(PcHomeController::kSegmentButton))
        _rebuildSegmentButton();
    if (concerns(PcHomeController::kDataTable))
        _rebuildTable();
    if (concerns(PcHomeController::kDataPager))
        _rebuildPager();
    if (concerns(PcHomeController::kHomeTooltip))
        _rebuildPlace();
    if (concerns(PcHomeController::kScanDiffBanner)) {
        _rebuildScanDiff();
        // A farm with a recorded scan tells "no answer" instead of "not scanned yet".
        _rebuildTable();
    }
    // The count of rows shown follows every load; the farm's figures come with it.
    if (concerns(PcHomeController::kFarmSummary) || concerns(PcHomeController::kDataPager))
        _rebuildSummary();
    if (concerns(PcHomeController::kLastScanLine))
        m_bottom->setLastScanText(m_controller->lastScanText());
    // The sheets get the identifiers unfiltered, whichever parts of the page were rebuilt.
    m_sheets->rebuild(viewIds);
}

void PcHomePage::_rebuildSearch()
{
    // Typed text has already reached the controller and comes back equal, so the field is left
    // alone. It is written only when the controller's text differs, as after a restored view.
    if (m_header->search()->text() != m_controller->searchText())
        m_header->search()->setText(m_controller->searchText());
}

void PcHomePage::_rebuildSegmentButton()
{
    const int count = int(m_controller->multipleMap().size());
    // The count is set before the strip switches, so the selection row does not appear with an old
    // number.
    m_selection->setCount(count);
    m_strip->setCurrentIndex(count > 0 ? 1 : 0);
}

// With 0 miners the bar still shows while a filter is on, because it carries the toggle that can
// take the abnormal filter off.
void PcHomePage::_rebuildSummary()
{
    PcHomeController *c = m_controller;
    // The last argument is true only for an exact "°F" once the spaces are trimmed, so " °F"
    // counts and any other label does not.
    m_summary->setSummary(c->farmSummary(), c->totalCount(), c->isFiltered(), c->abnormalOnly(),
                          c->dataSource()->tempUnitLabel().trimmed() == QStringLiteral("°F"));
    // A farm without a stored miner has no figures: its empty table says why.
    m_summary->setVisible(c->farmSummary().miners > 0 || c->isFiltered());
}

void PcHomePage::_rebuildTable()
{
    m_grid->applyCustomColumns(m_controller->customColumns());
    const bool empty = m_controller->dataSource()->rowCount() == 0;
    // Set even when there are rows, and before the switch, so the empty state never comes up with
    // an outdated reason.
    m_empty->setReason(m_controller->emptyReason(), m_controller->appliedSearch(), m_controller->abnormalOnly());
    // The cast gives both branches of the conditional a common type, which two different widget
    // classes do not have by themselves.
    m_tableArea->setCurrentWidget(empty ? static_cast<QWidget *>(m_empty) : m_grid);
}

void PcHomePage::_rebuildPager()
{
    CustomDataPager *pager = m_bottom->pager();
    pager->setTotalCount(m_controller->totalCount());
    pager->setPageCount(m_controller->calculatePageCount());
    // Pages count from 0, and the limit is read back from the pager, so the page count must be set
    // first. With 3 pages, a displayed page of 4 becomes 2.
    pager->setCurrentPage(qMin(m_controller->displayedPage(), pager->pageCount() - 1));
    // A number outside the pager's choices is not passed on, and the pager keeps the choice it
    // had.
    if (CustomDataPager::rowsPerPageChoices().contains(m_controller->rowsPerPage()))
        pager->setRowsPerPage(m_controller->rowsPerPage());
}

void PcHomePage::_rebuildProgress()
{
    const bool scanning = m_controller->isScanning();
    m_progress->setVisible(scanning);
    const ScanEngine *engine = m_controller->session()->scanEngine();
    // The bar and the header get their figures from the same engine in one pass, so they agree.
    m_progress->setProgress(engine->scanDone(), engine->scanTotal());
    m_header->setScanning(scanning);
    m_header->setScanProgress(scanning, engine->scanDone(), engine->scanTotal(), engine->minersFound());
}

void PcHomePage::_rebuildPlace()
{
    const PlaceService *places = m_controller->session()->placeService();
    m_bottom->setPlaceName(places ? places->currentPlaceName() : QString());
    m_bottom->setEnabledSegments(places ? places->currentEnableSegment() : QStringList());
}

void PcHomePage::_rebuildScanDiff()
{
    // The language binding made in _connect() can call this after the controller is gone.
    if (m_controller)
        m_scanDiffBanner->setSummary(m_controller->scanDiffSummary());
}

void PcHomePage::_applyTheme()
{
    QColor fill = Theme::instance()->scheme().surfaceVariant;
    // Halves the scheme's own opacity instead of setting a fixed one: 1.0 becomes 0.5, and 0.8
    // becomes 0.4. The colour is a copy, so the theme keeps its value.
    fill.setAlphaF(fill.alphaF() * 0.5);
    m_panel->setColor(fill);
}
