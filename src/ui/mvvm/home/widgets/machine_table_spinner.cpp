/*
 * A timer advances an angle and requests a repaint, and painting draws a three-quarter arc turned
 * by that angle. The show and hide events start and stop the timer, so a hidden spinner costs no
 * wake-ups.
 */
#include "mvvm/home/widgets/machine_table_spinner.h"

#include "style/theme.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int kFrameMs = 30;
// At 12 degrees every 30 ms a full turn takes 30 frames, about 0.9 seconds.
constexpr int kStepDegrees = 12;

} // namespace

MachineTableSpinner::MachineTableSpinner(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 348 back to 0. Painting negates the angle, so a growing value turns the arc
        // clockwise.
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void MachineTableSpinner::paintEvent(QPaintEvent *)
{
    const AppColorScheme &scheme = Theme::instance()->scheme();
    QPainter painter(this);
    painter.fillRect(rect(), scheme.surface);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(width() / 2.0 - kArcSize / 2.0, height() / 2.0 - kArcSize / 2.0, kArcSize, kArcSize);
    // The light theme's primary is too pale to be seen on its surface.
    const QColor arc = scheme.dark ? scheme.primary : scheme.onSurfaceVariant;
    painter.setPen(QPen(arc, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void MachineTableSpinner::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void MachineTableSpinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
