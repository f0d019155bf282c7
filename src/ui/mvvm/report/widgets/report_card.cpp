/*
 * Lays out and paints a card with a title, a ring chart and a legend. setGroups() hands the same
 * groups to chart and legend, then relayout() picks the compact or the wide layout; a resize and a
 * child's LayoutRequest lead to the same place. No QLayout is involved: the children are placed by
 * hand from their size hints. preferredHeight() repeats the arithmetic of layoutWide() for a width
 * the card does not have yet, so the two must change together.
 */
#include "mvvm/report/widgets/report_card.h"

#include "mvvm/report/widgets/report_legend.h"
#include "mvvm/report/widgets/ring_chart_widget.h"
#include "style/theme.h"
#include "widget/text_widget.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTopSpace = 10;
constexpr int kTitlePixelSize = 20;
constexpr int kBelowTitle = 20;
constexpr int kCompactSide = 16;
constexpr int kCompactGap = 10;
constexpr int kCompactBottom = 12;
constexpr int kWidePadding = 28;
constexpr int kWideGap = 56;
// Limits the chart only in preferredHeight(); the layouts let it shrink as far as 0 when the card
// gets less height than it asked for.
constexpr int kMinChart = 120;

} // namespace

ReportCard::ReportCard(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("report_card"));
    m_title = new TextWidget(QString(), this);
    m_title->setTextKey(QStringLiteral("算力分布"));
    m_title->setTextStyle(kTitlePixelSize, mode == Mode::Wide ? QFont::DemiBold : QFont::Normal);
    m_title->setSoftWrap(false);
    m_title->setMaxLines(1);
    m_title->setAlignment(mode == Mode::Compact ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    m_chart = new RingChartWidget(this);
    m_legend = new ReportLegend(mode == Mode::Wide, this);
    // The title holds a colour of its own and has to be given the new one, while paintFace() reads
    // the scheme at every paint and needs no more than the update().
    connect(Theme::instance(), &Theme::changed, this, [this] {
        m_title->setColor(Theme::instance()->scheme().onSurface);
        update();
    });
    // The connection above acts on later changes only, so the first colour is set here.
    m_title->setColor(Theme::instance()->scheme().onSurface);
}

void ReportCard::setGroups(const QList<HomeViewModel::ReportGroup> &groups)
{
    QList<RingChartWidget::Section> sections;
    for (const HomeViewModel::ReportGroup &group : groups)
        sections << RingChartWidget::Section{group.share, group.color, group.title};
    m_chart->setSections(sections);
    m_legend->setGroups(groups);
    // Must come after the legend has its groups: the layouts read its size hint, which depends on
    // them.
    relayout();
}

void ReportCard::relayout()
{
    if (m_mode == Mode::Compact)
        layoutCompact();
    else
        layoutWide();
}

bool ReportCard::event(QEvent *event)
{
    // A child's size hint changed (the legend after new groups or another language).
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

int ReportCard::padding() const
{
    return m_mode == Mode::Wide ? kWidePadding : kCompactSide;
}

bool ReportCard::isSideBySide() const
{
    return m_mode == Mode::Wide && width() >= kSideBySideWidth;
}

int ReportCard::preferredHeight(int width) const
{
    // 600 pixels of width give 500 of height.
    if (m_mode == Mode::Compact)
        return qRound(width / kAspectRatio);
    const int pad = padding();
    const int top = pad + m_title->sizeHint().height() + kBelowTitle;
    const QSize legend = m_legend->sizeHint();
    // Decided by the argument and not by isSideBySide(), because the caller asks before the card
    // has this width.
    if (width >= kSideBySideWidth) {
        // With a width of 1000 and a legend 300 wide, 1000 - 56 - 300 - 56 = 588 pixels are left
        // and the chart is held at 420. The taller of chart and legend then sets the height.
        const int chart = std::clamp(width - 2 * pad - legend.width() - kWideGap, kMinChart, kWideMaxChart);
        return top + std::max(chart, legend.height()) + pad;
    }
    const int chart = std::clamp(width - 2 * pad, kMinChart, kStackedMaxChart);
    return top + chart + kBelowTitle + legend.height() + pad;
}

void ReportCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ReportCard::layoutCompact()
{
    const int w = width();
    const int h = height();
    int y = kTopSpace;
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(kCompactSide, y, w - 2 * kCompactSide, titleHeight);
    y += titleHeight + kBelowTitle;
    const QSize legend = m_legend->sizeHint();
    // The square takes what title and legend leave, limited by the width. In a card of 360 x 300
    // with a title 24 high and a legend 84 high, y is 54, so the side is min(300 - 54 - 10 - 84 -
    // 12, 328) = 140 and the chart starts at x = 110. The outer max() keeps a tiny card from
    // producing a negative size.
    const int side =
        std::max(0, std::min(h - y - kCompactGap - legend.height() - kCompactBottom, w - 2 * kCompactSide));
    m_chart->setGeometry((w - side) / 2, y, side, side);
    m_legend->setGeometry((w - legend.width()) / 2, y + side + kCompactGap, legend.width(), legend.height());
}

void ReportCard::layoutWide()
{
    const int w = width();
    const int h = height();
    const int pad = padding();
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(pad, pad, w - 2 * pad, titleHeight);
    const int top = pad + titleHeight + kBelowTitle;
    const int available = std::max(0, h - top - pad);
    const QSize legend = m_legend->sizeHint();
    if (isSideBySide()) {
        // The smallest of the height left, the width beside the legend and the upper limit. At
        // 1000 x 524 with a title 28 high and a legend 300 wide, these are 420, 588 and 420; the
        // chart gets 420.
        const int side = std::max(0, std::min({available, w - 2 * pad - legend.width() - kWideGap, kWideMaxChart}));
        // Centres chart, gap and legend as one block: in the same example (1000 - 420 - 56 - 300)
        // / 2 = 112 pixels stay free on both sides.
        const int left = (w - side - kWideGap - legend.width()) / 2;
        m_chart->setGeometry(left, top + (available - side) / 2, side, side);
        m_legend->setGeometry(left + side + kWideGap, top + (available - legend.height()) / 2, legend.width(),
                              legend.height());
        return;
    }
    // The legend's height is taken off first, so when the card is too low it is the chart that
    // shrinks.
    const int side = std::max(0, std::min({w - 2 * pad, available - kBelowTitle - legend.height(), kStackedMaxChart}));
    const int block = side + kBelowTitle + legend.height();
    // Without the max() a block higher than the room left would move up over the title.
    const int y = top + std::max(0, (available - block) / 2);
    m_chart->setGeometry((w - side) / 2, y, side, side);
    m_legend->setGeometry((w - legend.width()) / 2, y + side + kBelowTitle, legend.width(), legend.height());
}

void ReportCard::paintEvent(QPaintEvent *)
{
    paintFace(this);
}

void ReportCard::paintFace(QWidget *card)
{
    // Opens its own painter on the card, so it has to be called from that card's paintEvent() with
    // no other painter active on it.
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColorScheme &s = Theme::instance()->scheme();
    // Half a pixel of inset puts the 1-pixel edge on pixel centres, where it stays sharp. One more
    // pixel is left free at the bottom for the shadow, which is the same box moved down by 1: in a
    // card 80 high the face ends at 78.5 and the shadow at 79.5.
    const QRectF box = QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    QColor shadow = s.shadow;
    shadow.setAlphaF(s.dark ? 0.35 : 0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawRoundedRect(box.translated(0, 1), kRadius, kRadius);
    QColor edge = s.outline;
    edge.setAlphaF(0.25);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(s.dark ? s.surface : QColor(Qt::white));
    // Drawn after the shadow to cover it, leaving the strip below the face.
    painter.drawRoundedRect(box, kRadius, kRadius);
}
