#include "mvvm/report/report_page.h"

#include "mvvm/report/report_view_model.h"
#include "service/service_registry.h"
#include "widget/app_bar.h"
#include "widget/empty_page_frame.h"

#include <QVBoxLayout>

ReportPage::ReportPage(QWidget *parent) : QWidget(parent)
{
    m_viewModel = ServiceRegistry::find<ReportViewModel>();

    m_appBar = new AppBar;
    m_appBar->setTone(AppBar::Tone::InversePrimary);
    m_appBar->setTitleKey(QStringLiteral("报告"));
    m_body = new EmptyPageFrame;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);
}
