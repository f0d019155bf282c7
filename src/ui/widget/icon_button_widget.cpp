/*
 * Flips a state on each click and animates the icon's turn towards the angle of that state.
 * press() sets m_on at once, so the icon is exchanged at the start of the turn, while m_turn
 * follows over time and paintEvent() rotates by it. The state is separate from QAbstractButton's
 * checked flag, so isOn() is the one to ask.
 */
#include "widget/icon_button_widget.h"

#include "style/icons.h"
#include "style/theme.h"

#include <QPainter>
#include <QVariantAnimation>

IconButtonWidget::IconButtonWidget(const QString &onIcon, const QString &offIcon, std::function<void(bool)> onChanged,
                                   QWidget *parent)
    : QAbstractButton(parent), m_onIcon(onIcon), m_offIcon(offIcon), m_onChanged(std::move(onChanged))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kTurnMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_turn = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, &IconButtonWidget::press);
}

void IconButtonWidget::press()
{
    m_on = !m_on;
    m_animation->stop();
    // A press during a turn goes on from the angle reached: at 0.2 it runs back from 0.2 to 0.
    m_animation->setStartValue(m_turn);
    m_animation->setEndValue(m_on ? 0.5 : 0.0);
    m_animation->start();
    // Called after the flip, so isOn() already gives the new state inside the callback.
    if (m_onChanged)
        m_onChanged(m_on);
    emit toggledTo(m_on);
}

void IconButtonWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor color = Theme::instance()->scheme().onSecondaryContainer;
    const QPixmap icon = Icons::pixmap(m_on ? m_onIcon : m_offIcon, kIconSize, color, devicePixelRatioF());
    painter.translate(QRectF(rect()).center());
    // A turn of 0.5 is 180 degrees, about the centre because the origin was moved there first.
    painter.rotate(360.0 * m_turn);
    painter.drawPixmap(QPointF(-kIconSize / 2.0, -kIconSize / 2.0), icon);
}
