#pragma once

#include <QHeaderView>

// The column header of the machine table: bold centred titles on the header colour, a line
// under the row, and an arrow on the column the page is sorted by (read from the model, so
// the frozen and the scrolling view always agree).
class PcGridColumnHeader final : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    static constexpr int kArrowSpace = 16;

    explicit PcGridColumnHeader(QWidget *parent = nullptr);

    // The width a section needs for its title (and the sort arrow where it can sort).
    int titleWidth(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
};
