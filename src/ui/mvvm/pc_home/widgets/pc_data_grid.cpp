/*
 * Shows one page of rows in two table views over the same model: the main view, and a frozen one
 * on its left edge that repeats the pinned columns. The two share one selection model, and their
 * vertical positions and pinned column widths are copied across. Column widths come from texts
 * measured in the rows on screen, unless the user dragged a column: _measureVisibleRows()
 * collects, _distributeWidths() applies and _updateFrozenGeometry() refits the overlay. m_inFit
 * marks the grid's own resizing and m_headerPressed a press on a header, which is how a drag is
 * told from fitting.
 */
#include "mvvm/pc_home/widgets/pc_data_grid.h"

#include "model/custom_columns_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/pc_grid_column_header.h"
#include "mvvm/pc_home/widgets/pc_grid_copy.h"
#include "mvvm/pc_home/widgets/pc_grid_header_check_box.h"
#include "mvvm/pc_home/widgets/pc_grid_palette.h"
#include "mvvm/pc_home/widgets/pc_grid_row_header.h"
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"
#include "style/theme.h"
#include "widget/shortcut_list.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Col = PcTableDataSource::Column;

// The columns that stay in place when the table scrolls sideways (with the check-box
// column and the hidden id column).
bool isFrozenColumn(int column)
{
    // Has to name the same columns as the setPinnedColumns() call in _build(). Id is kept hidden,
    // so it adds no width.
    return column == Col::Id || column == Col::Ip || column == Col::Ghsavg;
}

// Rows measured when the view has no height yet (not shown): about a screen's worth.
constexpr int kUnshownMeasureRows = 25;

} // namespace

PcDataGrid::PcDataGrid(QWidget *parent) : QWidget(parent)
{
    // The lists are sized before _build(), since the signals and events hooked up there lead to
    // code that indexes them by column.
    m_visible = QList<bool>(Col::ColumnCount, true);
    m_visible[Col::Id] = false;
    m_contentWidth = QList<int>(Col::ColumnCount, 0);
    _build();
    connect(Theme::instance(), &Theme::changed, this, &PcDataGrid::_restyle);
}

PcDataGrid::~PcDataGrid()
{
    // The views are deleted after this object's members: their last signals (a scroll bar
    // reset while they are hidden and torn down) must not reach slots reading those members.
    for (PcGridTableView *view : {m_main, m_frozen}) {
        // These are the parts of a view that _build() and _wire() connect to this grid; a new
        // connection there needs its sender added here.
        for (QObject *sender : {static_cast<QObject *>(view), static_cast<QObject *>(view->columnHeader()),
                                static_cast<QObject *>(view->rowHeader()),
                                static_cast<QObject *>(view->horizontalScrollBar()),
                                static_cast<QObject *>(view->verticalScrollBar())})
            disconnect(sender, nullptr, this, nullptr);
    }
    disconnect(m_headerCheck, nullptr, this, nullptr);
    if (m_main)
        m_main->viewport()->removeEventFilter(this);
    for (PcGridTableView *view : {m_main, m_frozen})
        view->columnHeader()->viewport()->removeEventFilter(this);
}

// Creates the two views, the header check box and the edge line, then connects them. _restyle()
// comes last because it colours all of these.
void PcDataGrid::_build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_main = new PcGridTableView(this);
    m_main->setObjectName(QStringLiteral("pcGridMain"));
    layout->addWidget(m_main);

    // The frozen columns: a second view over the same rows lying on the left edge of the
    // main one. It never scrolls sideways and follows the main view up and down.
    m_frozen = new PcGridTableView(this);
    m_frozen->setObjectName(QStringLiteral("pcGridFrozen"));
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->raise();
    m_main->setPinnedColumns({Col::Id, Col::Ip, Col::Ghsavg});

    // A child of the frozen view, so it lies over the corner above the row headers and moves with
    // that view.
    m_headerCheck = new PcGridHeaderCheckBox(m_frozen);
    m_headerCheck->setGeometry(0, 0, kCheckColumnWidth, PcGridColumnHeader::kHeight);
    // A right click on the box opens no menu and is not handed on to the view below it.
    m_headerCheck->setContextMenuPolicy(Qt::PreventContextMenu);
    ShortcutList::bindToolTip(m_headerCheck, QStringLiteral("全选本页"), ShortcutList::Action::SelectPage);
    connect(m_headerCheck, &PcGridHeaderCheckBox::toggled, this, &PcDataGrid::setPageChecked);

    m_frozenEdge = new QWidget(this);
    // The line lies over the main view, so clicks on it have to go through to the table.
    m_frozenEdge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frozenEdge->setAutoFillBackground(true);
    m_frozenEdge->hide();

    // The two scroll bars drive each other, so the wheel works over either view. The loop ends
    // because setValue() emits valueChanged just when the value differs.
    connect(m_main->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_main->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_main->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Rows scrolled into sight may need wider columns; widths only grow within a page.
        if (!m_inFit)
            _measureVisibleRows();
    });
    connect(m_main->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PcDataGrid::_updateFrozenGeometry);

    _wire(m_main);
    _wire(m_frozen);
    m_main->viewport()->installEventFilter(this);
    _restyle();
}

// Gives both views the same handlers, so a header click, a column drag or a context menu works
// alike over pinned and other columns. The view is captured where the handler has to know which
// one sent the signal.
void PcDataGrid::_wire(PcGridTableView *view)
{
    connect(view->columnHeader(), &QHeaderView::sectionClicked, this, &PcDataGrid::_onHeaderClicked);
    connect(view->columnHeader(), &QHeaderView::sectionResized, this,
            [this, view](int section, int, int size) { _onSectionResized(view, section, size); });
    // A press on the header tells a drag of a column's edge from the grid's own fitting.
    view->columnHeader()->viewport()->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { _onContextMenu(view, pos); });
    connect(view->rowHeader(), &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { _onRowHeaderContextMenu(view, pos); });
}

// ---- model and selection -----------------------------------------------------------

void PcDataGrid::setDataSource(PcTableDataSource *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // The member is set before setSelectionModel() is called below, which compares the selection's
    // model with it.
    m_model = model;
    m_main->setModel(model);
    m_frozen->setModel(model);
    if (!model)
        return;
    // Each view made its own selection model in setModel(), so they have to be joined again for
    // every new model. A selection handed in earlier wins if it belongs to this model; otherwise
    // both views use the main one's.
    QItemSelectionModel *selection = m_externalSelection && m_externalSelection->model() == model
                                         ? m_externalSelection.data()
                                         : m_main->selectionModel();
    setSelectionModel(selection);
    connect(model, &QAbstractItemModel::modelReset, this, &PcDataGrid::_onModelReset);
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        // Sorting brings other rows into sight; the widths found so far stay.
        m_measuredFirst = m_measuredLast = -1;
        _measureVisibleRows();
        _updateHeaderCheck();
    });
    // A changed title may need another width, while the measured cell texts stay valid.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { _fitColumns(false); });
    // Visibility goes first, as the fitting in _onModelReset() skips hidden columns.
    _applyVisibility();
    _onModelReset();
}

// May be called before or after setDataSource(). A selection for another model is just remembered,
// because a view refuses a selection model that does not belong to its own model.
void PcDataGrid::setSelectionModel(QItemSelectionModel *selection)
{
    if (!selection)
        return;
    m_externalSelection = selection;
    if (!m_model || selection->model() != m_model)
        return; // applied when the data source arrives
    // Dropping the old connections first also keeps a repeated call with the same selection from
    // connecting the slot twice.
    if (QItemSelectionModel *old = m_main->selectionModel())
        disconnect(old, nullptr, this, nullptr);
    m_main->setSelectionModel(selection);
    m_frozen->setSelectionModel(selection);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &PcDataGrid::_onSelectionChanged);
    _onSelectionChanged();
}

QItemSelectionModel *PcDataGrid::selectionModel() const
{
    return m_main->selectionModel();
}

void PcDataGrid::setPageChecked(bool checked)
{
    QItemSelectionModel *selection = selectionModel();
    if (!m_model || !selection || m_model->rowCount() == 0)
        return;
    // The page is selected as one range, so 200 rows make one change of the selection and not 200.
    // Rows selected outside this range are left as they are.
    const QItemSelection page(m_model->index(0, 0), m_model->index(m_model->rowCount() - 1, Col::ColumnCount - 1));
    selection->select(page, checked ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

Qt::CheckState PcDataGrid::headerCheckState() const
{
    QItemSelectionModel *selection = selectionModel();
    const int rows = m_model ? m_model->rowCount() : 0;
    if (!selection || rows == 0)
        return Qt::Unchecked;
    int checked = 0;
    for (int row = 0; row < rows; ++row) {
        // A row counts as checked by its cell in column 0, which setPageChecked() includes in its
        // range. With 200 rows, 3 checked give the partial state and 200 the checked one.
        if (selection->isSelected(m_model->index(row, 0)))
            ++checked;
    }
    if (checked == 0)
        return Qt::Unchecked;
    return checked == rows ? Qt::Checked : Qt::PartiallyChecked;
}

void PcDataGrid::_onSelectionChanged()
{
    _updateHeaderCheck();
    m_main->rowHeader()->viewport()->update();
    m_frozen->rowHeader()->viewport()->update();
}

void PcDataGrid::_updateHeaderCheck()
{
    m_headerCheck->setState(headerCheckState());
}

// Also called directly by setDataSource() for the first page. Open text fields are closed because
// the rows they belonged to are gone, and the widths are measured from scratch for the same
// reason.
void PcDataGrid::_onModelReset()
{
    m_main->closeTextField();
    m_frozen->closeTextField();
    _updateSortIndicator();
    _fitColumns(true);
    _updateHeaderCheck();
}

// ---- columns -----------------------------------------------------------------------

void PcDataGrid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= Col::ColumnCount)
        return;
    // Whatever is asked for, Id stays hidden while Ip and Status stay shown; applyCustomColumns()
    // keeps the same rule.
    if (column == Col::Id)
        visible = false;
    else if (column == Col::Ip || column == Col::Status)
        visible = true;
    if (m_visible[column] == visible)
        return;
    m_visible[column] = visible;
    _applyVisibility();
    _fitColumns(false);
}

bool PcDataGrid::isColumnVisible(int column) const
{
    return column >= 0 && column < Col::ColumnCount && m_visible[column];
}

// Without asTable the result is the addresses of the selected rows; with it, those rows with the
// columns now shown. There is no text without a model.
QString PcDataGrid::selectionText(bool asTable) const
{
    if (!m_model)
        return {};
    const QList<int> rows = PcGridCopy::selectedRows(selectionModel());
    if (!asTable)
        return PcGridCopy::addresses(m_model, rows);
    // The shown columns in the order the operator sees them.
    QList<int> columns;
    const QHeaderView *header = m_main->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column != Col::Id && isColumnVisible(column))
            columns << column;
    }
    return PcGridCopy::table(m_model, rows, columns);
}

void PcDataGrid::applyCustomColumns(const CustomColumnsModel &columns)
{
    // The flags are filled in directly and applied once at the end, so the columns are not fitted
    // again for each one as they would be through setColumnVisible().
    for (int c = 0; c < Col::ColumnCount; ++c)
        m_visible[c] = columns.isColumnShown(PcTableDataSource::columnName(c));
    m_visible[Col::Id] = false;
    m_visible[Col::Ip] = true;
    m_visible[Col::Status] = true;
    _applyVisibility();
    _fitColumns(false);
}

void PcDataGrid::_applyVisibility()
{
    // Without a model the views have no columns to hide; the flags wait until setDataSource()
    // calls this again.
    if (!m_model)
        return;
    for (int c = 0; c < Col::ColumnCount; ++c) {
        m_main->setColumnHidden(c, !m_visible[c]);
        // The frozen view shows a column just when it is both visible and pinned.
        m_frozen->setColumnHidden(c, !(m_visible[c] && isFrozenColumn(c)));
    }
}

// Pass true when the earlier measurements no longer hold, as for new rows or another font, and
// false when just titles or visibility changed. Widths are distributed even if the measuring found
// nothing wider.
void PcDataGrid::_fitColumns(bool resetMeasure)
{
    if (resetMeasure) {
        std::fill(m_contentWidth.begin(), m_contentWidth.end(), 0);
        m_measuredFirst = m_measuredLast = -1;
    }
    _measureVisibleRows();
    _distributeWidths();
}

void PcDataGrid::_measureVisibleRows()
{
    // Only the rows on screen are measured: fitting every row of a 200-row page would cost
    // more than the whole page load. Rows scrolled into sight later widen their columns.
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows == 0)
        return;
    // rowAt() returns -1 where there is no row, so the top falls back to row 0.
    const int top = std::max(0, m_main->rowAt(0));
    const int visibleHeight = m_main->isVisible() ? m_main->viewport()->height() : 0;
    const int bottom = visibleHeight > 0 ? m_main->rowAt(visibleHeight - 1) : -1;
    // The bottom is -1 when the rows end above the lower edge or the view is not shown, and is
    // then estimated. For 200 rows in a view not yet shown, top 0 gives rows 0 to 25; a page of 10
    // rows stops at row 9.
    const int last = bottom >= 0 ? bottom
                                 : std::min(rows - 1, top + (visibleHeight > 0 ? visibleHeight / kRowHeight + 1
                                                                               : kUnshownMeasureRows));
    // A first row of -1 means that nothing has been measured. Scrolling within the range already
    // noted ends here, without reading the model.
    if (top >= m_measuredFirst && last <= m_measuredLast && m_measuredFirst >= 0)
        return;
    const QFontMetrics metrics(m_main->font());
    bool widened = false;
    for (int c = 0; c < Col::ColumnCount; ++c) {
        if (!m_visible[c])
            continue;
        int widest = m_contentWidth[c];
        for (int r = top; r <= last; ++r) {
            // Rows in the range noted so far are not read again; their widest text is already in
            // m_contentWidth.
            if (r >= m_measuredFirst && r <= m_measuredLast)
                continue;
            const QString text = m_model->data(m_model->index(r, c), Qt::DisplayRole).toString();
            if (!text.isEmpty())
                widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        if (widest > m_contentWidth[c]) {
            m_contentWidth[c] = widest;
            widened = true;
        }
    }
    m_measuredFirst = m_measuredFirst < 0 ? top : std::min(m_measuredFirst, top);
    m_measuredLast = std::max(m_measuredLast, last);
    // While _distributeWidths() is setting sizes, a wider text is just recorded, so that function
    // is not entered a second time from within itself.
    if (widened && !m_inFit)
        _distributeWidths();
}

// Works in three steps: the width each column needs, a share of any spare room, then the resizing
// of the main header. The frozen view gets its widths through sectionResized and _mirrorSection().
void PcDataGrid::_distributeWidths()
{
    if (!m_model)
        return;
    QList<int> widths(Col::ColumnCount, 0);
    int total = 0;
    int shown = 0; // visible columns that fit their texts (the others keep a dragged width)
    for (int c = 0; c < Col::ColumnCount; ++c) {
        if (!m_visible[c])
            continue;
        // A dragged width overrides title, content and minimum, and the column takes no share of
        // the spare room. It still counts in the total.
        if (m_userWidth.contains(c)) {
            widths[c] = m_userWidth.value(c);
            total += widths[c];
            continue;
        }
        // The text gets a margin on both sides and 2 pixels more. With nothing measured this is 0,
        // which leaves the column's minimum and its title to decide.
        const int content = m_contentWidth[c] > 0 ? m_contentWidth[c] + 2 * kCellMargin + 2 : 0;
        widths[c] = std::max({PcTableDataSource::minimumWidth(c), m_main->columnHeader()->titleWidth(c), content});
        total += widths[c];
        ++shown;
    }
    // A table narrower than its place spreads the rest over its columns, so that it ends at
    // the right edge instead of leaving an empty band.
    const int available = m_main->viewport()->width();
    // Before the view is shown its width is not the final one, so nothing is spread; the Show
    // event brings the grid back here.
    if (shown > 0 && total < available && m_main->isVisible()) {
        const int extra = available - total;
        int given = 0;
        int index = 0;
        for (int c = 0; c < Col::ColumnCount; ++c) {
            if (!m_visible[c] || m_userWidth.contains(c))
                continue;
            // The last fitted column takes what the division leaves over: 100 spare pixels over
            // three columns give 33, 33 and 34.
            const int share = ++index == shown ? extra - given : extra / shown;
            widths[c] += share;
            given += share;
        }
    }
    // From here to the reset below, the handlers for scrolling, section resizing and viewport
    // events take the changes as the grid's own.
    m_inFit = true;
    QHeaderView *header = m_main->horizontalHeader();
    for (int c = 0; c < Col::ColumnCount; ++c) {
        if (m_visible[c] && header->sectionSize(c) != widths[c])
            header->resizeSection(c, widths[c]);
    }
    m_inFit = false;
    // Needed even if no section was resized, because a pinned column may have been shown or
    // hidden.
    _updateFrozenGeometry();
}

void PcDataGrid::_onSectionResized(PcGridTableView *view, int section, int size)
{
    // A width is kept as the user's just when a header is pressed and the grid is not fitting; a
    // size of 0, as when a column is hidden, does not count. The comparison with the stored width
    // stops a second signal: a drag in one view is mirrored to the other, whose header reports the
    // same size again.
    if (m_headerPressed && !m_inFit && size > 0 && section >= 0 && section < Col::ColumnCount && m_visible[section] &&
        m_userWidth.value(section) != size) {
        m_userWidth[section] = size;
        emit userColumnWidthsChanged();
    }
    _mirrorSection(view, section, size);
}

// Keyed by column name rather than number, the form that setUserColumnWidths() takes.
QMap<QString, int> PcDataGrid::userColumnWidths() const
{
    QMap<QString, int> widths;
    for (auto it = m_userWidth.cbegin(); it != m_userWidth.cend(); ++it)
        widths.insert(PcTableDataSource::columnName(it.key()), it.value());
    return widths;
}

void PcDataGrid::setUserColumnWidths(const QMap<QString, int> &widths)
{
    // The new map replaces all earlier dragged widths, so a column missing from it goes back to
    // fitting its texts.
    m_userWidth.clear();
    const int least = m_main->horizontalHeader()->minimumSectionSize();
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        const int column = PcTableDataSource::columnOf(it.key());
        // Leaves out Id, anything that sorts before it and widths below the header's minimum
        // section size.
        if (column > Col::Id && it.value() >= least)
            m_userWidth.insert(column, it.value());
    }
    // Without a model this returns at once, and the widths are applied when setDataSource() fits
    // the columns. The signal for user widths is not emitted, since the resizing runs under
    // m_inFit.
    _distributeWidths();
}

void PcDataGrid::_mirrorSection(PcGridTableView *from, int section, int size)
{
    if (!isFrozenColumn(section))
        return;
    PcGridTableView *to = from == m_main ? m_frozen : m_main;
    // Resizing makes the other header report back to this function, where the sizes are then equal
    // and the exchange ends.
    if (to->horizontalHeader()->sectionSize(section) != size && m_visible[section])
        to->horizontalHeader()->resizeSection(section, size);
    _updateFrozenGeometry();
}

void PcDataGrid::_updateFrozenGeometry()
{
    // The overlay is as wide as the row header plus the shown pinned columns: 40 + 120 + 90 gives
    // 250.
    int width = m_main->verticalHeader()->width();
    for (int c = 0; c < Col::ColumnCount; ++c) {
        if (m_visible[c] && isFrozenColumn(c))
            width += m_main->horizontalHeader()->sectionSize(c);
    }
    const int frame = m_main->frameWidth();
    // Header plus viewport leaves out the horizontal scroll bar, so the overlay does not cover it.
    const int height = m_main->horizontalHeader()->height() + m_main->viewport()->height();
    m_frozen->setGeometry(m_main->x() + frame, m_main->y() + frame, width, height);
    m_headerCheck->setGeometry(0, 0, m_frozen->verticalHeader()->width(), m_frozen->horizontalHeader()->height());
    m_headerCheck->raise();
    // A line marks the edge of the frozen columns once other columns slide under them.
    const bool scrolled = m_main->horizontalScrollBar()->value() > 0;
    // QRect::right() is the last column of pixels inside the rectangle, so the line starts one
    // further on.
    m_frozenEdge->setGeometry(m_frozen->geometry().right() + 1, m_frozen->y(), 2, height);
    m_frozenEdge->setVisible(scrolled);
    if (scrolled)
        m_frozenEdge->raise();
}

// ---- sorting -----------------------------------------------------------------------

void PcDataGrid::_onHeaderClicked(int section)
{
    if (!m_model || !PcTableDataSource::isSortable(section))
        return;
    // The first click on a column sorts it ascending, the second descending and the third
    // ascending again. Another column starts with ascending.
    const bool again = m_model->sortColumn() == section && m_model->sortOrder() == Qt::AscendingOrder;
    m_model->sort(section, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    _updateSortIndicator();
}

void PcDataGrid::_updateSortIndicator()
{
    // The headers draw the arrow from the model's sort state; they only need a repaint.
    m_main->horizontalHeader()->viewport()->update();
    m_frozen->horizontalHeader()->viewport()->update();
}

// ---- context menu ------------------------------------------------------------------

void PcDataGrid::_onContextMenu(PcGridTableView *view, const QPoint &viewportPos)
{
    // A click below the last row or beside the columns has no index and opens no menu.
    const QModelIndex index = view->indexAt(viewportPos);
    if (!index.isValid())
        return;
    emit contextMenuRequested(view->viewport()->mapToGlobal(viewportPos), index.row());
}

void PcDataGrid::_onRowHeaderContextMenu(PcGridTableView *view, const QPoint &pos)
{
    // The check-box column is the view's vertical header, so the row is looked up there and the
    // position is mapped from the header's viewport.
    const int row = view->verticalHeader()->logicalIndexAt(pos);
    if (row < 0)
        return;
    emit contextMenuRequested(view->verticalHeader()->viewport()->mapToGlobal(pos), row);
}

// ---- look --------------------------------------------------------------------------

void PcDataGrid::_restyle()
{
    // The palette is read again on each call, so this serves both the first build and every theme
    // change.
    const PcGridPalette p = PcGridPalette::current();
    for (PcGridTableView *view : {m_main, m_frozen}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, p.body);
        palette.setColor(QPalette::Text, p.text);
        view->setPalette(palette);
        // The style sheet's polish gave the viewport a copy of the view's colours of that
        // moment: without its own, the body would keep the theme of the first show.
        QPalette body = view->viewport()->palette();
        body.setColor(QPalette::Base, p.body);
        body.setColor(QPalette::Text, p.text);
        view->viewport()->setPalette(body);
        view->viewport()->update();
        view->horizontalHeader()->viewport()->update();
        view->verticalHeader()->viewport()->update();
    }
    QPalette edge = m_frozenEdge->palette();
    // The edge line has no paint code: it fills its background, which takes the Window colour.
    edge.setColor(QPalette::Window, p.line);
    m_frozenEdge->setPalette(edge);
    m_headerCheck->update();
}

void PcDataGrid::changeEvent(QEvent *event)
{
    // The widths were measured with the old font, so they are dropped and the rows on screen are
    // measured again.
    if (event->type() == QEvent::FontChange)
        _fitColumns(true);
    QWidget::changeEvent(event);
}

// Watches without consuming: the events go on to the headers and the viewport as usual.
bool PcDataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main->columnHeader()->viewport() || watched == m_frozen->columnHeader()->viewport()) {
        // The second press of a double click arrives as MouseButtonDblClick, so it has to set the
        // flag as well.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_headerPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_headerPressed = false;
        return QWidget::eventFilter(watched, event);
    }
    // A new height can bring more rows into sight and a new width changes the spare room, so both
    // steps run.
    if (watched == m_main->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // Resizing columns can make a scroll bar appear or vanish, which resizes the viewport
        // during a fit; without this check the fit would start itself again.
        if (!m_inFit) {
            _measureVisibleRows();
            _distributeWidths();
        }
    }
    return QWidget::eventFilter(watched, event);
}
