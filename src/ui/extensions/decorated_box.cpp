/*
 * Paints a rounded fill and border around a child and can mask the widget to a rounded outline.
 * The setters store their values, then repaint, rebuild the mask or both; a resize rebuilds the
 * mask too. Painting and mask both take their outline from shapePath, but painting passes a
 * rectangle pulled in for the border.
 */
#include "extensions/decorated_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

DecoratedBox::DecoratedBox(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
        setSizePolicy(child->sizePolicy());
    }
}

void DecoratedBox::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void DecoratedBox::setBorder(const QColor &color, qreal width)
{
    m_borderColor = color;
    m_borderWidth = width;
    // The layout margin keeps the child off the border; rounding up means a width of 1.5 reserves
    // 2 pixels.
    const int inset = qCeil(width);
    layout()->setContentsMargins(inset, inset, inset, inset);
    update();
}

void DecoratedBox::setCorners(const Corners &corners)
{
    m_corners = corners;
    updateMask();
    update();
}

void DecoratedBox::setClip(bool clip)
{
    m_clip = clip;
    updateMask();
}

QPainterPath DecoratedBox::shapePath(const QRectF &r) const
{
    const Corners &c = m_corners;
    QPainterPath p;
    p.moveTo(r.left() + c.topLeft, r.top());
    p.lineTo(r.right() - c.topRight, r.top());
    // Each corner arc is a quarter of a circle in a square twice the radius wide: radius 8 uses a
    // 16 x 16 square. Qt counts angles counter-clockwise from three o'clock, so -90 turns
    // clockwise, the way the outline runs.
    p.arcTo(QRectF(r.right() - 2 * c.topRight, r.top(), 2 * c.topRight, 2 * c.topRight), 90, -90);
    p.lineTo(r.right(), r.bottom() - c.bottomRight);
    p.arcTo(QRectF(r.right() - 2 * c.bottomRight, r.bottom() - 2 * c.bottomRight, 2 * c.bottomRight, 2 * c.bottomRight),
            0, -90);
    p.lineTo(r.left() + c.bottomLeft, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * c.bottomLeft, 2 * c.bottomLeft, 2 * c.bottomLeft), 270, -90);
    p.lineTo(r.left(), r.top() + c.topLeft);
    p.arcTo(QRectF(r.left(), r.top(), 2 * c.topLeft, 2 * c.topLeft), 180, -90);
    p.closeSubpath();
    return p;
}

void DecoratedBox::updateMask()
{
    if (!m_clip) {
        clearMask();
        return;
    }
    setMask(QRegion(shapePath(QRectF(rect())).toFillPolygon().toPolygon()));
}

void DecoratedBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void DecoratedBox::paintEvent(QPaintEvent *)
{
    if (!m_color.isValid() && (!m_borderColor.isValid() || m_borderWidth <= 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so without this inset half the border's width would fall
    // outside the widget.
    const qreal half = m_borderWidth / 2;
    const QPainterPath path = shapePath(QRectF(rect()).adjusted(half, half, -half, -half));
    if (m_color.isValid())
        painter.fillPath(path, m_color);
    if (m_borderColor.isValid() && m_borderWidth > 0) {
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.drawPath(path);
    }
}
