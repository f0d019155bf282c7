#include "mvvm/setting/setting_page.h"

#include "mvvm/setting/setting_view_model.h"
#include "service/service_registry.h"
#include "widget/app_bar.h"
#include "widget/empty_page_frame.h"

SettingPage::SettingPage(QWidget *parent) : QWidget(parent)
{
    m_viewModel = ServiceRegistry::find<SettingViewModel>();

    m_body = new EmptyPageFrame;
    m_appBar = AppBar::framePage(this, QStringLiteral("设置"), m_body);
}
