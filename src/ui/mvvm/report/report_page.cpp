#include "mvvm/report/report_page.h"

#include "mvvm/report/report_view_model.h"
#include "service/service_registry.h"
#include "widget/app_bar.h"
#include "widget/empty_page_frame.h"

ReportPage::ReportPage(QWidget *parent) : QWidget(parent)
{
    m_viewModel = ServiceRegistry::find<ReportViewModel>();

    m_body = new EmptyPageFrame;
    m_appBar = AppBar::framePage(this, QStringLiteral("报告"), m_body);
}
