#pragma once

#include <QWidget>

#include <functional>

class IconButtonWidget;

// Holds one toggle of the compact home's app bar: a finger-sized place with a soft round
// mark behind the toggle while it is on. The toggle itself cannot be set from outside, so
// when the view model's state moved without it (the view switch hides the column filter)
// sync() puts a fresh toggle in that state in its place.
class HomeToggleSlot final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 44;

    HomeToggleSlot(const QString &onIcon, const QString &offIcon, std::function<void(bool)> onChanged,
                   QWidget *parent = nullptr);

    IconButtonWidget *button() const { return m_button; }
    bool isOn() const;
    void sync(bool on);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void makeButton(bool on);

    QString m_onIcon;
    QString m_offIcon;
    std::function<void(bool)> m_onChanged;
    IconButtonWidget *m_button = nullptr;
};
