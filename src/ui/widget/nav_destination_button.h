#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QSize>

// One destination of a navigation rail or bar: an icon on a pill-shaped selection
// indicator while chosen, and its translated label below, always visible.
class NavDestinationButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Style {
        QSize indicator{56, 32};
        int bottomSpace = 4;   // below the label
        QColor indicatorColor; // fill of the indicator
        QColor selectedIconColor;
        QColor iconColor;
        QColor labelColor;
    };

    static constexpr int kIconSize = 24;
    static constexpr int kLabelPixelSize = 12;
    static constexpr int kLabelGap = 4;

    NavDestinationButton(const QString &icon, const QString &selectedIcon, const QString &labelKey,
                         QWidget *parent = nullptr);

    void setStyle(const Style &style);
    QString labelKey() const { return m_labelKey; }
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QFont labelFont() const;

    QString m_icon;
    QString m_selectedIcon;
    QString m_labelKey;
    Style m_style;
    bool m_keyboardFocus = false; // the focus ring shows only for focus moved by the keyboard
};
