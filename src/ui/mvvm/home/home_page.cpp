/*
 * Builds the compact home page once and afterwards only adjusts it. Toggles, filter bar, search
 * bar and action buttons pass the operator's input to the view model; its refresh signal comes
 * back to rebuild(), which sets visibility, toggle states and progress from the view model's
 * present values. An outer stack switches between the list page and a detail page, and an inner
 * one between cards and table. Widgets thus hold no state of their own that decides what is shown.
 */
#include "mvvm/home/home_page.h"

#include "mvvm/home/home_view_model.h"
#include "mvvm/home/machine_detail_page.h"
#include "mvvm/operations/operation_sheets.h"
#include "mvvm/home/widgets/action_bar_widget.h"
#include "mvvm/home/widgets/filter_bar_widget.h"
#include "mvvm/home/widgets/home_toggle_slot.h"
#include "mvvm/home/widgets/machine_card_list.h"
#include "mvvm/home/widgets/machine_table_widget.h"
#include "mvvm/home/widgets/search_bar_widget.h"
#include "service/service_registry.h"
#include "style/icons.h"
#include "widget/app_bar.h"
#include "widget/icon_button_widget.h"
#include "widget/scan_progress_bar.h"
#include "widget/snack_bar.h"
#include "widget/translate_animation_widget.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString icon(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    // Made before: the layout was built again after the window was wide for a while, and
    // the rows it holds may be long out of date.
    const bool existed = ServiceRegistry::isPrepared<HomeViewModel>();
    // find() makes a view model that is only registered so far, which is why isPrepared() has to
    // be asked before it.
    m_viewModel = ServiceRegistry::find<HomeViewModel>();
    if (m_viewModel && existed)
        m_viewModel->doInit();
    build();
}

HomePage::HomePage(HomeViewModel *viewModel, QWidget *parent) : QWidget(parent), m_viewModel(viewModel)
{
    m_viewModel->doInit();
    build();
}

void HomePage::build()
{
    // A stacked widget shows the first page added to it, so the list page is in front until
    // openDetail() switches.
    m_pages = new QStackedWidget;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);

    m_listPage = new QWidget;
    auto *body = new QWidget;
    m_appBar = AppBar::framePage(m_listPage, QStringLiteral("主页"), body);
    m_pages->addWidget(m_listPage);

    // The toggle callbacks capture this pointer by value, not the page.
    HomeViewModel *vm = m_viewModel;
    m_filterSlot = new HomeToggleSlot(Icons::turned(icon(Icons::kFilter)), icon(Icons::kFilter),
                                      [vm](bool on) { vm->setShowFilterBar(on); });
    m_searchSlot =
        new HomeToggleSlot(icon(Icons::kClose), icon(Icons::kSearch), [vm](bool on) { vm->setShowSearchBar(on); });
    m_selectSlot = new HomeToggleSlot(Icons::turned(icon(Icons::kChecklist)), icon(Icons::kChecklist),
                                      [vm](bool on) { vm->setMultiSelect(on); });
    m_viewSlot = new HomeToggleSlot(Icons::turned(icon(Icons::kViewList)), icon(Icons::kGridView),
                                    [vm](bool on) { vm->setTableView(on); });
    m_filterSlot->setObjectName(QStringLiteral("homeFilterToggle"));
    m_searchSlot->setObjectName(QStringLiteral("homeSearchToggle"));
    m_selectSlot->setObjectName(QStringLiteral("homeSelectToggle"));
    m_viewSlot->setObjectName(QStringLiteral("homeViewToggle"));
    // The slot and its button share one object name, so a lookup by name also needs the widget
    // type to tell them apart.
    for (HomeToggleSlot *slot : {m_filterSlot, m_searchSlot, m_selectSlot, m_viewSlot})
        slot->button()->setObjectName(slot->objectName());
    auto *toggles = new QWidget;
    auto *row = new QHBoxLayout(toggles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (HomeToggleSlot *slot : {m_filterSlot, m_searchSlot, m_selectSlot, m_viewSlot})
        row->addWidget(slot);
    m_appBar->addAction(toggles);

    m_searchBar = new SearchBarWidget;
    connect(m_searchBar, &SearchBarWidget::searchRequested, vm, &HomeViewModel::search);
    // The reveal starts in the view model's present state, because that may have been left open by
    // an earlier page.
    m_searchReveal = new TranslateAnimationWidget(m_searchBar, vm->showSearchBar());

    m_filterBar = new FilterBarWidget(HomeViewModel::columnKeys(), &HomeViewModel::columnLabelKey);
    m_filterBar->sync([vm](const QString &key) { return vm->isColumnShown(key); });
    connect(m_filterBar, &FilterBarWidget::columnToggled, vm, &HomeViewModel::showOrHideColumn);
    // The column filter matters only to the table. With showFilterBar() true in card view the bar
    // stays hidden, yet the flag is kept, so the bar is back when the table is.
    m_filterReveal = new TranslateAnimationWidget(m_filterBar, vm->isTableView() && vm->showFilterBar());

    m_cardList = new MachineCardList(vm);
    connect(m_cardList, &MachineCardList::detailRequested, this, &HomePage::openDetail);
    m_table = new MachineTableWidget(vm);
    connect(m_table, &MachineTableWidget::detailRequested, this, &HomePage::openDetail);
    m_content = new QStackedWidget;
    m_content->addWidget(m_cardList);
    m_content->addWidget(m_table);

    m_actionBar = new ActionBarWidget;
    connect(m_actionBar, &ActionBarWidget::actionPressed, vm, &HomeViewModel::onActionPressed);
    m_actionReveal =
        new TranslateAnimationWidget(m_actionBar, vm->isMultiSelect(), Qt::Vertical, Qt::AlignLeft | Qt::AlignBottom);

    m_scanProgress = new ScanProgressBar;
    m_scanProgress->setObjectName(QStringLiteral("homeScanProgress"));
    m_scanProgress->hide();

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_scanProgress);
    column->addWidget(m_searchReveal);
    column->addWidget(m_filterReveal);
    // The only stretching item: cards or table take the height the bars leave and give it up as a
    // bar is revealed.
    column->addWidget(m_content, 1);
    column->addWidget(m_actionReveal);

    m_operationSheets = new OperationSheets(vm->operations(), &m_sheets, this);

    connect(vm, &ViewController::refresh, this, &HomePage::rebuild);
    // The page is the context object, so the connection ends with it; the view model lives on and
    // may emit later, when a captured page would be gone.
    connect(vm, &HomeViewModel::noteRequested, this,
            [this, vm](const QString &text, bool failed, const QStringList &details, bool retryable) {
                // The message may yield no bar, and then there is nothing to attach details or a
                // retry to.
                SnackBar *bar = SnackBar::showMessage(this, text);
                if (!bar)
                    return;
                if (failed)
                    bar->keepUntilClosed(); // miners the operation did not reach: read before it goes
                bar->setDetails(details);
                if (retryable) {
                    bar->addExtraAction(QStringLiteral("snack_bar_retry_action"), QStringLiteral("重试"));
                    // Connected on this bar alone, so the link ends with the bar. The retry goes
                    // straight to the view model, which knows which run was last.
                    connect(bar, &SnackBar::extraActionTriggered, vm, &HomeViewModel::retryLastRun);
                }
            });
    // The first pass is made by hand and comes last, because rebuild() uses the widgets without
    // null checks.
    rebuild({});
}

IconButtonWidget *HomePage::filterToggle() const
{
    return m_filterSlot->button();
}

IconButtonWidget *HomePage::searchToggle() const
{
    return m_searchSlot->button();
}

IconButtonWidget *HomePage::selectToggle() const
{
    return m_selectSlot->button();
}

IconButtonWidget *HomePage::viewToggle() const
{
    return m_viewSlot->button();
}

// The ids name the parts of the view that changed; each block runs only when they concern it, so a
// scan's progress updates need not touch the bars or the list.
void HomePage::rebuild(const QStringList &viewIds)
{
    const HomeViewModel *vm = m_viewModel;
    if (HomeViewModel::concerns(viewIds, HomeViewModel::kHomeBars)) {
        m_filterSlot->sync(vm->showFilterBar());
        m_searchSlot->sync(vm->showSearchBar());
        m_selectSlot->sync(vm->isMultiSelect());
        m_viewSlot->sync(vm->isTableView());
        m_filterSlot->setVisible(vm->isTableView());
        // Closing the search bar drops its text, so it opens empty the next time.
        if (!vm->showSearchBar())
            m_searchBar->clear();
        m_searchReveal->setShown(vm->showSearchBar());
        m_filterReveal->setShown(vm->isTableView() && vm->showFilterBar());
        m_actionReveal->setShown(vm->isMultiSelect());
    }
    if (HomeViewModel::concerns(viewIds, HomeViewModel::kScanProgress)) {
        m_scanProgress->setVisible(vm->isScanning());
        m_scanProgress->setProgress(vm->scanAsked(), vm->scanTotal());
    }
    if (HomeViewModel::concerns(viewIds, HomeViewModel::kHomeBars) ||
        HomeViewModel::concerns(viewIds, HomeViewModel::kMachineList)) {
        // The two branches have unrelated pointer types; casting one to QWidget gives the
        // conditional a common type.
        m_content->setCurrentWidget(vm->isTableView() ? static_cast<QWidget *>(m_table) : m_cardList);
        // Column choices are read again here as well, so the chips agree with the view model after
        // a list refresh too.
        m_filterBar->sync([vm](const QString &key) { return vm->isColumnShown(key); });
    }
}

void HomePage::openDetail(qint64 id)
{
    // The id is looked up through machineById() first and among the loaded rows only if that finds
    // nothing. A row without an id never matches, since an empty optional is unequal to every
    // number.
    std::optional<MachineLogModel> record = m_viewModel->machineById(id);
    if (!record) {
        for (const MachineLogModel &row : m_viewModel->machineList()) {
            if (row.id == id) {
                record = row;
                break;
            }
        }
    }
    if (!record)
        return;
    // At most one detail page exists: an open one is closed before the next is made, so opening a
    // second miner replaces the first.
    closeDetail();
    m_detail = new MachineDetailPage(*record, m_viewModel);
    connect(m_detail, &MachineDetailPage::backRequested, this, &HomePage::closeDetail);
    m_pages->addWidget(m_detail);
    m_pages->setCurrentWidget(m_detail);
}

void HomePage::closeDetail()
{
    if (!m_detail)
        return;
    MachineDetailPage *page = m_detail;
    // Cleared before the page is taken down, so a repeated call during the steps below returns at
    // once and detailPage() already reports none.
    m_detail = nullptr;
    // The list is brought forward first; removing the current page would leave the choice of the
    // next one to the stack.
    m_pages->setCurrentWidget(m_listPage);
    m_pages->removeWidget(page);
    // removeWidget() neither deletes the page nor takes it from its parent, so it has to be hidden
    // until it is destroyed.
    page->hide();
    // This can run from the page's own backRequested signal, where deleting it at once would
    // destroy the sender while it is still emitting.
    page->deleteLater();
}

void HomePage::pullToReload()
{
    // Goes to the card list even while the table is the one shown.
    m_cardList->pullToReload();
}

void HomePage::scrollCardsToEnd()
{
    m_cardList->scrollToEnd();
}
