/*
 * Turns mouse events into tap and long-press signals while left-button events still reach
 * QTableView for its selection. A press remembers its row and starts a one-shot timer; the timer
 * firing or the pointer moving too far clears that row, and a release counts as a tap only if the
 * row is still set and the timer still runs.
 */
#include "mvvm/home/widgets/machine_table_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

MachineTableView::MachineTableView(QWidget *parent) : QTableView(parent)
{
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        const int row = m_pressRow;
        // The press is used up: its release is no tap.
        m_pressRow = -1;
        if (row >= 0)
            emit rowLongPressed(row);
    });
}

void MachineTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.isValid() && index.column() < m_frozenColumns) {
        // The base class may scroll both ways; only the vertical part is kept.
        const int sideways = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    QTableView::scrollTo(index, hint);
}

void MachineTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // -1 means no press is pending, so a press below the last row starts no timer and ends in no
    // tap.
    m_pressRow = index.isValid() ? index.row() : -1;
    m_pressPos = event->position().toPoint();
    if (m_pressRow >= 0)
        m_longPress->start();
    QTableView::mousePressEvent(event);
}

void MachineTableView::mouseMoveEvent(QMouseEvent *event)
{
    // Jitter below the platform's drag distance is tolerated; from there on the press is a drag
    // and gives neither signal.
    if (m_pressRow >= 0 &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        _cancelPress();
    QTableView::mouseMoveEvent(event);
}

void MachineTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Row and timer state must be read before _cancelPress(), which wipes both.
    const int row = m_pressRow;
    const bool held = !m_longPress->isActive();
    _cancelPress();
    QTableView::mouseReleaseEvent(event);
    if (row >= 0 && !held && indexAt(event->position().toPoint()).row() == row)
        emit rowTapped(row);
}

void MachineTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // In selection mode a quick second tap toggles the row again; otherwise it is no
    // second tap (that would open the row twice) and never an edit request.
    if (selectionMode() != NoSelection)
        mousePressEvent(event);
    else
        event->accept();
}

void MachineTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    event->accept();
    if (index.isValid())
        emit rowLongPressed(index.row());
}

void MachineTableView::_cancelPress()
{
    m_longPress->stop();
    m_pressRow = -1;
}
