/*
 * Draws a cell straight with the painter instead of through the style, and gives its natural size
 * with the same side margins that painting takes off.
 */
#include "mvvm/home/widgets/machine_table_delegate.h"

#include "mvvm/pc_home/widgets/pc_grid_palette.h"

#include <QPainter>

void MachineTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PcGridPalette colors = PcGridPalette::current();
    // The painter is shared with the cells drawn next, so the pen and font set here must not leak
    // out.
    painter->save();
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, colors.selectedRow);
    painter->setPen(colors.line);
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    // The bottom pixel row is left out because the line is drawn there.
    const QRect textArea = cell.adjusted(kCellMargin, 0, -kCellMargin, -1);
    const QString text =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textArea.width());
    painter->setFont(option.font);
    painter->setPen(colors.text);
    painter->drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

QSize MachineTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {width + 2 * kCellMargin, option.fontMetrics.height()};
}
