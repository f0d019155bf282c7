#pragma once

#include <QTableView>

class QTimer;

// One view of the compact table (the table shows two: the scrolling one and the frozen
// overlay of its first columns). It tells a tap on a row apart from a press held on it
// (or a secondary click), so that a row opens its detail or offers its long-press action
// without the view's own selection handling getting in the way. Only the primary button
// reaches the view's selection, so a secondary click never toggles a row.
class MachineTableView final : public QTableView {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    explicit MachineTableView(QWidget *parent = nullptr);

    // A view whose first `columns` columns lie under the frozen overlay: making one of
    // their cells current must not scroll it sideways (the cell is in sight on the overlay).
    void setFrozenColumns(int columns) { m_frozenColumns = columns; }
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    void rowTapped(int row);
    void rowLongPressed(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void _cancelPress();

    QTimer *m_longPress = nullptr;
    QPoint m_pressPos;
    int m_pressRow = -1;
    int m_frozenColumns = 0;
};
