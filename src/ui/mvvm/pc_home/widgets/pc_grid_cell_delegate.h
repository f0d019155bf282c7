#pragma once

#include <QStyledItemDelegate>

// Paints a body cell of the machine table: the row's selection colour (or the cell's own
// background, such as the orange IP cell of an abnormal miner), the text centred with a
// margin of 8 and cut with an ellipsis, and a horizontal line under the row. Cells whose
// text can be copied get a read-only field as their editor.
class PcGridCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The field is read-only: nothing goes back to the model.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
