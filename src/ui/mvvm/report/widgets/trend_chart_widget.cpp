/*
 * Paints a time series by hand, with all drawing in paintEvent. The setters store their value and
 * ask for a repaint, so colours, translations and scales are worked out afresh at each paint.
 * paintEvent first settles the value range, then maps times and values to pixels through two small
 * lambdas, and last draws the runs that segments returns. The points must come oldest first, since
 * the header figure, the gap search and the line follow list order.
 */
#include "mvvm/report/widgets/trend_chart_widget.h"

#include "i18n/tr.h"
#include "style/theme.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Pixels kept free around the plot: the value labels on the left, the times below, the title above
// and a small margin on the right.
constexpr int kLeftAxis = 52;
constexpr int kBottomAxis = 18;
constexpr int kHeader = 24;
constexpr int kRight = 8;
constexpr int kGridLines = 3;

QFont pixelFont(const QFont &base, int size, bool bold = false)
{
    QFont font = base;
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

} // namespace

TrendChartWidget::TrendChartWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trend_chart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The scheme is read again at each paint, so a repaint is enough to pick up a theme change.
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void TrendChartWidget::setTitleKey(const QString &key)
{
    m_titleKey = key;
    update();
}

void TrendChartWidget::setEmptyKey(const QString &key)
{
    m_emptyKey = key;
    update();
}

void TrendChartWidget::setUnit(const QString &unit, int decimals)
{
    m_unit = unit;
    m_decimals = decimals;
    update();
}

void TrendChartWidget::setSeries(const QList<Point> &points, qint64 from, qint64 to)
{
    m_points = points;
    m_from = from;
    // Keeps the span at least one second long, because xOf divides by m_to - m_from. With from =
    // to = 100 the axis runs from 100 to 101.
    m_to = std::max(to, from + 1);
    update();
}

// Works out the usual step between samples, then starts a new run wherever a step is more than
// kGapFactor times as long. Times 0, 60, 120, 600, 660 give steps 60, 60, 480, 60 and a usual step
// of 60; 480 exceeds 180, so the runs are 0 to 120 and 600 to 660.
QList<QList<TrendChartWidget::Point>> TrendChartWidget::segments(const QList<Point> &points)
{
    QList<QList<Point>> runs;
    if (points.isEmpty())
        return runs;
    // The usual step is the median one: robust to the very gaps it must find.
    QList<qint64> steps;
    for (qsizetype i = 1; i < points.size(); ++i)
        steps.append(points[i].time - points[i - 1].time);
    qint64 usual = 0;
    if (!steps.isEmpty()) {
        // nth_element only puts the middle step in its place and leaves the others in no useful
        // order, which is why the loop below takes each step from the points again. With an even
        // count the upper of the two middle steps is used.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        usual = steps[steps.size() / 2];
    }
    runs.append(QList<Point>{points.first()});
    for (qsizetype i = 1; i < points.size(); ++i) {
        const qint64 step = points[i].time - points[i - 1].time;
        // The usual step is 0 for a single point or when the middle step joins equal times;
        // nothing is split then, or every positive step would count as a gap.
        if (usual > 0 && double(step) > kGapFactor * double(usual))
            runs.append(QList<Point>());
        runs.last().append(points[i]);
    }
    return runs;
}

// Picks the unit by the largest value, and the caller divides the values by the returned number.
// 2500000 GH/s gives 1e6 and "PH/s", which reads as 2.5; a limit itself already takes the larger
// unit, so 1000 becomes 1 TH/s.
std::pair<double, QString> TrendChartWidget::hashrateUnit(double maxGhs)
{
    if (maxGhs >= 1e9)
        return {1e9, QStringLiteral("EH/s")};
    if (maxGhs >= 1e6)
        return {1e6, QStringLiteral("PH/s")};
    if (maxGhs >= 1e3)
        return {1e3, QStringLiteral("TH/s")};
    return {1, QStringLiteral("GH/s")};
}

// Formats in local time. The format depends on the whole span, not on this one time, so the three
// axis labels look alike.
QString TrendChartWidget::_timeLabel(qint64 time) const
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(time);
    // Within two days the hour says enough; longer spans need the day.
    return at.toString(m_to - m_from <= 2 * 86400 ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd HH:mm"));
}

QString TrendChartWidget::_valueLabel(double value) const
{
    return QString::number(value, 'f', m_decimals);
}

void TrendChartWidget::paintEvent(QPaintEvent *)
{
    const AppColorScheme &scheme = Theme::instance()->scheme();
    // m_color stays invalid until setColor gives it a valid colour, and the theme's primary colour
    // stands in until then.
    const QColor line = m_color.isValid() ? m_color : scheme.primary;
    QColor muted = scheme.onSurfaceVariant;
    QColor grid = scheme.outline;
    grid.setAlpha(70);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect header(0, 0, width(), kHeader);
    p.setFont(pixelFont(font(), kTitlePixelSize, true));
    p.setPen(scheme.onSurface);
    const QString title = m_titleKey.isEmpty() ? QString() : Tr::t(m_titleKey);
    p.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!m_points.isEmpty()) {
        p.setPen(line);
        p.drawText(header.adjusted(0, 0, -kRight, 0), Qt::AlignRight | Qt::AlignVCenter,
                   _valueLabel(m_points.last().value) + QLatin1Char(' ') + m_unit);
    }

    // What is left after the margins: 260 by 112 at the size hint of 320 by 160. The lower bound
    // of 1 keeps the rectangle from turning inside out when the widget is smaller than its
    // margins.
    const QRectF plot(kLeftAxis, kHeader + 6, std::max(1, width() - kLeftAxis - kRight),
                      std::max(1, height() - kHeader - 6 - kBottomAxis));
    p.setFont(pixelFont(font(), kLabelPixelSize));
    if (m_points.isEmpty()) {
        // No axes to label: the frame takes the whole width.
        const QRectF frame(0.5, plot.top(), width() - 1.0, plot.height() + kBottomAxis);
        p.setPen(QPen(grid, 1, Qt::DashLine));
        p.drawRoundedRect(frame, 6, 6);
        p.setPen(muted);
        p.drawText(frame.adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap,
                   m_emptyKey.isEmpty() ? QString() : Tr::t(m_emptyKey));
        return;
    }

    // Starting from the first point is allowed only because the empty case has returned above.
    double low = m_points.first().value;
    double high = low;
    for (const Point &point : m_points) {
        low = std::min(low, point.value);
        high = std::max(high, point.value);
    }
    // Room above and below the line; a flat line sits in the middle.
    const double pad = high > low ? (high - low) * 0.15 : std::max(1.0, std::abs(high) * 0.05);
    // Must be read before the padding, which can push low below zero. Values from 1 to 11 get a
    // pad of 1.5 and a range of -0.5 to 12.5, which the check further down cuts to start at 0.
    const bool nonNegative = low >= 0;
    low -= pad;
    high += pad;
    // Grid lines at least two label steps apart, so that no two labels read the same.
    const double minSpan = 2 * kGridLines * std::pow(10.0, -m_decimals);
    // Widens evenly on both sides, so the line keeps its place. A flat 5 without decimals is
    // padded to 4 to 6, then widened to 2 to 8, and the grid labels read 3, 5 and 7.
    if (high - low < minSpan) {
        const double widen = (minSpan - (high - low)) / 2;
        low -= widen;
        high += widen;
    }
    if (nonNegative && low < 0)
        low = 0; // an axis of counts and rates does not dip below zero

    // Points outside the span are drawn on the nearer edge of the plot instead of beyond it.
    const auto xOf = [&](qint64 t) {
        return plot.left() + plot.width() * double(std::clamp(t, m_from, m_to) - m_from) / double(m_to - m_from);
    };
    // Screen y grows downwards, so low lands on the bottom edge and high on the top. The padding
    // above keeps the divisor from being zero, even for a flat line.
    const auto yOf = [&](double v) { return plot.bottom() - plot.height() * (v - low) / (high - low); };

    for (int i = 0; i < kGridLines; ++i) {
        // Puts the lines at one, three and five sixths of the range, so their labels stay off the
        // top and bottom edges.
        const double value = low + (high - low) * (0.5 + i) / kGridLines;
        const double y = yOf(value);
        p.setPen(QPen(grid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(muted);
        p.drawText(QRectF(0, y - 8, kLeftAxis - 6, 16), Qt::AlignRight | Qt::AlignVCenter, _valueLabel(value));
    }
    p.setPen(QPen(grid, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.setPen(muted);
    const QRectF axis(plot.left(), plot.bottom() + 2, plot.width(), kBottomAxis - 2);
    const QString first = _timeLabel(m_from);
    const QString middle = _timeLabel(m_from + (m_to - m_from) / 2);
    const QString last = _timeLabel(m_to);
    const QFontMetricsF metrics(p.font());
    p.drawText(axis, Qt::AlignLeft | Qt::AlignVCenter, first);
    // The end and the middle only where they do not run into the labels beside them.
    const double gap = 8;
    const double lastWidth = metrics.horizontalAdvance(last);
    if (metrics.horizontalAdvance(first) + gap + lastWidth <= axis.width())
        p.drawText(axis, Qt::AlignRight | Qt::AlignVCenter, last);
    const double middleWidth = metrics.horizontalAdvance(middle);
    // The centred label has equal room on both sides, so the wider neighbour decides. On a 260 px
    // axis with labels 40 px wide, 110 px are free and 48 are needed, so it is drawn.
    if ((axis.width() - middleWidth) / 2 >= std::max(metrics.horizontalAdvance(first), lastWidth) + gap)
        p.drawText(axis, Qt::AlignHCenter | Qt::AlignVCenter, middle);

    QColor fill = line;
    fill.setAlpha(scheme.dark ? 60 : 40);
    for (const QList<Point> &run : segments(m_points)) {
        QPainterPath path;
        path.moveTo(xOf(run.first().time), yOf(run.first().value));
        for (qsizetype i = 1; i < run.size(); ++i)
            path.lineTo(xOf(run[i].time), yOf(run[i].value));
        // A path with one point has no line to stroke, so a lone sample between two gaps is drawn
        // as a dot.
        if (run.size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(line);
            p.drawEllipse(QPointF(xOf(run.first().time), yOf(run.first().value)), 2.5, 2.5);
            continue;
        }
        // The fill uses a copy closed along the bottom of the plot. The original path stays open
        // and is drawn afterwards, so the stroke lies over the fill and does not run down the
        // sides.
        QPainterPath area = path;
        area.lineTo(xOf(run.last().time), plot.bottom());
        area.lineTo(xOf(run.first().time), plot.bottom());
        area.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(area);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(line, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
}

void TrendChartWidget::changeEvent(QEvent *event)
{
    // The title and the empty text are translated while painting, so a repaint is enough here.
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}
