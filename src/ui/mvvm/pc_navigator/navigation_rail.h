#pragma once

#include "mvvm/pc_navigator/pc_destination.h"

#include <QList>
#include <QWidget>

class NavDestinationButton;
class QToolButton;

// The navigation rail of the desktop shell: the destinations (icon, selection indicator,
// label always visible), then a short divider and the "Shop" and "Help" buttons. At least
// 90 logical pixels wide.
class NavigationRail final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 90;
    static constexpr int kTopMargin = 5;
    static constexpr int kBelowLabel = 10;
    static constexpr int kDividerWidth = 60;

    explicit NavigationRail(const QList<PcDestination> &destinations, QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const;

    const QList<NavDestinationButton *> &destinationButtons() const { return m_buttons; }
    QToolButton *shopButton() const { return m_shop; }
    QToolButton *helpButton() const { return m_help; }

signals:
    void destinationSelected(int index);
    void shopRequested();
    void helpRequested();

private:
    QToolButton *makeLinkButton(const QString &tooltip);
    void applyTheme();

    QList<NavDestinationButton *> m_buttons;
    QWidget *m_divider = nullptr;
    QToolButton *m_shop = nullptr;
    QToolButton *m_help = nullptr;
};
