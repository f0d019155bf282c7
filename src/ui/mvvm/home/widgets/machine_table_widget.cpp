/*
 * Shows one model in two table views that share a selection and a vertical scroll position, the
 * front one limited to the frozen columns. Model changes lead to measuring rows, then fitting the
 * column widths, then laying the front view over the main one. The view model owns the checked
 * ids: toggles in the table are pushed to it and its refreshes are pulled back, with m_syncing
 * keeping one direction from setting off the other. Arriving at the bottom shows the spinner row
 * and asks the model for more rows.
 */
#include "mvvm/home/widgets/machine_table_widget.h"

#include "mvvm/home/datasource/machine_log_data_source.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/widgets/machine_table_column_widths.h"
#include "mvvm/home/widgets/machine_table_delegate.h"
#include "mvvm/home/widgets/machine_table_spinner.h"
#include "mvvm/home/widgets/machine_table_view.h"
#include "mvvm/pc_home/widgets/pc_grid_palette.h"
#include "style/theme.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFrozen = MachineLogDataSource::kFrozenColumns;
constexpr int kMargin = MachineTableDelegate::kCellMargin;

} // namespace

MachineTableWidget::MachineTableWidget(HomeViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_model(viewModel->dataSource())
{
    // measure() fills only entries that exist, so the list needs its size before any row is
    // measured.
    m_widths.reset(m_model->columnCount());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_main = new MachineTableView(this);
    m_main->setObjectName(QStringLiteral("machineTableMain"));
    m_main->setFrozenColumns(kFrozen);
    layout->addWidget(m_main, 1);
    m_loadMoreRow = new MachineTableSpinner(this);
    m_loadMoreRow->setObjectName(QStringLiteral("machineTableLoadMore"));
    m_loadMoreRow->hide();
    layout->addWidget(m_loadMoreRow);

    // The frozen columns: a second view over the same rows lying on the left edge of the
    // main one. It never scrolls sideways and follows the main view up and down.
    m_frozen = new MachineTableView(this);
    m_frozen->setObjectName(QStringLiteral("machineTableFrozen"));
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_frozenEdge = new QWidget(this);
    // The line lies on top of the table; presses on it go through to what is beneath.
    m_frozenEdge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frozenEdge->setAutoFillBackground(true);
    m_frozenEdge->hide();

    for (MachineTableView *view : {m_main, m_frozen}) {
        view->setModel(m_model);
        view->setItemDelegate(new MachineTableDelegate(view));
        view->setFrameShape(QFrame::NoFrame);
        view->setShowGrid(false);
        view->setWordWrap(false);
        view->setSortingEnabled(false);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setFocusPolicy(Qt::NoFocus);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setMinimumSectionSize(kRowHeight);
        view->verticalHeader()->setDefaultSectionSize(kRowHeight);
        QHeaderView *header = view->horizontalHeader();
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setDefaultAlignment(Qt::AlignCenter);
        header->setFixedHeight(kHeaderHeight);
        header->setMinimumSectionSize(2 * kMargin);
        _wire(view);
    }
    // setModel() gives each view a selection model of its own, so sharing one has to come after
    // the loop. From here on a row toggled in either view is toggled in both.
    m_frozen->setSelectionModel(m_main->selectionModel());
    for (int c = kFrozen; c < m_model->columnCount(); ++c)
        m_frozen->setColumnHidden(c, true);
    m_frozen->raise();

    // The two connections call each other, but the loop ends by itself: a scroll bar emits
    // valueChanged only when its value really changes.
    connect(m_main->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_main->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_main->verticalScrollBar(), &QScrollBar::valueChanged, this, &MachineTableWidget::_onScrolled);
    // New rows below: the bottom is somewhere else now, and getting there is a new arrival.
    connect(m_main->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_main->verticalScrollBar()->value() < maximum)
            m_atEnd = false;
    });
    connect(m_main->horizontalScrollBar(), &QScrollBar::valueChanged, this, &MachineTableWidget::_updateFrozenGeometry);
    connect(m_main->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MachineTableWidget::_onSelectionChanged);
    m_main->viewport()->installEventFilter(this);

    // A reset drops the selection without telling which ids went: that is no deselection.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncing = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The flag must be down before _syncSelection(), which returns at once while it is set.
        // The widths start again from zero, so columns can become narrower with the new rows.
        m_syncing = false;
        m_widths.reset(m_model->columnCount());
        _measureRows(0, m_model->rowCount() - 1);
        _fitColumns();
        _syncSelection();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        _measureRows(first, last);
        _fitColumns();
        _syncSelection();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // Only the changed rows are measured. A text that became shorter does not narrow
                // its column, since the stored maximum stays until the next reset.
                _measureRows(topLeft.row(), bottomRight.row());
                _fitColumns();
            });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &MachineTableWidget::_fitColumns);
    connect(m_viewModel, &ViewController::refresh, this, &MachineTableWidget::rebuild);
    connect(Theme::instance(), &Theme::changed, this, &MachineTableWidget::_restyle);

    // Rows already in the model announce themselves with no signal, so they are measured here. For
    // an empty model the last row is -1 and nothing is read.
    _measureRows(0, m_model->rowCount() - 1);
    _restyle();
    rebuild({});
}

MachineTableWidget::~MachineTableWidget()
{
    // The views go after this object's members: their last signals while they are torn
    // down must not reach slots reading those members.
    for (MachineTableView *view : {m_main, m_frozen}) {
        disconnect(view, nullptr, this, nullptr);
        disconnect(view->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(view->horizontalScrollBar(), nullptr, this, nullptr);
    }
    disconnect(m_main->selectionModel(), nullptr, this, nullptr);
    m_main->viewport()->removeEventFilter(this);
}

void MachineTableWidget::_wire(MachineTableView *view)
{
    connect(view, &MachineTableView::rowTapped, this, &MachineTableWidget::_onTapped);
    connect(view, &MachineTableView::rowLongPressed, this, &MachineTableWidget::_onLongPressed);
}

void MachineTableWidget::rebuild(const QStringList &viewIds)
{
    // A refresh of the list also settles which columns are shown; a refresh of the checks alone
    // leaves the columns as they are.
    if (ViewController::concerns(viewIds, HomeViewModel::kMachineList)) {
        _applySelectionMode();
        _applyColumns();
        _syncSelection();
    } else if (ViewController::concerns(viewIds, HomeViewModel::kCheckMachineList)) {
        _applySelectionMode();
        _syncSelection();
    }
}

// ---- columns ---------------------------------------------------------------------------------

void MachineTableWidget::_applyColumns()
{
    for (const QString &key : HomeViewModel::columnKeys()) {
        // The key leads to a column name and the name to an index; a negative index means the
        // table has no such column.
        const int column = MachineLogDataSource::columnOf(HomeViewModel::columnName(key));
        if (column >= 0)
            m_main->setColumnHidden(column, !m_viewModel->isColumnShown(key));
    }
    _fitColumns();
}

void MachineTableWidget::_measureRows(int first, int last)
{
    // Measured in the main view's font; the resulting widths are given to both views.
    m_widths.measure(*m_model, first, last, m_main->font());
}

void MachineTableWidget::_fitColumns()
{
    const auto hidden = [this](int column) { return m_main->isColumnHidden(column); };
    const QList<int> widths =
        m_widths.widths(*m_model, hidden, m_main->horizontalHeader()->font(), m_main->viewport()->width());
    // Hidden columns keep their old width. They are fitted when shown again, because
    // _applyColumns() ends with this method.
    for (int c = 0; c < widths.size(); ++c) {
        if (hidden(c))
            continue;
        if (m_main->columnWidth(c) != widths[c])
            m_main->setColumnWidth(c, widths[c]);
        // Both views need equal widths for the frozen columns, or the overlay would not lie
        // exactly over the cells it covers.
        if (c < kFrozen && m_frozen->columnWidth(c) != widths[c])
            m_frozen->setColumnWidth(c, widths[c]);
    }
    _updateFrozenGeometry();
}

void MachineTableWidget::_updateFrozenGeometry()
{
    int width = 0;
    // columnWidth() is 0 for a hidden column, so only columns in sight add to the overlay: widths
    // of 60 and 90 make it 150 pixels wide.
    for (int c = 0; c < kFrozen; ++c)
        width += m_main->columnWidth(c);
    const int frame = m_main->frameWidth();
    // Header and viewport without the horizontal scroll bar, which therefore stays free below the
    // overlay.
    const int height = m_main->horizontalHeader()->height() + m_main->viewport()->height();
    m_frozen->setGeometry(m_main->x() + frame, m_main->y() + frame, width, height);
    // A line marks the edge of the frozen columns once other columns slide under them.
    const bool scrolled = m_main->horizontalScrollBar()->value() > 0;
    // QRect::right() is the last pixel inside, so an overlay at x 0 and 150 wide has its right at
    // 149 and the line at 150.
    m_frozenEdge->setGeometry(m_frozen->geometry().right() + 1, m_frozen->y(), 1, height);
    m_frozenEdge->setVisible(scrolled);
    if (scrolled)
        m_frozenEdge->raise();
}

// ---- selection -------------------------------------------------------------------------------

void MachineTableWidget::_applySelectionMode()
{
    // With MultiSelection a plain click toggles a row; with NoSelection the click selects nothing
    // and only the tap signal matters. Both views get the same mode, as either can receive the
    // click.
    const auto mode = m_viewModel->isMultiSelect() ? QAbstractItemView::MultiSelection : QAbstractItemView::NoSelection;
    m_main->setSelectionMode(mode);
    m_frozen->setSelectionMode(mode);
}

qint64 MachineTableWidget::_rowId(int row) const
{
    // -1 stands for a row without an id; the tap and selection handlers skip such rows.
    const QVariant id = m_model->data(m_model->index(row, 0), MachineLogDataSource::RowIdRole);
    return id.isValid() ? id.toLongLong() : -1;
}

// Makes the selection match the view model's checked ids. One pass over the rows builds the wanted
// selection and compares it with the present one, so the selection model is touched only when at
// least one row differs.
void MachineTableWidget::_syncSelection()
{
    if (m_syncing)
        return;
    QItemSelectionModel *selection = m_main->selectionModel();
    const int last = m_model->columnCount() - 1;
    QItemSelection wanted;
    bool same = true;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const bool checked = m_viewModel->isChecked(_rowId(r));
        if (checked)
            wanted.select(m_model->index(r, 0), m_model->index(r, last));
        if (checked != selection->isSelected(m_model->index(r, 0)))
            same = false;
    }
    if (same)
        return;
    // Without the flag _onSelectionChanged() would take this change for the operator's and report
    // it back to the view model it came from.
    m_syncing = true;
    selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    m_main->viewport()->update();
    m_frozen->viewport()->update();
}

// Passes the operator's toggles on to the view model. The row numbers of both change lists are
// gathered in a set, because several ranges can name the same row.
void MachineTableWidget::_onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_syncing)
        return;
    QSet<int> rows;
    for (const QItemSelection *change : {&selected, &deselected}) {
        for (const QItemSelectionRange &range : *change) {
            for (int r = range.top(); r <= range.bottom(); ++r)
                rows.insert(r);
        }
    }
    QList<int> ordered(rows.begin(), rows.end());
    // A QSet has no order; sorting tells the view model about the rows from top to bottom, so 5,
    // 2, 2 arrives as 2, 5.
    std::sort(ordered.begin(), ordered.end());
    // Each call refreshes the selection views; the table matches checkedIds once all are told.
    m_syncing = true;
    for (int row : std::as_const(ordered)) {
        const qint64 id = _rowId(row);
        // The present selection decides, not the list the row came from, and an id on which both
        // sides already agree is not sent.
        const bool checked = m_main->selectionModel()->isSelected(m_model->index(row, 0));
        if (id >= 0 && checked != m_viewModel->isChecked(id))
            m_viewModel->selectedMachineCard(id, checked);
    }
    // Syncs were skipped during the loop, so one is made now: where the table and the view model
    // still differ, the view model's state wins.
    m_syncing = false;
    _syncSelection();
}

void MachineTableWidget::_onTapped(int row)
{
    // In selection mode the view has toggled the row already.
    if (m_viewModel->isMultiSelect())
        return;
    const qint64 id = _rowId(row);
    if (id >= 0)
        emit detailRequested(id);
}

void MachineTableWidget::_onLongPressed(int row)
{
    // A held press counts only outside selection mode. It is passed on as a row number, not as an
    // id.
    if (!m_viewModel->isMultiSelect())
        m_viewModel->onTableLongPress(row);
}

// ---- load more -------------------------------------------------------------------------------

void MachineTableWidget::_onScrolled(int value)
{
    const QScrollBar *bar = m_main->verticalScrollBar();
    // m_atEnd records that the present stay at the bottom has been answered. With a maximum of
    // 400, reaching 400 loads once, going back to 390 clears the flag, and reaching 400 again
    // loads once more. A maximum of 0 means that all rows fit, which is no arrival.
    if (value < bar->maximum()) {
        m_atEnd = false;
        return;
    }
    if (bar->maximum() > 0 && !m_atEnd) {
        m_atEnd = true;
        loadMoreAtEnd();
    }
}

void MachineTableWidget::loadMoreAtEnd()
{
    // One load at a time: calls made while one is waiting or running are dropped.
    if (m_loadPending)
        return;
    m_loadPending = true;
    m_loadMoreRow->show();
    // The page is read on this thread: let the row be seen before the read holds it.
    if (layout())
        layout()->activate();
    // repaint() paints immediately, while update() would only queue a paint that may come after
    // the blocking read.
    if (m_loadMoreRow->isVisible())
        m_loadMoreRow->repaint();
    // Runs from the event loop, so no rows are inserted while the scroll bar is still sending the
    // signal that led here. Having this object as context drops the call if the widget is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_model->handleLoadMoreRows();
        // Cleared only after the load, so scroll signals caused by the new rows cannot start
        // another one in the middle.
        m_loadPending = false;
        m_loadMoreRow->hide();
    });
}

bool MachineTableWidget::isLoadMoreRowShown() const
{
    // isHidden() looks at the row's own state; isVisible() would also be false while a parent is
    // not shown.
    return !m_loadMoreRow->isHidden();
}

// ---- look ------------------------------------------------------------------------------------

void MachineTableWidget::_restyle()
{
    const PcGridPalette p = PcGridPalette::current();
    // The first arg() fills %1 to %4 in one step and the second puts the margin into %5. HexArgb
    // keeps the alpha of the header text and line colours, which plain name() would drop.
    const QString sheet =
        QStringLiteral("QTableView { background-color: %1; border: none; }"
                       "QAbstractScrollArea::corner { background-color: %1; border: none; }"
                       "QHeaderView { background-color: %2; border: none; }"
                       "QHeaderView::section { background-color: %2; color: %3; border: none;"
                       " border-bottom: 1px solid %4; padding: 0px %5px; font-weight: bold; }")
            .arg(p.body.name(), p.header.name(), p.headerText.name(QColor::HexArgb), p.line.name(QColor::HexArgb))
            .arg(kMargin);
    for (MachineTableView *view : {m_main, m_frozen}) {
        view->setStyleSheet(sheet);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, p.body);
        palette.setColor(QPalette::Text, p.text);
        view->setPalette(palette);
        // The viewport keeps a copy of the colours it was polished with: it gets the new ones.
        QPalette body = view->viewport()->palette();
        body.setColor(QPalette::Base, p.body);
        body.setColor(QPalette::Text, p.text);
        view->viewport()->setPalette(body);
        view->viewport()->update();
    }
    QPalette edge = m_frozenEdge->palette();
    edge.setColor(QPalette::Window, p.line);
    m_frozenEdge->setPalette(edge);
}

void MachineTableWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_main->horizontalHeader()->viewport()->update();
        m_frozen->horizontalHeader()->viewport()->update();
        // Titles in another language can have other widths. The cell widths measured so far are
        // kept.
        _fitColumns();
    } else if (event->type() == QEvent::FontChange) {
        // The stored widths belong to the old font and measuring can only raise them, so a smaller
        // font needs the reset first.
        m_widths.reset(m_model->columnCount());
        _measureRows(0, m_model->rowCount() - 1);
        _fitColumns();
    }
    QWidget::changeEvent(event);
}

bool MachineTableWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The spare width to spread and the overlay's height both depend on the viewport's size. The
    // event is not consumed, so the viewport still handles it.
    if (watched == m_main->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        _fitColumns();
    return QWidget::eventFilter(watched, event);
}
