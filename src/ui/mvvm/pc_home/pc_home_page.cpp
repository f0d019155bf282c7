#include "mvvm/pc_home/pc_home_page.h"

#include "widget/desktop_page_frame.h"
#include "widget/empty_page_frame.h"

#include <QVBoxLayout>

PcHomePage::PcHomePage(QWidget *parent) : QWidget(parent)
{
    m_body = new EmptyPageFrame;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageFrame(QStringLiteral("主页"), m_body));
}
