/*
 * Puts the rail beside a stack of pages and keeps both on the controller's index. A rail click
 * goes to the controller, whose refresh signal comes back to rebuild(), and that moves the rail
 * and the stack together. The rail's link signals go straight to the controller.
 */
#include "mvvm/pc_navigator/pc_navigator_page.h"

#include "extensions/decorated_box.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_navigator/navigation_rail.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_report/pc_report_page.h"
#include "mvvm/pc_setting/pc_setting_page.h"
#include "service/service_registry.h"
#include "style/theme.h"
#include "widget/keep_alive_wrapper.h"
#include "widget/nav_destination_button.h"
#include "widget/shortcut_list.h"

#include <QHBoxLayout>
#include <QStackedWidget>

PcNavigatorPage::PcNavigatorPage(QWidget *parent) : QWidget(parent)
{
    // A controller already registered is reused with its current index; otherwise one is
    // registered here with this page passed along.
    m_controller = ServiceRegistry::find<PcNavigatorController>();
    const bool made = !m_controller;
    if (made)
        m_controller = ServiceRegistry::put(new PcNavigatorController, this);

    m_rail = new NavigationRail(m_controller->destinations());
    // value() gives null when the rail has no button at that position, and the tooltip is then
    // skipped.
    if (NavDestinationButton *settings = m_rail->destinationButtons().value(PcNavigatorController::kSetting))
        ShortcutList::bindToolTip(settings, QStringLiteral("设置"), ShortcutList::Action::Settings);
    m_railPanel = new DecoratedBox(m_rail);
    m_railPanel->setCorners({kPanelRadius, kPanelRightRadius, kPanelRightRadius, kPanelRadius});

    m_pages = new QStackedWidget;
    // Same order as the controller's destinations: the index is used unchanged as the stack
    // position, so reordering one list alone would show the wrong page.
    m_wrappers = {
        new KeepAliveWrapper([] { return new PcHomePage; }),
        new KeepAliveWrapper([] { return new PcReportPage; }),
        new KeepAliveWrapper([] { return new PcSettingPage; }),
    };
    for (KeepAliveWrapper *wrapper : std::as_const(m_wrappers))
        m_pages->addWidget(wrapper);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_railPanel);
    layout->addWidget(m_pages, 1);

    connect(m_rail, &NavigationRail::destinationSelected, m_controller, &PcNavigatorController::handleScreenChanged);
    connect(m_rail, &NavigationRail::shopRequested, m_controller, &PcNavigatorController::jumpToOrlendHomePage);
    connect(m_rail, &NavigationRail::helpRequested, m_controller, &PcNavigatorController::jumpToAfterSalePage);
    connect(m_controller, &ViewController::refresh, this, &PcNavigatorPage::rebuild);
    connect(Theme::instance(), &Theme::changed, this, &PcNavigatorPage::applyTheme);
    applyTheme();

    // Comes after the connections, because the first refresh from onReady() is what brings rail
    // and stack into step. A reused controller is not made ready again, so the page reads its
    // state directly.
    if (made)
        m_controller->onReady();
    else
        rebuild({PcNavigatorController::kViewId});
}

void PcNavigatorPage::rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, PcNavigatorController::kViewId))
        return;
    const int index = m_controller->selectedIndex();
    // After a click this repeats what the rail already shows; it matters when the index was
    // changed from code.
    m_rail->setSelectedIndex(index);
    m_pages->setCurrentIndex(index);
}

void PcNavigatorPage::applyTheme()
{
    // The rail keeps one panel whichever destination is shown: a rail that changes colour
    // with the page reads as part of that page rather than as the window's navigation.
    m_railPanel->setColor(Theme::instance()->scheme().surfaceVariant);
}
