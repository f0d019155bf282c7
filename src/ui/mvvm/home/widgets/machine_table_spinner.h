#pragma once

#include <QWidget>

class QTimer;

// The row under the compact table while more rows load: 60 logical pixels high, a small
// turning arc in its middle. It turns only while shown.
class MachineTableSpinner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 60;
    static constexpr int kArcSize = 24;

    explicit MachineTableSpinner(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kHeight, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_angle = 0;
};
