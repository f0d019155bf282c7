/*
 * Sets up one view of the machine table and handles its copying, by keyboard or through a text
 * field laid over a cell. A double-click leads to openTextField(), which remembers the cell in
 * m_textFieldIndex; losing the focus, Enter, Escape or opening another field leads to
 * closeTextField(), which clears it. Copy keys ask the parent PcDataGrid for the selected rows'
 * text first and fall back to the current cell. Scrolling to a pinned column moves the view up or
 * down only.
 */
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"

#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_cell_delegate.h"
#include "mvvm/pc_home/widgets/pc_grid_column_header.h"
#include "mvvm/pc_home/widgets/pc_grid_row_header.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

PcGridTableView::PcGridTableView(QWidget *parent) : QTableView(parent)
{
    m_columnHeader = new PcGridColumnHeader(this);
    m_rowHeader = new PcGridRowHeader(this);
    setHorizontalHeader(m_columnHeader);
    setVerticalHeader(m_rowHeader);
    setItemDelegate(new PcGridCellDelegate(this));

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::MultiSelection);
    // Fields open only through openTextField(): the model is read-only.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    setMouseTracking(true);
    // Context-menu events of the viewport reach the view itself; the position stays in
    // viewport coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_rowHeader->setContextMenuPolicy(Qt::CustomContextMenu);
}

bool PcGridTableView::isCopyable(const QModelIndex &index)
{
    return index.isValid() && index.data(PcTableDataSource::SelectableTextRole).toBool();
}

bool PcGridTableView::openTextField(const QModelIndex &index)
{
    if (!isCopyable(index))
        return false;
    // One index is remembered, so the earlier field must go before it is overwritten; otherwise
    // that field would stay open with nothing left to close it.
    closeTextField();
    m_textFieldIndex = index;
    // A persistent editor opens on this explicit call even though the edit triggers are off.
    openPersistentEditor(index);
    auto *field = qobject_cast<QLineEdit *>(indexWidget(index));
    if (!field)
        return false;
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    // The field goes when it loses the focus or Enter / Escape is pressed.
    connect(field, &QLineEdit::editingFinished, this, [this] {
        // editingFinished arrives while the field is still handling its own event, so the close
        // waits for the next turn of the event loop rather than removing the field under its own
        // handler.
        QTimer::singleShot(0, this, &PcGridTableView::closeTextField);
    });
    return true;
}

// May be called at any time, also with no field open. The persistent index becomes invalid when
// its row is removed, and then there is no editor left to close here.
void PcGridTableView::closeTextField()
{
    if (m_textFieldIndex.isValid() && isPersistentEditorOpen(m_textFieldIndex))
        closePersistentEditor(m_textFieldIndex);
    m_textFieldIndex = QPersistentModelIndex();
}

QWidget *PcGridTableView::textField() const
{
    return m_textFieldIndex.isValid() ? indexWidget(m_textFieldIndex) : nullptr;
}

void PcGridTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || !m_pinnedColumns.contains(index.column())) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *sideways = horizontalScrollBar();
    // The base class may scroll both ways. Its vertical move is wanted, so only the horizontal
    // position is saved and put back.
    const int keep = sideways->value();
    QTableView::scrollTo(index, hint);
    sideways->setValue(keep);
}

void PcGridTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && isCopyable(index) && selectionModel()) {
        // The first click of the double-click toggled the row; copying text should not.
        selectionModel()->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        openTextField(index);
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void PcGridTableView::keyPressEvent(QKeyEvent *event)
{
    // The modifiers are compared for equality, so Ctrl+Shift+C with a further modifier held does
    // not count.
    const bool copyRows = event->key() == Qt::Key_C && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->matches(QKeySequence::Copy) || copyRows) {
        // The selected miners first; without a selection, the copyable cell under the cursor.
        const auto *grid = qobject_cast<const PcDataGrid *>(parentWidget());
        // Without a PcDataGrid as direct parent the text stays empty and the current cell is
        // tried. If that is not copyable either, the clipboard keeps its content, yet the key is
        // still consumed.
        const QString selected = grid ? grid->selectionText(copyRows) : QString();
        const QModelIndex current = currentIndex();
        if (!selected.isEmpty())
            QApplication::clipboard()->setText(selected);
        else if (isCopyable(current))
            QApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
        event->accept();
        return;
    }
    // Escape is taken only while a field is remembered; otherwise the base class gets it.
    if (event->key() == Qt::Key_Escape && m_textFieldIndex.isValid()) {
        closeTextField();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

