/*
 * Shows hashrate and online machines of a farm as two charts over one time window. reload() takes
 * the window from the clock and the span toggle, gets the points through the reader and splits
 * them into two series. The constructor does not load anything, so the owner calls reload() for
 * the first data; a change of span calls it afterwards. heightForWidth() and _place() share the
 * rule that puts the charts side by side or one above the other, and have to change together.
 */
#include "mvvm/report/widgets/farm_trend_card.h"

#include "mvvm/report/widgets/report_card.h"

#include "db/trend_store.h"
#include "mvvm/report/widgets/trend_chart_widget.h"
#include "mvvm/report/widgets/trend_span_toggle.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "style/theme.h"
#include "utils/logger.h"
#include "widget/text_widget.h"

#include <QDateTime>
#include <QPainter>

#include <exception>

namespace {

constexpr int kHeaderHeight = 28;
constexpr int kGap = 16;

} // namespace

FarmTrendCard::FarmTrendCard(SeriesReader reader, QWidget *parent)
    : QWidget(parent), m_reader(std::move(reader)), m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    setObjectName(QStringLiteral("farm_trend_card"));
    m_title = new TextWidget(QString(), this);
    m_title->setTextKey(QStringLiteral("农场趋势"));
    m_title->setTextStyle(16, QFont::DemiBold);
    m_toggle = new TrendSpanToggle({TrendSpanToggle::kDay, TrendSpanToggle::kWeek, TrendSpanToggle::kMonth}, this);
    m_hashrate = new TrendChartWidget(this);
    m_hashrate->setObjectName(QStringLiteral("farm_trend_hashrate"));
    m_hashrate->setTitleKey(QStringLiteral("农场总算力"));
    m_hashrate->setEmptyKey(QStringLiteral("暂无趋势数据"));
    m_online = new TrendChartWidget(this);
    m_online->setObjectName(QStringLiteral("farm_trend_online"));
    m_online->setTitleKey(QStringLiteral("在线矿机"));
    m_online->setEmptyKey(QStringLiteral("暂无趋势数据"));
    // Set once here, since this unit does not depend on the data as the hashrate's does.
    m_online->setUnit(QString(), 0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth(), which the card needs because it grows taller when the
    // charts are stacked.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    connect(m_toggle, &TrendSpanToggle::spanChanged, this, &FarmTrendCard::reload);
    connect(Theme::instance(), &Theme::changed, this, &FarmTrendCard::_applyTheme);
    _applyTheme();
}

FarmTrendCard::SeriesReader FarmTrendCard::dbServiceReader()
{
    return [](qint64 from, qint64 to) -> QList<FarmTrendPoint> {
        // The services and the current place are looked up at each read, not when the reader is
        // made, so a change of place takes effect at the next reload.
        DbService *db = DbService::to();
        PlaceService *places = PlaceService::to();
        // No database, store or chosen place counts as no data, not as an error.
        if (!db || !db->trendStore() || !places || places->currentPlaceId().isEmpty())
            return {};
        return db->trendStore()->farmSeries(places->currentPlaceId(), from, to);
    };
}

qint64 FarmTrendCard::span() const
{
    return m_toggle->span();
}

void FarmTrendCard::reload()
{
    const qint64 to = m_clock();
    // The clock gives seconds, so the span has to be in seconds too.
    const qint64 from = to - span();
    QList<FarmTrendPoint> points;
    if (m_reader) {
        try {
            points = m_reader(from, to);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("读取趋势数据失败 - ") + QString::fromUtf8(e.what()));
        }
    }
    double maxGhs = 0;
    for (const FarmTrendPoint &point : points)
        maxGhs = std::max(maxGhs, point.ghs);
    // The largest value picks one unit for the whole line, so its points stay comparable. If the
    // divisor is 1000, a point of 2500 is drawn as 2.5. Without points the unit for 0 is used.
    const auto [divisor, unit] = TrendChartWidget::hashrateUnit(maxGhs);
    QList<TrendChartWidget::Point> hashrate;
    QList<TrendChartWidget::Point> online;
    for (const FarmTrendPoint &point : points) {
        hashrate.append({point.time, point.ghs / divisor});
        online.append({point.time, point.online});
    }
    m_hashrate->setUnit(unit, 2);
    // Both charts get the full window, not the first and last point, so their time axes agree even
    // when the data covers part of it.
    m_hashrate->setSeries(hashrate, from, to);
    m_online->setSeries(online, from, to);
}

QSize FarmTrendCard::sizeHint() const
{
    const int width = 2 * 320 + kGap + 2 * kPadding;
    return {width, heightForWidth(width)};
}

int FarmTrendCard::heightForWidth(int width) const
{
    // Compares the width inside the padding, as _place() does. Stacked charts need two chart
    // heights and the gap of 16 between them.
    const int charts = width - 2 * kPadding >= kSideBySideWidth ? kChartHeight : 2 * kChartHeight + kGap;
    // The header takes 28 and half a gap 8, so 36 pixels lie between the top padding and the
    // charts; _place() starts them at the same offset.
    return 2 * kPadding + kHeaderHeight + kGap / 2 + charts;
}

void FarmTrendCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void FarmTrendCard::_place()
{
    const int inner = width() - 2 * kPadding;
    const int toggleWidth = m_toggle->sizeHint().width();
    // The title gets what the toggle and a gap leave, and never a negative width in a narrow card.
    m_title->setGeometry(kPadding, kPadding, std::max(0, inner - toggleWidth - kGap), kHeaderHeight);
    // Centred in the header's height: a toggle 24 high starts 2 pixels below the top padding.
    m_toggle->setGeometry(width() - kPadding - toggleWidth,
                          kPadding + (kHeaderHeight - m_toggle->sizeHint().height()) / 2, toggleWidth,
                          m_toggle->sizeHint().height());
    const int top = kPadding + kHeaderHeight + kGap / 2;
    const int chartsHeight = std::max(0, height() - top - kPadding);
    if (inner >= kSideBySideWidth) {
        const int w = (inner - kGap) / 2;
        m_hashrate->setGeometry(kPadding, top, w, chartsHeight);
        // The second chart takes the remainder, so an odd pixel is not lost: if an inner width of
        // 801 is split, the charts get 392 and 393.
        m_online->setGeometry(kPadding + w + kGap, top, inner - w - kGap, chartsHeight);
    } else {
        // Same split by height: 417 gives 200 and 201 around the gap of 16.
        const int h = (chartsHeight - kGap) / 2;
        m_hashrate->setGeometry(kPadding, top, inner, h);
        m_online->setGeometry(kPadding, top + h + kGap, inner, chartsHeight - h - kGap);
    }
}

void FarmTrendCard::paintEvent(QPaintEvent *)
{
    ReportCard::paintFace(this); // the face of the report's other cards
}

void FarmTrendCard::_applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    m_title->setColor(s.onSurface);
    // The line colours are constants of the chart class, so of the colours set here only the
    // title's comes from the scheme.
    m_hashrate->setColor(QColor::fromRgba(TrendChartWidget::kHashrateColor));
    m_online->setColor(QColor::fromRgba(TrendChartWidget::kOnlineColor));
    update();
}
