#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// A flat circular button exactly 40 x 40: fill 0xFFEDEDEE, a press and hover overlay of
// 0xFF202125 at 10 % that fades in and out over 200 ms, the close icon (or another icon
// of the set) in black at size 24. Only the circle takes clicks.
class CircularElevatedButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kIconSize = 24;
    static constexpr QRgb kFill = 0xFFEDEDEE;
    static constexpr QRgb kOverlay = 0xFF202125;
    static constexpr int kStateAnimationMs = 200;

    explicit CircularElevatedButton(QWidget *parent = nullptr);

    void setIconName(const QString &name);
    QString iconName() const { return m_iconName; }

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateOverlay(qreal to);

    QString m_iconName;
    qreal m_overlay = 0; // 0..1 of the overlay's 10 %
    bool m_hovered = false;
    QVariantAnimation *m_animation = nullptr;
};
