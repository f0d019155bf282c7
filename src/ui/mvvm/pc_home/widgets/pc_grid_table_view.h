#pragma once

#include <QPersistentModelIndex>
#include <QTableView>

class PcGridColumnHeader;
class PcGridRowHeader;

// One view of the machine table (the grid shows two: the scrolling one and the frozen
// overlay). Rows are selected several at a time, whole; the check-box column is the row
// header. A double-click on a cell whose text can be copied (IP, pool) opens a read-only
// field over it with the text selected, without changing the selection; Ctrl+C copies the
// current cell's text when it can be copied.
class PcGridTableView final : public QTableView {
    Q_OBJECT
public:
    explicit PcGridTableView(QWidget *parent = nullptr);

    PcGridColumnHeader *columnHeader() const { return m_columnHeader; }
    PcGridRowHeader *rowHeader() const { return m_rowHeader; }

    // The read-only field over a copyable cell; false for other cells.
    bool openTextField(const QModelIndex &index);
    void closeTextField();
    QWidget *textField() const;

    static bool isCopyable(const QModelIndex &index);

    // Columns shown by the frozen overlay: making one of their cells current must not
    // scroll this view sideways (the cell is in sight already, on the overlay).
    void setPinnedColumns(const QList<int> &columns) { m_pinnedColumns = columns; }
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PcGridColumnHeader *m_columnHeader = nullptr;
    PcGridRowHeader *m_rowHeader = nullptr;
    QPersistentModelIndex m_textFieldIndex;
    QList<int> m_pinnedColumns;
};
