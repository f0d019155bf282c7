/*
 * Ties the page stack and the bottom bar to the one index held by MainViewModel. A tap on the bar
 * calls changeIndex(), whose refresh comes back to rebuild(), and that sets both from
 * currentIndex(). Separately, each resize decides whether the bar is shown.
 */
#include "mvvm/main/bottom_navigator.h"

#include "mvvm/home/home_binding.h"
#include "mvvm/home/home_page.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/main/bottom_navigation_bar.h"
#include "mvvm/main/main_binding.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/report/report_page.h"
#include "mvvm/setting/setting_binding.h"
#include "mvvm/setting/setting_page.h"
#include "mvvm/setting/setting_view_model.h"
#include "service/service_registry.h"
#include "widget/keep_alive_wrapper.h"

#include <QStackedWidget>
#include <QVBoxLayout>

BottomNavigator::BottomNavigator(QWidget *parent) : QWidget(parent)
{
    // Registered by the initial binding; a window opened without it (tests, the gallery)
    // registers them here.
    if (!ServiceRegistry::isRegistered<MainViewModel>())
        MainBinding().dependencies();
    if (!ServiceRegistry::isRegistered<HomeViewModel>())
        HomeBinding().dependencies();
    if (!ServiceRegistry::isRegistered<SettingViewModel>())
        SettingBinding().dependencies();
    // The lookup comes after the registrations above, which make sure there is something to find.
    m_viewModel = ServiceRegistry::find<MainViewModel>();

    m_pages = new QStackedWidget;
    // The order must match MainViewModel's kHome, kReport and kSetting (0, 1, 2) and the bar's
    // buttons, because rebuild() uses one number for both.
    m_wrappers = {
        new KeepAliveWrapper([] { return new HomePage; }),
        new KeepAliveWrapper([] { return new ReportPage; }),
        new KeepAliveWrapper([] { return new SettingPage; }),
    };
    for (KeepAliveWrapper *wrapper : std::as_const(m_wrappers))
        m_pages->addWidget(wrapper);
    m_bar = new BottomNavigationBar;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_bar);

    connect(m_bar, &BottomNavigationBar::destinationSelected, m_viewModel, &MainViewModel::changeIndex);
    connect(m_viewModel, &ViewController::refresh, this, &BottomNavigator::rebuild);
    // Shows the starting state by hand: changeIndex() ignores the index already held, so no
    // refresh would announce it.
    rebuild({MainViewModel::kViewId});
}

void BottomNavigator::rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, MainViewModel::kViewId))
        return;
    m_pages->setCurrentIndex(m_viewModel->currentIndex());
    m_bar->setSelectedIndex(m_viewModel->currentIndex());
}

void BottomNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateBarVisibility();
}

void BottomNavigator::updateBarVisibility()
{
    // Measures the whole window, not this widget, whose own proportions may differ from it.
    QWidget *w = window();
    const QSize size = w ? w->size() : this->size();
    // A square window counts as portrait: 500 by 500 shows the bar, 590 by 500 hides it.
    m_bar->setVisible(size.height() >= size.width());
}
