#pragma once

#include <QWidget>

// The thin bar at the top of the home panel while a scan runs: the share of addresses
// answered so far (done / total, 0 before the first results), in the theme's tertiary colour
// over a faint track of the same colour.
class ScanProgressBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 4;

    explicit ScanProgressBar(QWidget *parent = nullptr);

    // done / total when done is above 0, else 0; clamped to [0, 1].
    void setProgress(int done, int total);
    double value() const { return m_value; }

    QSize sizeHint() const override { return {100, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
};
