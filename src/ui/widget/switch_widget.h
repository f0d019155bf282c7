#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// An on/off switch: a rounded track 44 x 24 logical pixels with a round thumb that slides
// to the end of the track while on. On, the track takes the theme's primary colour; off, it
// is outlined. A press reports the wanted state through clicked(bool) and toggled(bool); the
// owner may set it back (the switches of the settings show what is stored).
class SwitchWidget final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kTrackWidth = 44;
    static constexpr int kTrackHeight = 24;
    static constexpr int kSlideMs = 150;

    explicit SwitchWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kTrackWidth + 4, kTrackHeight + 4}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slideTo(bool on);

    double m_position = 0; // 0 off ... 1 on
    QVariantAnimation *m_animation = nullptr;
};
