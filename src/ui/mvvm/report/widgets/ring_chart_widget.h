#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// A ring chart: sections in list order starting at the top and following each other
// clockwise without gaps, around a hole. Hole and ring keep the proportion 40 : 50 (hole
// radius : ring depth) and grow with the widget's square. Each section has a thin black
// border and its title in bold 12-pixel text halfway through the ring; a title that would
// not fit inside its section is left out, and a section of 0 % is not drawn at all.
//
// New shares animate linearly from the old ones over 150 ms. Angles are in degrees on the
// screen: -90 is the top, positive turns clockwise.
class RingChartWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStartAngle = -90.0;
    static constexpr int kAnimationMs = 150;
    static constexpr double kHoleUnits = 40.0;
    static constexpr double kDepthUnits = 50.0;
    static constexpr int kTitlePixelSize = 12;

    struct Section {
        double share = 0; // percent
        QColor color;
        QString title;
        bool operator==(const Section &other) const = default;
    };

    explicit RingChartWidget(QWidget *parent = nullptr);

    // The sections to show; the chart moves to them from what it shows now. Setting the
    // same sections again changes nothing. Logs "算力计算完毕" for new sections.
    void setSections(const QList<Section> &sections);
    const QList<Section> &sections() const { return m_sections; }

    // What is drawn now (mid-animation: the interpolated sweeps).
    QList<double> spans() const { return m_spans; }
    QList<double> startAngles() const;
    bool isAnimating() const;

    double outerRadius() const;
    double holeRadius() const;
    // Indexes of the sections whose title is drawn at the current size and sweeps.
    QList<int> shownTitles() const;

    QSize sizeHint() const override { return {240, 240}; }
    QSize minimumSizeHint() const override { return {120, 120}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointF centre() const;
    QRectF titleRect(int index) const;
    bool insideSection(const QPointF &point, double start, double span) const;
    QFont titleFont() const;

    QList<Section> m_sections;
    QList<double> m_spans;
    QList<double> m_fromSpans;
    QVariantAnimation *m_animation = nullptr;
};
