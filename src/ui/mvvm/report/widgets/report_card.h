#pragma once

#include "mvvm/home/home_view_model.h"

#include <QWidget>

class ReportLegend;
class RingChartWidget;
class TextWidget;

// The card of the hashrate report: the title "算力分布", the ring chart of the four groups
// and their legend, on white (the theme's surface in the dark theme).
//
// Compact: top to bottom - 10 pixels, the title at 20 pixels, 20 pixels, the chart filling
// the height left in a square, the legend. Wide: the title at the top left, the chart and
// the detailed legend (counts, shares, total) side by side, one above the other when the
// card is narrower than kSideBySideWidth.
class ReportCard final : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Compact, Wide };

    static constexpr double kAspectRatio = 1.2;
    static constexpr int kRadius = 12;

    // The face every card of the report draws under its content: a soft shadow, then the card
    // with a hairline edge.
    static void paintFace(QWidget *card);
    static constexpr int kSideBySideWidth = 720;
    static constexpr int kWideMaxChart = 420;
    static constexpr int kStackedMaxChart = 340;

    explicit ReportCard(Mode mode, QWidget *parent = nullptr);

    void setGroups(const QList<HomeViewModel::ReportGroup> &groups);

    Mode mode() const { return m_mode; }
    RingChartWidget *chart() const { return m_chart; }
    ReportLegend *legend() const { return m_legend; }
    TextWidget *title() const { return m_title; }
    // Wide: the chart beside the legend at the current width.
    bool isSideBySide() const;
    // Wide: the height the card wants at this width (the compact card keeps its ratio).
    int preferredHeight(int width) const;
    // Places the title, chart and legend again (their sizes follow the language).
    void relayout();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCompact();
    void layoutWide();
    int padding() const;

    Mode m_mode;
    TextWidget *m_title = nullptr;
    RingChartWidget *m_chart = nullptr;
    ReportLegend *m_legend = nullptr;
};
