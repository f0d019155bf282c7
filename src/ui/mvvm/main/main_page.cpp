/*
 * Fills the page with a ResponsiveLayout given two factories, so that layout decides which
 * navigator is built and when.
 */
#include "mvvm/main/main_page.h"

#include "mvvm/main/bottom_navigator.h"
#include "mvvm/pc_navigator/pc_navigator_page.h"
#include "responsive/responsive_layout.h"

#include <QVBoxLayout>

MainPage::MainPage(QWidget *parent) : QWidget(parent)
{
    m_layout = new ResponsiveLayout([] { return new BottomNavigator; }, [] { return new PcNavigatorPage; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);
}
