#pragma once

#include "mvvm/home/home_view_model.h"

#include <QWidget>

// The legend of the hashrate report, one line per group in chart order: a 16-pixel circle
// in the group's colour, 8 pixels of space and the group's bounds with its miner count.
//
// Compact: "0 - 20.0  ·  12" at 12 pixels. Detailed (wide windows): a small table with the
// bounds, the count and the share of each group under a header, and the total count of
// miners below a line.
class ReportLegend final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSize = 16;
    static constexpr int kDotSpace = 8;
    static constexpr int kCompactPixelSize = 12;
    static constexpr int kDetailedPixelSize = 14;

    explicit ReportLegend(bool detailed, QWidget *parent = nullptr);

    void setGroups(const QList<HomeViewModel::ReportGroup> &groups);
    const QList<HomeViewModel::ReportGroup> &groups() const { return m_groups; }
    bool isDetailed() const { return m_detailed; }

    // The text of each group's line as drawn (compact: bounds and count; detailed: bounds).
    QStringList lineTexts() const;
    // The total count of miners (the sum of the groups).
    int total() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont textFont(bool bold = false) const;
    int lineHeight() const;
    // Widths of the detailed table's columns: bounds, count, share.
    QList<int> columnWidths() const;

    bool m_detailed = false;
    QList<HomeViewModel::ReportGroup> m_groups;
};
