#pragma once

#include <QAbstractButton>

#include <functional>

class QVariantAnimation;

// A toggle button that starts off. It shows the "on" icon while on and the "off" icon
// while off, 25 logical pixels, in the theme's on-secondary-container colour. A press
// turns the icon half a turn (or back to its start) over 300 ms, flips the state and
// calls the callback with the new state.
class IconButtonWidget final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 25;
    static constexpr int kTurnMs = 300;

    IconButtonWidget(const QString &onIcon, const QString &offIcon, std::function<void(bool)> onChanged = {},
                     QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    qreal turn() const { return m_turn; } // 0 at rest, 0.5 after one press

    QSize sizeHint() const override { return {kIconSize + 10, kIconSize + 10}; }

signals:
    void toggledTo(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void press();

    QString m_onIcon;
    QString m_offIcon;
    std::function<void(bool)> m_onChanged;
    bool m_on = false;
    qreal m_turn = 0;
    QVariantAnimation *m_animation = nullptr;
};
