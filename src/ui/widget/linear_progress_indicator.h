#pragma once

#include <QWidget>

class QVariantAnimation;

// A thin indeterminate progress bar (how long the work takes is not known): a segment of the
// tertiary colour sweeping over a pale track, for as long as it is shown. It keeps its room
// when hidden, so nothing below it moves when the work starts or ends.
class LinearProgressIndicator final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 4;
    static constexpr int kSweepMs = 1600;

    explicit LinearProgressIndicator(QWidget *parent = nullptr);

    // Position of the sweep, 0 .. 1 (also to freeze it for a picture).
    qreal phase() const { return m_phase; }
    void setPhase(qreal phase);
    bool isRunning() const;

    QSize sizeHint() const override { return {100, kHeight}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_animation = nullptr;
    qreal m_phase = 0.3;
};
