/*
 * Draws a turning arc as a series of button icons: a looping animation supplies the angle, each
 * change paints a new pixmap, and stopping clears the icon.
 */
#include "mvvm/operations/sheet/change_ip_spinner.h"

#include "style/theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

namespace {

constexpr int kTurnMs = 1000;
constexpr int kArcDegrees = 270;

} // namespace

ChangeIpSpinner::ChangeIpSpinner(QAbstractButton *button) : QObject(button), m_button(button)
{
    button->setIconSize(QSize(kSize, kSize));
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &angle) { _paintFrame(angle.toReal()); });
}

void ChangeIpSpinner::setSpinning(bool spinning)
{
    // A repeated request must not restart a running turn, and the guarded pointer is null once the
    // button is destroyed.
    if (m_spinning == spinning || !m_button)
        return;
    m_spinning = spinning;
    if (spinning) {
        _paintFrame(0);
        m_turn->start();
    } else {
        m_turn->stop();
        m_button->setIcon(QIcon());
    }
}

void ChangeIpSpinner::_paintFrame(double angle)
{
    if (!m_button)
        return;
    const qreal ratio = m_button->devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in logical ones: at ratio 2 it holds 32 ×
    // 32 pixels for a 16 × 16 icon.
    QPixmap frame(QSize(kSize, kSize) * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::instance()->scheme().tertiary, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double inset = kStroke;
    const QRectF ring(inset, inset, kSize - 2 * inset, kSize - 2 * inset);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign turns the arc
    // clockwise: 90 degrees becomes -1440.
    painter.drawArc(ring, qRound(-angle * 16), kArcDegrees * 16);
    painter.end();
    m_button->setIcon(QIcon(frame));
}
