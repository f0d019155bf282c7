#pragma once

#include <QAbstractButton>

// One entry of the settings' left navigation: the translated category name on a rounded
// background, in the theme's primary colour while selected and a light tint under the mouse.
class SettingNavButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kRadius = 8;

    explicit SettingNavButton(const QString &nameKey, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_selected = false;
    bool m_hovered = false;
};
