/*
 * Keeps the look of a two-state button in one number, m_position, from 0 for off to 1 for on, and
 * paints track, thumb and colours from it. A press flips the state in the base class and then
 * animates the number, while a state set by code stops the animation and jumps to the end value.
 * Painting only reads the number, so whatever changes it must also ask for a repaint.
 */
#include "widget/switch_widget.h"

#include "style/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

SwitchWidget::SwitchWidget(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kSlideMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toDouble();
        update();
    });
}

void SwitchWidget::checkStateSet()
{
    // Set from outside (setChecked): show it at once, no slide.
    m_animation->stop();
    m_position = isChecked() ? 1 : 0;
    update();
}

// The base flips the state and runs toggled() handlers before it returns, so isChecked() is read
// afterwards and the slide goes to the state that holds by then.
void SwitchWidget::nextCheckState()
{
    QAbstractButton::nextCheckState();
    slideTo(isChecked());
}

void SwitchWidget::slideTo(bool on)
{
    m_animation->stop();
    // Starts where the thumb is drawn now: a press that turns the switch off at 0.4 runs from 0.4
    // to 0, without a jump.
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(on ? 1.0 : 0.0);
    m_animation->start();
}

void SwitchWidget::paintEvent(QPaintEvent *)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.38);
    const QRectF track((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const double radius = kTrackHeight / 2.0;
    const double on = m_position;

    QColor fill = s.surfaceVariant;
    if (on > 0)
        fill = QColor::fromRgbF(fill.redF() + (s.primary.redF() - fill.redF()) * on,
                                fill.greenF() + (s.primary.greenF() - fill.greenF()) * on,
                                fill.blueF() + (s.primary.blueF() - fill.blueF()) * on);
    p.setPen(on >= 1 ? Qt::NoPen : QPen(s.outline, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);

    const double thumbOff = kTrackHeight - 12;
    const double thumbOn = kTrackHeight - 6;
    // The thumb grows on its way, from 12 across when off to 18 when on (15 half way), while its
    // centre travels 44 - 2 * 12 = 20.
    const double size = thumbOff + (thumbOn - thumbOff) * on;
    const double left = track.left() + radius;
    const double right = track.right() - radius;
    const QPointF centre(left + (right - left) * on, track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(on > 0.5 ? s.onPrimary : s.outline);
    p.drawEllipse(centre, size / 2, size / 2);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(s.primary, 1));
        p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}
