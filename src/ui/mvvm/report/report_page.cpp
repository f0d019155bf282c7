/*
 * Shows the report groups of the home view model in a compact card under an app bar. The model is
 * looked up once, in the constructor; without one no refresh is connected and the card gets an
 * empty list.
 */
#include "mvvm/report/report_page.h"

#include "mvvm/home/home_view_model.h"
#include "mvvm/report/widgets/report_card_frame.h"
#include "service/service_registry.h"
#include "widget/app_bar.h"

ReportPage::ReportPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(HomeViewModel::kReport);
    m_body = new ReportCardFrame(ReportCard::Mode::Compact);
    m_appBar = AppBar::framePage(this, QStringLiteral("报告"), m_body);

    m_viewModel = ServiceRegistry::find<HomeViewModel>();
    if (m_viewModel)
        connect(m_viewModel, &ViewController::refresh, this, &ReportPage::rebuild);
    rebuild({});
}

ReportCard *ReportPage::card() const
{
    return m_body->card();
}

void ReportPage::rebuild(const QStringList &viewIds)
{
    // Either id is enough to refill the card; a refresh that concerns neither leaves it as it is.
    if (!ViewController::concerns(viewIds, HomeViewModel::kChart) &&
        !ViewController::concerns(viewIds, HomeViewModel::kReport))
        return;
    m_body->setGroups(m_viewModel ? m_viewModel->reportGroups() : QList<HomeViewModel::ReportGroup>());
}
