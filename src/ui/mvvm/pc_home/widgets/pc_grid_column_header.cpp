/*
 * Paints the column titles, the sort arrow and the strip beyond the last section, and measures the
 * width a title needs. The sort column and order are read from the model at each paint, so a
 * change of sorting shows after a plain repaint. Measuring and painting share the bold font, the
 * cell margin and the arrow space; change them together or titles get cut.
 */
#include "mvvm/pc_home/widgets/pc_grid_column_header.h"

#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QFont titleFont(const QFont &base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

} // namespace

PcGridColumnHeader::PcGridColumnHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A standalone QHeaderView is not clickable by default and would not emit sectionClicked.
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setStretchLastSection(false);
    setMinimumSectionSize(40);
    setDefaultAlignment(Qt::AlignCenter);
    setFixedHeight(kHeight);
    // A secondary click on the header does nothing, here or in the table behind it.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

int PcGridColumnHeader::titleWidth(int logicalIndex) const
{
    if (!model())
        return 0;
    const QString title = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const int arrow = PcTableDataSource::isSortable(logicalIndex) ? kArrowSpace : 0;
    // The arrow space is reserved even while the column is unsorted, so sorting does not cut the
    // title. A 60 px title needs 60 + 16 + 16 + 2 = 94 px in a sortable column and 78 px in
    // another.
    return QFontMetrics(titleFont(font())).horizontalAdvance(title) + 2 * PcDataGrid::kCellMargin + arrow + 2;
}

void PcGridColumnHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    // Right of the last section the header colour goes on (the style would paint its own
    // empty header area there).
    const int end = std::max(0, length() - offset());
    // Sections 900 px long in total, scrolled by 100, end at 800; a 1000 px viewport then has 200
    // px left to fill.
    if (end < viewport()->width()) {
        QPainter painter(viewport());
        const PcGridPalette p = PcGridPalette::current();
        const QRect rest(end, 0, viewport()->width() - end, viewport()->height());
        painter.fillRect(rest, p.header);
        painter.fillRect(QRect(rest.left(), rest.bottom(), rest.width(), 1), p.line);
    }
}

void PcGridColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    const PcGridPalette p = PcGridPalette::current();
    // The same painter draws the next section, so the font, pen and antialiasing set below must
    // not leak out.
    painter->save();
    painter->fillRect(rect, p.header);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), p.line);

    const auto *source = qobject_cast<const PcTableDataSource *>(model());
    // With a model of another class the cast gives null and no arrow is drawn.
    const bool sorted = source && source->sortColumn() == logicalIndex;
    QRect textRect = rect.adjusted(PcDataGrid::kCellMargin, 0, -PcDataGrid::kCellMargin, 0);
    if (sorted)
        textRect.adjust(0, 0, -kArrowSpace, 0);
    const QFont font = titleFont(this->font());
    painter->setFont(font);
    painter->setPen(p.headerText);
    const QString title = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(title, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignCenter, shown);

    if (sorted) {
        // A small triangle right after the title, pointing up for ascending.
        const int textRight = textRect.center().x() + metrics.horizontalAdvance(shown) / 2;
        // The arrow spans 6 to 14 px past the title, which fits in the 16 px taken off the text
        // rectangle.
        const QPointF c(textRight + 10, rect.center().y());
        const bool up = source->sortOrder() == Qt::AscendingOrder;
        QPainterPath arrow;
        arrow.moveTo(c.x() - 4, c.y() + (up ? 2 : -2));
        arrow.lineTo(c.x() + 4, c.y() + (up ? 2 : -2));
        arrow.lineTo(c.x(), c.y() + (up ? -3 : 3));
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, p.headerText);
    }
    painter->restore();
}
