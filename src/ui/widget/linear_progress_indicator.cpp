/*
 * Sweeps a segment over a track with an endless animation that is started by the show event and
 * stopped by the hide event. Each tick goes through setPhase(), and paintEvent() places the
 * segment from m_phase and the width. A theme change needs only a repaint, as the colours are read
 * while painting.
 */
#include "widget/linear_progress_indicator.h"

#include "style/theme.h"

#include <QPainter>
#include <QVariantAnimation>

LinearProgressIndicator::LinearProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kSweepMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPhase(value.toReal()); });
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void LinearProgressIndicator::setPhase(qreal phase)
{
    // While the animation runs, its next tick overwrites a value set from outside.
    m_phase = phase;
    update();
}

bool LinearProgressIndicator::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void LinearProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void LinearProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}

void LinearProgressIndicator::paintEvent(QPaintEvent *)
{
    // Tertiary: the light theme's primary would hardly show on the page.
    const QColor bar = Theme::instance()->scheme().tertiary;
    QColor track = bar;
    track.setAlphaF(0.24);
    QPainter p(this);
    p.fillRect(rect(), track);
    // The segment, 40 % of the width, enters at the left and leaves at the right.
    const qreal segment = width() * 0.4;
    // At width 100 the segment is 40 wide: phase 0 puts it at -40, 0.3 at 2 and 1 at 100, so the
    // jump back at the end of a loop is out of sight.
    const qreal left = -segment + m_phase * (width() + segment);
    p.fillRect(QRectF(left, 0, segment, height()).intersected(QRectF(rect())), bar);
}
