#include "mvvm/pc_home/widgets/sheet_page/miner_trend_panel.h"

#include "db/trend_store.h"
#include "mvvm/report/widgets/trend_chart_widget.h"
#include "mvvm/report/widgets/trend_span_toggle.h"
#include "service/db_service.h"
#include "style/theme.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"
#include "widget/text_widget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>

namespace {

bool fahrenheit()
{
    try {
        return HiCache::getInstance()->getInt(QString(HiCache::tempUnitKey)) == 2;
    } catch (const std::exception &) {
        return false; // an unreadable unit shows degrees Celsius, as the table does
    }
}

} // namespace

MinerTrendPanel::MinerTrendPanel(SeriesReader reader, QWidget *parent)
    : QWidget(parent), m_reader(std::move(reader)), m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    setObjectName(QStringLiteral("miner_trend_panel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    m_title = new TextWidget;
    m_title->setTextKey(QStringLiteral("运行趋势"));
    m_title->setTextStyle(14, QFont::DemiBold);
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    m_toggle = new TrendSpanToggle({TrendSpanToggle::kDay, TrendSpanToggle::kWeek}, this);
    header->addWidget(m_toggle, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_charts = new QBoxLayout(QBoxLayout::LeftToRight);
    m_charts->setSpacing(16);
    m_hashrate = new TrendChartWidget(this);
    m_hashrate->setObjectName(QStringLiteral("miner_trend_hashrate"));
    m_hashrate->setTitleKey(QStringLiteral("算力趋势"));
    m_hashrate->setEmptyKey(QStringLiteral("暂无趋势数据"));
    m_hashrate->setFixedHeight(kChartHeight);
    m_temperature = new TrendChartWidget(this);
    m_temperature->setObjectName(QStringLiteral("miner_trend_temperature"));
    m_temperature->setTitleKey(QStringLiteral("温度趋势"));
    m_temperature->setEmptyKey(QStringLiteral("暂无趋势数据"));
    m_temperature->setFixedHeight(kChartHeight);
    m_charts->addWidget(m_hashrate, 1);
    m_charts->addWidget(m_temperature, 1);
    column->addLayout(m_charts);

    connect(m_toggle, &TrendSpanToggle::spanChanged, this, &MinerTrendPanel::reload);
    connect(Theme::instance(), &Theme::changed, this, &MinerTrendPanel::_applyTheme);
    _applyTheme();
}

MinerTrendPanel::SeriesReader MinerTrendPanel::dbServiceReader()
{
    return [](const QString &identity, qint64 from, qint64 to) -> QList<TrendPoint> {
        DbService *db = DbService::to();
        if (!db || !db->trendStore())
            return {};
        return db->trendStore()->minerSeries(identity, from, to);
    };
}

qint64 MinerTrendPanel::span() const
{
    return m_toggle->span();
}

void MinerTrendPanel::setIdentity(const QString &identity)
{
    m_identity = identity;
    reload();
}

void MinerTrendPanel::reload()
{
    const qint64 to = m_clock();
    const qint64 from = to - span();
    QList<TrendPoint> points;
    if (!m_identity.isEmpty() && m_reader) {
        try {
            points = m_reader(m_identity, from, to);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("读取趋势数据失败 - ") + QString::fromUtf8(e.what()));
        }
    }
    double maxGhs = 0;
    for (const TrendPoint &point : points)
        maxGhs = std::max(maxGhs, point.ghs.value_or(0));
    const auto [divisor, unit] = TrendChartWidget::hashrateUnit(maxGhs);
    const bool inFahrenheit = fahrenheit();
    QList<TrendChartWidget::Point> hashrate;
    QList<TrendChartWidget::Point> temperature;
    for (const TrendPoint &point : points) {
        if (point.ghs)
            hashrate.append({point.time, *point.ghs / divisor});
        if (point.celsius)
            temperature.append({point.time, inFahrenheit ? *point.celsius * 9 / 5 + 32 : *point.celsius});
    }
    m_hashrate->setUnit(unit, 2);
    m_hashrate->setSeries(hashrate, from, to);
    m_temperature->setUnit(inFahrenheit ? QStringLiteral("°F") : QStringLiteral("°C"), 1);
    m_temperature->setSeries(temperature, from, to);
}

void MinerTrendPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto direction = width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_charts->direction() != direction)
        m_charts->setDirection(direction);
}

void MinerTrendPanel::_applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    m_title->setColor(s.onSurface);
    m_hashrate->setColor(QColor::fromRgba(TrendChartWidget::kHashrateColor));
    m_temperature->setColor(QColor::fromRgba(TrendChartWidget::kTemperatureColor));
}
