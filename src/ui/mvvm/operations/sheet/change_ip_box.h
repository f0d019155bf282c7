#pragma once

#include <QWidget>

// A panel of the change IP sheet: a thin outline in the theme's tertiary colour with
// rounded corners around whatever its layout holds.
class ChangeIpBox : public QWidget {
    Q_OBJECT
public:
    static constexpr double kBorderWidth = 0.5;
    static constexpr int kRadius = 10;

    explicit ChangeIpBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
