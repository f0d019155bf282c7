#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QVariantAnimation;

// The busy circle of the change IP sheet's "停止" button: a 16 × 16 arc with a thin stroke
// in the theme's tertiary colour, turning in the button's icon while the watch runs.
class ChangeIpSpinner final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSize = 16;
    static constexpr double kStroke = 1.0;

    explicit ChangeIpSpinner(QAbstractButton *button);

    void setSpinning(bool spinning);
    bool isSpinning() const { return m_spinning; }

private:
    void _paintFrame(double angle);

    QPointer<QAbstractButton> m_button;
    QVariantAnimation *m_turn = nullptr;
    bool m_spinning = false;
};
