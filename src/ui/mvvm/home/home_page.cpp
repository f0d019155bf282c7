#include "mvvm/home/home_page.h"

#include "mvvm/home/home_view_model.h"
#include "service/service_registry.h"
#include "widget/app_bar.h"
#include "widget/empty_page_frame.h"

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    m_viewModel = ServiceRegistry::find<HomeViewModel>();

    m_body = new EmptyPageFrame;
    m_appBar = AppBar::framePage(this, QStringLiteral("主页"), m_body);
}
