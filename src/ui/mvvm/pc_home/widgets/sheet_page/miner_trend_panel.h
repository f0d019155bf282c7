#pragma once

#include "model/trend_point.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class TextWidget;
class TrendChartWidget;
class TrendSpanToggle;

// The trend part of the machine detail: the miner's hashrate and highest temperature over
// the last 24 hours or 7 days (the toggle), two small charts side by side, read from the
// trend history by the miner's identity (lower-cased MAC, else DNA). Temperatures follow the
// operator's unit setting. Without an identity or samples the charts show their empty text.
class MinerTrendPanel final : public QWidget {
    Q_OBJECT
public:
    // A miner's points with from <= time <= to, oldest first. May throw.
    using SeriesReader = std::function<QList<TrendPoint>(const QString &identity, qint64 from, qint64 to)>;
    using Clock = std::function<qint64()>; // seconds since the epoch

    static constexpr int kChartHeight = 150;
    // Narrower than this, the charts stand one above the other.
    static constexpr int kSideBySideWidth = 560;

    explicit MinerTrendPanel(SeriesReader reader, QWidget *parent = nullptr);

    // Reads through the registered DbService's trend store (none registered: no points).
    static SeriesReader dbServiceReader();

    void setReader(SeriesReader reader) { m_reader = std::move(reader); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The miner whose trend is shown; reads its points at once.
    void setIdentity(const QString &identity);
    QString identity() const { return m_identity; }
    // Reads the points again (the span ends now).
    void reload();

    qint64 span() const;
    TrendSpanToggle *toggle() const { return m_toggle; }
    TrendChartWidget *hashrateChart() const { return m_hashrate; }
    TrendChartWidget *temperatureChart() const { return m_temperature; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _applyTheme();

    SeriesReader m_reader;
    Clock m_clock;
    QString m_identity;
    TextWidget *m_title = nullptr;
    TrendSpanToggle *m_toggle = nullptr;
    TrendChartWidget *m_hashrate = nullptr;
    TrendChartWidget *m_temperature = nullptr;
    QBoxLayout *m_charts = nullptr;
};
