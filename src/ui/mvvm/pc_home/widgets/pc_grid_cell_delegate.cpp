/*
 * Draws the machine table's body cells directly with QPainter and supplies the field that opens
 * over a cell for copying its text. Colours are looked up again for each cell painted, so no theme
 * state is kept here. For editing, the view asks for the field, then has it filled from the
 * display text and placed over the cell.
 */
#include "mvvm/pc_home/widgets/pc_grid_cell_delegate.h"

#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_palette.h"
#include "style/app_theme.h"

#include <QLineEdit>
#include <QPainter>

void PcGridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Painted by hand: the style's item painting costs several times more and the table is
    // repainted on every page move and scan batch.
    const PcGridPalette p = PcGridPalette::current();
    const QRect r = option.rect;
    const QVariant background = index.data(Qt::BackgroundRole);
    QColor textColor = p.text;
    // A background from the model wins over the selection colour, so such a cell looks the same in
    // a selected row.
    if (background.isValid()) {
        const QColor fill = background.value<QColor>();
        painter->fillRect(r, fill);
        textColor = AppTheme::contrastOn(fill);
    } else if (option.state & QStyle::State_Selected) {
        painter->fillRect(r, p.selectedRow);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QRect textRect = r.adjusted(PcDataGrid::kCellMargin, 0, -PcDataGrid::kCellMargin, 0);
        painter->setPen(textColor);
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    }
    // Drawn last so that neither fill covers it; in a 44 px cell starting at y 0 it takes y 43.
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), p.line);
}

QWidget *PcGridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    field->setObjectName(QStringLiteral("pcGridTextField"));
    return field;
}

void PcGridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *field = qobject_cast<QLineEdit *>(editor)) {
        field->setText(index.data(Qt::DisplayRole).toString());
        // The whole text starts selected, so it can be copied at once.
        field->selectAll();
    }
}

void PcGridCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(option.rect.adjusted(2, 4, -2, -4));
}
