#pragma once

#include <QStyledItemDelegate>

// Paints a cell of the compact table: the text centred within a margin of 8 logical pixels
// on each side (cut with an ellipsis when the column is narrower), a hairline under the row,
// and the selected rows tinted. Colours come from the current theme at paint time.
class MachineTableDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCellMargin = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
