/*
 * Measures and paints the report's groups, either as simple lines or as a table with a header and
 * a total. sizeHint() and paintEvent() share lineHeight(), textFont() and columnWidths(), so a
 * change to the drawing usually needs the matching change in the measuring. New groups, another
 * language or another font call updateGeometry(), which tells the parent to lay out again.
 */
#include "mvvm/report/widgets/report_legend.h"

#include "i18n/tr.h"
#include "style/theme.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kCompactLineGap = 4;
constexpr int kDetailedRowHeight = 34;
constexpr int kColumnGap = 28;
const QString kSeparator = QStringLiteral("  ·  ");

} // namespace

ReportLegend::ReportLegend(bool detailed, QWidget *parent) : QWidget(parent), m_detailed(detailed)
{
    setObjectName(QStringLiteral("report_legend"));
    // The parent is to use exactly the size hint; the drawing does not stretch to fill more.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A theme change affects colours alone, which are read while painting, so a repaint is enough
    // and the size stays.
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void ReportLegend::setGroups(const QList<HomeViewModel::ReportGroup> &groups)
{
    m_groups = groups;
    // The number of lines and their widths follow the groups, so the parent has to learn about the
    // new size hint as well as the repaint.
    updateGeometry();
    update();
}

QStringList ReportLegend::lineTexts() const
{
    QStringList lines;
    // The detailed table has a column for the count, so the text there is the bounds alone.
    for (const HomeViewModel::ReportGroup &group : m_groups)
        lines << (m_detailed ? group.legend : group.legend + kSeparator + QString::number(group.count));
    return lines;
}

int ReportLegend::total() const
{
    int sum = 0;
    for (const HomeViewModel::ReportGroup &group : m_groups)
        sum += group.count;
    return sum;
}

QFont ReportLegend::textFont(bool bold) const
{
    QFont f = font();
    f.setPixelSize(m_detailed ? kDetailedPixelSize : kCompactPixelSize);
    f.setBold(bold);
    return f;
}

int ReportLegend::lineHeight() const
{
    // A compact line is high enough for both the circle and the text, plus 2 pixels: text 15 high
    // gives 16 + 2 = 18.
    return m_detailed ? kDetailedRowHeight : std::max(kDotSize, QFontMetrics(textFont()).height()) + 2;
}

QList<int> ReportLegend::columnWidths() const
{
    // Each text is measured in the weight it is drawn in: header and total in bold, the groups in
    // regular.
    const QFontMetrics regular(textFont());
    const QFontMetrics bold(textFont(true));
    int bounds = bold.horizontalAdvance(Tr::t(QStringLiteral("算力范围")));
    // The total stands in this column in bold and can be wider than every single count.
    int count = std::max(bold.horizontalAdvance(Tr::t(QStringLiteral("数量"))),
                         bold.horizontalAdvance(QString::number(total())));
    // Reserving room for "100.0%" keeps the column from changing width with ordinary shares.
    int share = std::max(bold.horizontalAdvance(Tr::t(QStringLiteral("占比"))),
                         regular.horizontalAdvance(QStringLiteral("100.0%")));
    for (const HomeViewModel::ReportGroup &group : m_groups) {
        // Group rows begin after the circle and its space, 24 pixels in; the header and the total
        // begin at 0.
        bounds = std::max(bounds, kDotSize + kDotSpace + regular.horizontalAdvance(group.legend));
        count = std::max(count, regular.horizontalAdvance(QString::number(group.count)));
        share = std::max(share, regular.horizontalAdvance(group.title));
    }
    bounds = std::max(bounds, bold.horizontalAdvance(Tr::t(QStringLiteral("矿机总数"))));
    return {bounds, count, share};
}

QSize ReportLegend::sizeHint() const
{
    const int rows = int(m_groups.size());
    if (!m_detailed) {
        const QFontMetrics metrics(textFont());
        int width = 0;
        for (const QString &line : lineTexts())
            width = std::max(width, metrics.horizontalAdvance(line));
        // Gaps lie between lines only: four lines of 18 give 72 + 3 * 4 = 84. The max() keeps the
        // height at 0 for no groups, where rows - 1 is negative.
        return {kDotSize + kDotSpace + width + 2, rows * lineHeight() + std::max(0, rows - 1) * kCompactLineGap};
    }
    const QList<int> columns = columnWidths();
    // Four groups make 6 * 34 + 9 = 213 pixels of height. The 9 are the 4 above the line and the 5
    // below it in paintEvent().
    const int width = columns.at(0) + columns.at(1) + columns.at(2) + 2 * kColumnGap;
    // Header, the groups, then the line and the total.
    return {width, (rows + 2) * kDetailedRowHeight + 9};
}

void ReportLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColorScheme &s = Theme::instance()->scheme();
    const int line = lineHeight();
    // Leaves the painter without a pen, so a pen has to be set again before any text is drawn.
    const auto dot = [&painter, line](int y, const QColor &color) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, y + (line - kDotSize) / 2.0, kDotSize, kDotSize));
    };

    if (!m_detailed) {
        painter.setFont(textFont());
        const QStringList lines = lineTexts();
        for (int i = 0; i < m_groups.size(); ++i) {
            const int y = i * (line + kCompactLineGap);
            dot(y, m_groups.at(i).color);
            painter.setPen(s.onSurface);
            painter.drawText(QRect(kDotSize + kDotSpace, y, width() - kDotSize - kDotSpace, line),
                             Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
        }
        return;
    }

    const QList<int> columns = columnWidths();
    // Right edges of the two number columns. Column widths of 150, 50 and 60 give 150 + 28 + 50 =
    // 228 and 228 + 28 + 60 = 316, the same width that sizeHint() reports.
    const int countRight = columns.at(0) + kColumnGap + columns.at(1);
    const int shareRight = countRight + kColumnGap + columns.at(2);
    // Draws with the painter's current font and pen, which the caller sets first. Numbers are
    // aligned right so that their digits line up.
    const auto row = [&](int y, const QString &bounds, int boundsLeft, const QString &count, const QString &share) {
        painter.drawText(QRect(boundsLeft, y, columns.at(0), line), Qt::AlignLeft | Qt::AlignVCenter, bounds);
        painter.drawText(QRect(countRight - columns.at(1), y, columns.at(1), line), Qt::AlignRight | Qt::AlignVCenter,
                         count);
        painter.drawText(QRect(shareRight - columns.at(2), y, columns.at(2), line), Qt::AlignRight | Qt::AlignVCenter,
                         share);
    };

    painter.setFont(textFont(true));
    painter.setPen(s.onSurfaceVariant);
    row(0, Tr::t(QStringLiteral("算力范围")), 0, Tr::t(QStringLiteral("数量")), Tr::t(QStringLiteral("占比")));
    painter.setFont(textFont());
    for (int i = 0; i < m_groups.size(); ++i) {
        const HomeViewModel::ReportGroup &group = m_groups.at(i);
        // Row 0 is the header, so group i stands in row i + 1.
        const int y = (i + 1) * line;
        dot(y, group.color);
        painter.setPen(s.onSurface);
        row(y, group.legend, kDotSize + kDotSpace, QString::number(group.count), group.title);
    }
    const int ruleY = (int(m_groups.size()) + 1) * line + 4;
    painter.setPen(QPen(s.outline, 1));
    // The half pixel puts the antialiased line on one row of pixels instead of smearing it over
    // two.
    painter.drawLine(QPointF(0, ruleY + 0.5), QPointF(shareRight, ruleY + 0.5));
    painter.setFont(textFont(true));
    painter.setPen(s.onSurface);
    // The share stays empty in the total row.
    row(ruleY + 5, Tr::t(QStringLiteral("矿机总数")), 0, QString::number(total()), QString());
}

void ReportLegend::changeEvent(QEvent *event)
{
    // Both events change text widths, and a new font also the compact line height, so the size
    // hint has to be asked for again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}
