#include "mvvm/pc_setting/pc_setting_page.h"

#include "widget/desktop_page_frame.h"
#include "widget/empty_page_frame.h"

#include <QVBoxLayout>

PcSettingPage::PcSettingPage(QWidget *parent) : QWidget(parent)
{
    m_body = new EmptyPageFrame;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageFrame(QStringLiteral("设置"), m_body));
}
