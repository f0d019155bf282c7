#include "mvvm/pc_home/widgets/pc_grid_row_header.h"

#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_palette.h"

#include <QItemSelectionModel>
#include <QPainter>

#include <algorithm>

PcGridRowHeader::PcGridRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(PcDataGrid::kRowHeight);
    setDefaultSectionSize(PcDataGrid::kRowHeight);
    setFixedWidth(PcDataGrid::kCheckColumnWidth);
    setSectionsClickable(true);
    setHighlightSections(false);
    setCursor(Qt::PointingHandCursor);
}

bool PcGridRowHeader::isRowChecked(int row) const
{
    // Rows are selected whole, so the first cell tells for the row.
    return model() && selectionModel() && selectionModel()->isSelected(model()->index(row, 0));
}

void PcGridRowHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    // Below the last row the column continues in the body colour (the style would paint
    // its own empty header area there).
    const int end = length() - offset();
    if (end < viewport()->height()) {
        QPainter painter(viewport());
        painter.fillRect(QRect(0, std::max(0, end), viewport()->width(), viewport()->height() - std::max(0, end)),
                         PcGridPalette::current().body);
    }
}

void PcGridRowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const PcGridPalette p = PcGridPalette::current();
    const bool checked = isRowChecked(logicalIndex);
    painter->fillRect(rect, checked ? p.selectedRow : p.body);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), p.line);
    PcGridPalette::paintCheck(painter, rect, checked ? Qt::Checked : Qt::Unchecked, devicePixelRatioF());
}
