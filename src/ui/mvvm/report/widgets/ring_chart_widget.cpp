/*
 * Draws percentages as the sections of a ring and animates from one set to the next. setSections()
 * stores the sections and the sweeps to start from; the animation then writes the interpolated
 * sweeps into m_spans, and painting, start angles and title placement all read m_spans. m_spans
 * and m_fromSpans have one entry per section once setSections() has stored new ones, so the lists
 * can be paired by index. Angles grow clockwise because y points down on the screen.
 */
#include "mvvm/report/widgets/ring_chart_widget.h"

#include "utils/logger.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Sweeps below this are invisible; drawing them would only leave a stray border line.
constexpr double kMinSpan = 0.01;
constexpr double kFullCircle = 360.0;
// Room between the ring's edge and the widget's so the border is not cut.
constexpr double kEdge = 1.5;

} // namespace

RingChartWidget::RingChartWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // Runs for each animation step with t going from 0 to 1. A section going from 90 to 180
    // degrees is at 135 when t is 0.5; its target is worked out from m_sections each time.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        for (int i = 0; i < m_spans.size(); ++i) {
            const double to = i < m_sections.size() ? m_sections.at(i).share * kFullCircle / 100.0 : 0.0;
            const double from = m_fromSpans.value(i);
            m_spans[i] = from + (to - from) * t;
        }
        update();
    });
}

void RingChartWidget::setSections(const QList<Section> &sections)
{
    // Compares shares, colours and titles. Returning here also lets a running animation towards
    // the same sections go on undisturbed.
    if (sections == m_sections)
        return;
    const bool hadSections = !m_sections.isEmpty();
    // Stopped before m_spans is copied, so the sweeps on screen at this moment become the new
    // starting point and a change during an animation does not jump.
    m_animation->stop();
    m_fromSpans = m_spans;
    m_sections = sections;
    Logger::log(QStringLiteral("算力计算完毕"));

    QList<double> target;
    for (const Section &section : sections)
        target << section.share * kFullCircle / 100.0;
    // Added sections grow from 0 degrees, and the resize below drops the sweeps of sections that
    // no longer exist. Going from two sections to four, the last two start at 0.
    while (m_fromSpans.size() < target.size())
        m_fromSpans << 0.0;
    m_fromSpans.resize(target.size());
    m_spans = m_fromSpans;
    // A chart shown for the first time appears as it is; later changes move to the new shares.
    if (!hadSections || !isVisible()) {
        m_spans = target;
        update();
        return;
    }
    m_animation->start();
}

QList<double> RingChartWidget::startAngles() const
{
    QList<double> starts;
    // Each section starts where the previous one ends: sweeps of 90, 90 and 180 start at -90, 0
    // and 90.
    double angle = kStartAngle;
    for (double span : m_spans) {
        starts << angle;
        angle += span;
    }
    return starts;
}

bool RingChartWidget::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

double RingChartWidget::outerRadius() const
{
    // Half the shorter side less the room for the border: 240 x 200 gives 98.5. The max() covers
    // widgets too small for that room.
    return std::max(0.0, std::min(width(), height()) / 2.0 - kEdge);
}

double RingChartWidget::holeRadius() const
{
    // 40 of 90 parts of the outer radius, so an outer radius of 90 has a hole of 40.
    return outerRadius() * kHoleUnits / (kHoleUnits + kDepthUnits);
}

QPointF RingChartWidget::centre() const
{
    return QRectF(rect()).center();
}

QFont RingChartWidget::titleFont() const
{
    QFont f = font();
    f.setPixelSize(kTitlePixelSize);
    f.setBold(true);
    return f;
}

QRectF RingChartWidget::titleRect(int index) const
{
    const QList<double> starts = startAngles();
    // The angle halfway through the section, in radians. A first section of 25 % runs from -90 to
    // 0, so its title sits at -45, the upper right. The index must be valid in both m_spans and
    // m_sections.
    const double middle = (starts.at(index) + m_spans.at(index) / 2.0) * M_PI / 180.0;
    const double radius = (outerRadius() + holeRadius()) / 2.0;
    const QPointF at = centre() + QPointF(std::cos(middle) * radius, std::sin(middle) * radius);
    const QFontMetricsF metrics(titleFont());
    const QSizeF size(metrics.horizontalAdvance(m_sections.at(index).title), metrics.height());
    return QRectF(at - QPointF(size.width() / 2.0, size.height() / 2.0), size);
}

bool RingChartWidget::insideSection(const QPointF &point, double start, double span) const
{
    const QPointF d = point - centre();
    const double distance = std::hypot(d.x(), d.y());
    if (distance < holeRadius() || distance > outerRadius())
        return false;
    // In a whole ring any angle is inside, so the distance check above is enough.
    if (span >= kFullCircle - kMinSpan)
        return true;
    const double angle = std::atan2(d.y(), d.x()) * 180.0 / M_PI;
    // Degrees clockwise from the section's start, brought into 0 to 360. atan2() returns -180 to
    // 180, so with a start of 180 a point at -135 gives -315, which becomes 45. The inner fmod()
    // can be negative, hence the added circle and the second fmod().
    const double from = std::fmod(std::fmod(angle - start, kFullCircle) + kFullCircle, kFullCircle);
    return from <= span;
}

QList<int> RingChartWidget::shownTitles() const
{
    QList<int> shown;
    const QList<double> starts = startAngles();
    for (int i = 0; i < m_spans.size() && i < m_sections.size(); ++i) {
        if (m_spans.at(i) < kMinSpan || m_sections.at(i).title.isEmpty())
            continue;
        // The title must lie wholly inside its own section: corners and edge midpoints.
        const QRectF r = titleRect(i).adjusted(-1, 0, 1, 0);
        // Corners alone would not do: the hole is round and can reach into the middle of an edge
        // whose two corners both lie in the ring.
        const QPointF points[] = {r.topLeft(),
                                  r.topRight(),
                                  r.bottomLeft(),
                                  r.bottomRight(),
                                  QPointF(r.center().x(), r.top()),
                                  QPointF(r.center().x(), r.bottom()),
                                  QPointF(r.left(), r.center().y()),
                                  QPointF(r.right(), r.center().y())};
        bool fits = true;
        for (const QPointF &p : points)
            fits = fits && insideSection(p, starts.at(i), m_spans.at(i));
        if (fits)
            shown << i;
    }
    return shown;
}

void RingChartWidget::paintEvent(QPaintEvent *)
{
    if (m_spans.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    const double outer = outerRadius();
    const double hole = holeRadius();
    const QRectF outerRect(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF holeRect(c.x() - hole, c.y() - hole, 2 * hole, 2 * hole);
    const QList<double> starts = startAngles();

    QPen border(Qt::black, 0.8);
    // Keeps the border's width the same under any painter transformation.
    border.setCosmetic(true);
    for (int i = 0; i < m_spans.size() && i < m_sections.size(); ++i) {
        // Shares adding up to more than 100 could still overlap; this only stops a single section
        // from going round more than once.
        const double span = std::min(m_spans.at(i), kFullCircle);
        if (span < kMinSpan)
            continue;
        QPainterPath path;
        if (span >= kFullCircle - kMinSpan) {
            // A whole ring: two circles, no seam across it.
            path.setFillRule(Qt::OddEvenFill);
            path.addEllipse(outerRect);
            path.addEllipse(holeRect);
        } else {
            // QPainterPath turns counter-clockwise from three o'clock; the chart clockwise from the top.
            const double start = starts.at(i);
            // Qt's angles run the other way, so start and sweep are negated. The outer arc goes
            // clockwise, the second arcTo() adds the straight side to the hole and returns along
            // it, and closing the path draws the other side.
            path.arcMoveTo(outerRect, -start);
            path.arcTo(outerRect, -start, -span);
            path.arcTo(holeRect, -(start + span), span);
            path.closeSubpath();
        }
        painter.setPen(border);
        painter.setBrush(m_sections.at(i).color);
        painter.drawPath(path);
    }

    // Titles come after all the sections, so no fill or border drawn later can cover them.
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    for (int i : shownTitles())
        painter.drawText(titleRect(i), Qt::AlignCenter, m_sections.at(i).title);
}
