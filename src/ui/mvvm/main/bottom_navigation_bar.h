#pragma once

#include <QList>
#include <QWidget>

class NavDestinationButton;

// The compact layout's bottom bar: "主页", "报告" and "设置", each with its icon, the chosen
// one on an indicator in the theme's inverse-primary colour.
class BottomNavigationBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 80;

    explicit BottomNavigationBar(QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const;
    const QList<NavDestinationButton *> &destinationButtons() const { return m_buttons; }

signals:
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();

    QList<NavDestinationButton *> m_buttons;
};
