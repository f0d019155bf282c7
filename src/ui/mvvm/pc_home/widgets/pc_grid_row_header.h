#pragma once

#include <QHeaderView>

// The check-box column of the machine table (the row header): one round check per row
// showing whether the row is selected; a click toggles the row.
class PcGridRowHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit PcGridRowHeader(QWidget *parent = nullptr);

    bool isRowChecked(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
