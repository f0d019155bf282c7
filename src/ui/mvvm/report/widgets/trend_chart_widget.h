#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>

// A small line chart of one figure over a time span, painted by hand in the theme's
// colours: the title and the latest value above, three grid lines with their values on the
// left, the start, middle and end times below. The line breaks where samples are missing
// (a step more than kGapFactor times the usual one: the miner did not answer or nothing was
// scanned). Without points it shows the empty text instead.
class TrendChartWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kGapFactor = 3.0;
    static constexpr int kTitlePixelSize = 13;
    static constexpr int kLabelPixelSize = 11;
    // The report's own colours (those of its hashrate groups), the same in both themes.
    static constexpr QRgb kHashrateColor = 0xFF2196F3;
    static constexpr QRgb kTemperatureColor = 0xFFF44336;
    static constexpr QRgb kOnlineColor = 0xFF4CAF50;

    struct Point {
        qint64 time = 0; // seconds since the epoch
        double value = 0;
        bool operator==(const Point &) const = default;
    };

    explicit TrendChartWidget(QWidget *parent = nullptr);

    // Translation keys: the title, and what shows without points.
    void setTitleKey(const QString &key);
    void setEmptyKey(const QString &key);
    // Shown after the values ("°C", "TH/s"); decimals of the value labels.
    void setUnit(const QString &unit, int decimals = 1);
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }
    // The points, oldest first, over the span [from, to] the time axis covers.
    void setSeries(const QList<Point> &points, qint64 from, qint64 to);

    const QList<Point> &points() const { return m_points; }
    qint64 from() const { return m_from; }
    qint64 to() const { return m_to; }
    bool isEmpty() const { return m_points.isEmpty(); }
    QString unit() const { return m_unit; }

    // The runs of points drawn as one line each (split at the gaps).
    static QList<QList<Point>> segments(const QList<Point> &points);
    // A hashrate in GH/s shown in the unit that keeps the largest value readable:
    // divisor and unit text ("GH/s", "TH/s", "PH/s", "EH/s").
    static std::pair<double, QString> hashrateUnit(double maxGhs);

    QSize sizeHint() const override { return {320, 160}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString _timeLabel(qint64 time) const;
    QString _valueLabel(double value) const;

    QString m_titleKey;
    QString m_emptyKey;
    QString m_unit;
    int m_decimals = 1;
    QColor m_color;
    QList<Point> m_points;
    qint64 m_from = 0;
    qint64 m_to = 0;
};
