/*
 * Draws the three-state header check box and turns clicks and keys into a request. User input does
 * not change the state shown: it only emits toggled, and the box looks different once setState is
 * called with the new state.
 */
#include "mvvm/pc_home/widgets/pc_grid_header_check_box.h"

#include "mvvm/pc_home/widgets/pc_grid_palette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PcGridHeaderCheckBox::PcGridHeaderCheckBox(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the box, but clicking it does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("select page"));
}

void PcGridHeaderCheckBox::setState(Qt::CheckState state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void PcGridHeaderCheckBox::_toggle()
{
    // From partly checked the click completes the page, as most tables do.
    emit toggled(m_state != Qt::Checked);
}

void PcGridHeaderCheckBox::paintEvent(QPaintEvent *)
{
    const PcGridPalette p = PcGridPalette::current();
    QPainter painter(this);
    painter.fillRect(rect(), p.header);
    painter.fillRect(QRect(0, height() - 1, width(), 1), p.line);
    PcGridPalette::paintCheck(&painter, rect(), m_state, devicePixelRatioF());
}

void PcGridHeaderCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the box before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _toggle();
    QWidget::mouseReleaseEvent(event);
}

void PcGridHeaderCheckBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        _toggle();
        // Skipping the base class leaves the event accepted, so the key does not go on to the
        // parent.
        return;
    }
    QWidget::keyPressEvent(event);
}
