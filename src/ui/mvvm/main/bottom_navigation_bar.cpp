/*
 * Lays out three exclusive buttons whose place in m_buttons is also their group id, so the index
 * sent out by a click and the one given to setSelectedIndex() mean the same. A click leaves as
 * destinationSelected, while a selection set from code emits nothing, so an owner can write its
 * state back without a loop. Colours come from the current theme, at construction and again at
 * each theme change.
 */
#include "mvvm/main/bottom_navigation_bar.h"

#include "style/app_theme.h"
#include "style/icons.h"
#include "style/theme.h"
#include "widget/nav_destination_button.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

BottomNavigationBar::BottomNavigationBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    struct Entry {
        const char *icon;
        const char *label;
    };
    static const Entry kEntries[] = {{Icons::kHome, "主页"}, {Icons::kBarChart, "报告"}, {Icons::kSettings, "设置"}};

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    int id = 0;
    for (const Entry &e : kEntries) {
        const QString icon = QString::fromLatin1(e.icon);
        auto *button = new NavDestinationButton(icon, icon, QString::fromUtf8(e.label));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Without explicit ids QButtonGroup hands out negative ones, which could not serve as page
        // indexes.
        group->addButton(button, id++);
        layout->addWidget(button);
        m_buttons.append(button);
    }
    connect(group, &QButtonGroup::idClicked, this, &BottomNavigationBar::destinationSelected);

    connect(Theme::instance(), &Theme::changed, this, &BottomNavigationBar::applyTheme);
    applyTheme();
    setSelectedIndex(0);
}

void BottomNavigationBar::setSelectedIndex(int index)
{
    // The exclusive group refuses to uncheck its checked button: going from 0 to 2, the false for
    // 0 is ignored and checking 2 releases it. An index outside the list therefore leaves the
    // selection as it was.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == index);
}

int BottomNavigationBar::selectedIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

void BottomNavigationBar::applyTheme()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    NavDestinationButton::Style style;
    style.indicator = QSize(64, 32);
    style.bottomSpace = 4;
    style.indicatorColor = s.inversePrimary;
    style.selectedIconColor = AppTheme::contrastOn(s.inversePrimary);
    style.iconColor = s.onSurfaceVariant;
    style.labelColor = s.onSurface;
    for (NavDestinationButton *button : std::as_const(m_buttons))
        button->setStyle(style);
    update();
}

void BottomNavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::instance()->scheme().surface);
}
