/*
 * Builds a vertical column of exclusive destination buttons and two link buttons, and turns their
 * clicks into signals. It opens no page itself: the owner reacts to destinationSelected() and
 * reports the choice back through setSelectedIndex(). Colours are pushed into the children by
 * applyTheme(), once at construction and again on each theme change.
 */
#include "mvvm/pc_navigator/navigation_rail.h"

#include "style/icons.h"
#include "style/theme.h"
#include "widget/nav_destination_button.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>

NavigationRail::NavigationRail(const QList<PcDestination> &destinations, QWidget *parent) : QWidget(parent)
{
    setMinimumWidth(kMinWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kTopMargin, 0, 0);
    layout->setSpacing(0);

    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < destinations.size(); ++i) {
        const PcDestination &d = destinations.at(i);
        auto *button = new NavDestinationButton(d.icon, d.selectedIcon, d.label);
        // The list position becomes the button's group id, so idClicked delivers the destination
        // index directly.
        group->addButton(button, i);
        layout->addWidget(button);
        m_buttons.append(button);
    }
    // idClicked comes from user clicks and not from setChecked(), so setSelectedIndex() cannot
    // loop back into this signal.
    connect(group, &QButtonGroup::idClicked, this, &NavigationRail::destinationSelected);

    m_divider = new QWidget;
    m_divider->setFixedSize(kDividerWidth, 1);
    // A bare QWidget paints no background by default; this makes it fill itself with the Window
    // colour set in applyTheme().
    m_divider->setAutoFillBackground(true);
    layout->addWidget(m_divider, 0, Qt::AlignHCenter);
    layout->addSpacing(15);

    // "Shop" and "Help" read the same in every language.
    m_shop = makeLinkButton(QStringLiteral("Shop"));
    connect(m_shop, &QToolButton::clicked, this, &NavigationRail::shopRequested);
    layout->addWidget(m_shop, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    m_help = makeLinkButton(QStringLiteral("Help"));
    connect(m_help, &QToolButton::clicked, this, &NavigationRail::helpRequested);
    layout->addWidget(m_help, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(Theme::instance(), &Theme::changed, this, &NavigationRail::applyTheme);
    // Has to follow the creation of the divider and both link buttons, which it dereferences.
    applyTheme();
    setSelectedIndex(0);
}

QToolButton *NavigationRail::makeLinkButton(const QString &tooltip)
{
    auto *button = new QToolButton;
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The exclusive group refuses to uncheck its current button. Going from 0 to 2, unchecking 0 has
// no effect until checking 2 releases it; an index outside the list therefore leaves the old
// choice standing.
void NavigationRail::setSelectedIndex(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == index);
}

int NavigationRail::selectedIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked())
            return i;
    }
    // Reached when no button is checked, as with an empty destination list.
    return -1;
}

void NavigationRail::applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    NavDestinationButton::Style style;
    style.indicator = QSize(56, 32);
    style.bottomSpace = kBelowLabel;
    // The chosen destination wears the theme's accent, as the chosen page number and the
    // chosen settings category do.
    style.indicatorColor = s.primary;
    style.selectedIconColor = s.onPrimary;
    style.iconColor = s.onSurfaceVariant;
    style.labelColor = s.onSurface;
    for (NavDestinationButton *button : std::as_const(m_buttons))
        button->setStyle(style);

    QPalette palette = m_divider->palette();
    palette.setColor(QPalette::Window, s.outline);
    m_divider->setPalette(palette);

    // The colour is part of the icon, so both icons are made anew for each scheme.
    m_shop->setIcon(Icons::icon(QString::fromLatin1(Icons::kCart), s.onSurfaceVariant));
    m_help->setIcon(Icons::icon(QString::fromLatin1(Icons::kHelp), s.onSurfaceVariant));
}
