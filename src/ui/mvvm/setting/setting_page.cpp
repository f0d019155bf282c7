#include "mvvm/setting/setting_page.h"

#include "mvvm/setting/setting_view_model.h"
#include "service/service_registry.h"
#include "widget/app_bar.h"
#include "widget/empty_page_frame.h"

#include <QVBoxLayout>

SettingPage::SettingPage(QWidget *parent) : QWidget(parent)
{
    m_viewModel = ServiceRegistry::find<SettingViewModel>();

    m_appBar = new AppBar;
    m_appBar->setTone(AppBar::Tone::InversePrimary);
    m_appBar->setTitleKey(QStringLiteral("设置"));
    m_body = new EmptyPageFrame;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);
}
