/*
 * Paints a flat round button whose highlight is one number, m_overlay, moved by a single
 * animation. Hover and press changes only choose a target for animateOverlay(): 0 idle, 0.5
 * hovered, 1 pressed. Each animation step stores the value and repaints, and paintEvent() turns it
 * into alpha.
 */
#include "widget/circular_elevated_button.h"

#include "style/icons.h"

#include <QPainter>
#include <QVariantAnimation>

CircularElevatedButton::CircularElevatedButton(QWidget *parent)
    : QAbstractButton(parent), m_iconName(QString::fromLatin1(Icons::kClose))
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kStateAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_overlay = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animateOverlay(1.0); });
    connect(this, &QAbstractButton::released, this, [this] { animateOverlay(m_hovered ? 0.5 : 0.0); });
}

void CircularElevatedButton::setIconName(const QString &name)
{
    m_iconName = name;
    update();
}

void CircularElevatedButton::animateOverlay(qreal to)
{
    // Starting from the present value keeps the fade from jumping when a new target arrives
    // halfway. The stop comes first because start() does nothing on a running animation.
    m_animation->stop();
    m_animation->setStartValue(m_overlay);
    m_animation->setEndValue(to);
    m_animation->start();
}

void CircularElevatedButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    if (!isDown())
        animateOverlay(0.5);
    QAbstractButton::enterEvent(event);
}

void CircularElevatedButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    // While the button is down only the flag changes; the released handler reads it to choose
    // between 0.5 and 0.
    if (!isDown())
        animateOverlay(0.0);
    QAbstractButton::leaveEvent(event);
}

bool CircularElevatedButton::hitButton(const QPoint &pos) const
{
    // With centre (20, 20) and radius 20, point (6, 6) gives 196 + 196 = 392 and hits, while (5,
    // 5) gives 450, above 400, and misses.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= (kSize / 2.0) * (kSize / 2.0);
}

void CircularElevatedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF circle(0, 0, kSize, kSize);
    painter.setBrush(QColor::fromRgba(kFill));
    painter.drawEllipse(circle);
    if (m_overlay > 0) {
        QColor overlay = QColor::fromRgba(kOverlay);
        // Pressed gives 10 % alpha, hovered 5 %.
        overlay.setAlphaF(float(0.10 * m_overlay));
        painter.setBrush(overlay);
        painter.drawEllipse(circle);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0x20, 0x21, 0x25, 90), 2));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    const QColor ink = isEnabled() ? QColor(Qt::black) : QColor(0, 0, 0, 97);
    const QPixmap icon = Icons::pixmap(m_iconName, kIconSize, ink, devicePixelRatioF());
    const qreal offset = (kSize - kIconSize) / 2.0;
    painter.drawPixmap(QPointF(offset, offset), icon);
}
