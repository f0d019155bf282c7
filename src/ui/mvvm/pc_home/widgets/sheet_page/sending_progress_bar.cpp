#include "mvvm/pc_home/widgets/sheet_page/sending_progress_bar.h"

#include "style/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr double kSegmentShare = 0.4; // of the width
constexpr double kTrackAlpha = 0.24;

} // namespace

SendingProgressBar::SendingProgressBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kCycleMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toDouble();
        update();
    });
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

bool SendingProgressBar::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void SendingProgressBar::showEvent(QShowEvent *event)
{
    m_animation->start();
    QWidget::showEvent(event);
}

void SendingProgressBar::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

void SendingProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = Theme::instance()->scheme().tertiary;
    QColor track = colour;
    track.setAlphaF(kTrackAlpha);
    painter.fillRect(rect(), track);
    // The segment enters at the left edge and leaves at the right one.
    const double segment = width() * kSegmentShare;
    const double left = -segment + m_phase * (width() + segment);
    painter.fillRect(QRectF(left, 0, segment, height()).intersected(QRectF(rect())), colour);
}
