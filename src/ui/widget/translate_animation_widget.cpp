/*
 * Uncovers or hides one child widget by animating a progress between 0 and 1 that scales the size
 * hint along one axis. Each animation step stores the progress, asks the surrounding layout for a
 * new size and places the child at its full size, so this widget's edge does the clipping. Nothing
 * moves before the first show event: until then setShown() just records the wish, and showEvent()
 * starts the first run. Layout requests from the child and resizes of this widget lead back to the
 * same placement.
 */
#include "widget/translate_animation_widget.h"

#include <QEvent>
#include <QVariantAnimation>

namespace {

// Slow at the start, then steady: the "ease in to linear" curve of the design system.
QEasingCurve easeInToLinear()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The last point has to be (1, 1) for the progress to end exactly on its target. Halfway along
    // the segment the curve is at about (0.62, 0.17): after 62 % of the time just 17 % is
    // revealed.
    curve.addCubicBezierSegment(QPointF(0.67, 0.03), QPointF(0.65, 0.09), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

TranslateAnimationWidget::TranslateAnimationWidget(QWidget *child, bool shown, Qt::Orientation axis,
                                                   Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), m_shown(shown), m_axis(axis), m_alignment(alignment)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(easeInToLinear());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        updateGeometry();
        // updateGeometry() merely asks for a later layout pass, so this places the child in the
        // old size and resizeEvent() does it again. The direct call still matters when rounding
        // leaves the size unchanged, as it also switches the child's visibility.
        placeChild();
        emit progressChanged(m_progress);
    });
    setSizePolicy(axis == Qt::Vertical ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed)
                                       : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    setChild(child);
}

void TranslateAnimationWidget::setChild(QWidget *child)
{
    if (m_child)
        m_child->removeEventFilter(this);
    m_child = child;
    if (child) {
        child->setParent(this);
        child->installEventFilter(this);
        placeChild();
    }
    updateGeometry();
}

void TranslateAnimationWidget::setDuration(int milliseconds)
{
    m_animation->setDuration(milliseconds);
}

void TranslateAnimationWidget::setShown(bool shown)
{
    m_shown = shown;
    if (m_started)
        animateTo(shown ? 1.0 : 0.0);
}

void TranslateAnimationWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        // The first appearance grows in from nothing when shown.
        m_started = true;
        animateTo(m_shown ? 1.0 : 0.0);
    }
}

void TranslateAnimationWidget::animateTo(qreal target)
{
    // qFuzzyCompare() is of no use against 0, hence the + 1 on both sides. A running animation is
    // replaced even when the progress happens to match the target.
    if (qFuzzyCompare(m_progress + 1, target + 1) && m_animation->state() != QAbstractAnimation::Running)
        return;
    m_animation->stop();
    // Starting from the current progress avoids a jump on reversal: hidden at 0.4, it runs from
    // 0.4 to 0, over the full duration.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

QSize TranslateAnimationWidget::childSize() const
{
    if (!m_child)
        return {0, 0};
    // The child's natural size, within whatever bounds it was given (a fixed size included).
    QSize size = m_child->sizeHint().expandedTo(m_child->minimumSizeHint()).expandedTo(m_child->minimumSize());
    // The maximum wins over the hint: a hint of 100x30 with a fixed size of 50x20 gives 50x20. The
    // last step lifts the -1 of a widget without a hint to 0.
    return size.boundedTo(m_child->maximumSize()).expandedTo(QSize(0, 0));
}

QSize TranslateAnimationWidget::sizeHint() const
{
    const QSize full = childSize();
    if (m_axis == Qt::Vertical)
        return QSize(full.width(), qRound(full.height() * m_progress));
    return QSize(qRound(full.width() * m_progress), full.height());
}

QSize TranslateAnimationWidget::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const QSize childMin = m_child ? m_child->minimumSizeHint() : QSize(0, 0);
    return m_axis == Qt::Vertical ? QSize(childMin.width(), hint.height()) : QSize(hint.width(), childMin.height());
}

void TranslateAnimationWidget::placeChild()
{
    if (!m_child)
        return;
    // Across the axis the child fills the space; along it, it keeps its full size and the
    // part beyond the revealed share is clipped.
    const QSize full = childSize();
    QSize size = m_axis == Qt::Vertical ? QSize(width(), full.height()) : QSize(full.width(), height());
    int x = 0;
    int y = 0;
    // With 30 of 80 pixels open, bottom alignment gives y = -50 and shows the child's lower part;
    // centring gives -25.
    if (m_axis == Qt::Vertical && (m_alignment & Qt::AlignBottom))
        y = height() - size.height();
    else if (m_axis == Qt::Vertical && (m_alignment & Qt::AlignVCenter))
        y = (height() - size.height()) / 2;
    if (m_axis == Qt::Horizontal && (m_alignment & Qt::AlignRight))
        x = width() - size.width();
    else if (m_axis == Qt::Horizontal && (m_alignment & Qt::AlignHCenter))
        x = (width() - size.width()) / 2;
    m_child->setGeometry(QRect(QPoint(x, y), size));
    m_child->setVisible(m_progress > 0);
}

void TranslateAnimationWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChild();
}

bool TranslateAnimationWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The child gets this event when its own layout needs redoing, so its natural size may have
    // changed.
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChild();
    }
    return QWidget::eventFilter(watched, event);
}
