#pragma once

#include <QWidget>

class QVariantAnimation;

// The thin bar over the send command sheet's title while a send is in progress: a segment
// of the theme's tertiary colour sweeping over a faint track of the same colour, since how
// long the miners take to answer is not known. It keeps its height when hidden, so the
// title does not jump when a send starts or ends.
class SendingProgressBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 4;
    static constexpr int kCycleMs = 1600;

    explicit SendingProgressBar(QWidget *parent = nullptr);

    // Runs only while shown.
    bool isAnimating() const;

    QSize sizeHint() const override { return {100, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_animation = nullptr;
    double m_phase = 0;
};
