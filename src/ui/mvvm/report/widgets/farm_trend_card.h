#pragma once

#include "model/trend_point.h"

#include <QList>
#include <QWidget>

#include <functional>

class TextWidget;
class TrendChartWidget;
class TrendSpanToggle;

// The report's card of the farm over time: the current place's total hashrate and the miners
// that answered each scan, over the last 24 hours, 7 or 30 days (the toggle), two charts side
// by side (one above the other when narrow), on the same card face as the hashrate report.
class FarmTrendCard final : public QWidget {
    Q_OBJECT
public:
    // The place's totals with from <= time <= to, oldest first. May throw.
    using SeriesReader = std::function<QList<FarmTrendPoint>(qint64 from, qint64 to)>;
    using Clock = std::function<qint64()>;

    static constexpr int kRadius = 12;
    static constexpr int kPadding = 16;
    static constexpr int kChartHeight = 170;
    static constexpr int kSideBySideWidth = 560;

    explicit FarmTrendCard(SeriesReader reader, QWidget *parent = nullptr);

    // The current place's totals through the registered DbService and PlaceService.
    static SeriesReader dbServiceReader();

    void setReader(SeriesReader reader) { m_reader = std::move(reader); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Reads the totals again (the span ends now).
    void reload();

    qint64 span() const;
    TrendSpanToggle *toggle() const { return m_toggle; }
    TrendChartWidget *hashrateChart() const { return m_hashrate; }
    TrendChartWidget *onlineChart() const { return m_online; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    // Side by side: one chart row; narrower: the charts one above the other.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _applyTheme();
    void _place();

    SeriesReader m_reader;
    Clock m_clock;
    TextWidget *m_title = nullptr;
    TrendSpanToggle *m_toggle = nullptr;
    TrendChartWidget *m_hashrate = nullptr;
    TrendChartWidget *m_online = nullptr;
};
