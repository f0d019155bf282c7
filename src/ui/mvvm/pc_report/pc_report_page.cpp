/*
 * Stacks the hashrate card over the farm trend and reloads both together. Reloads are triggered by
 * the home view model, which supplies the groups, and by the page's own controller. Both paths end
 * in reload(), which reads current data rather than anything carried by the signal.
 */
#include "mvvm/pc_report/pc_report_page.h"

#include "mvvm/home/home_view_model.h"
#include "mvvm/pc_report/pc_report_controller.h"
#include "mvvm/report/widgets/farm_trend_card.h"
#include "mvvm/report/widgets/report_card_frame.h"
#include "service/service_registry.h"
#include "widget/desktop_page_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PcReportPage::PcReportPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(PcReportController::kViewId);
    m_body = new ReportCardFrame(ReportCard::Mode::Wide);
    // The hashrate card above, the farm trend below it at the card's width.
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(m_body, 1);
    m_trend = new FarmTrendCard(FarmTrendCard::dbServiceReader());
    m_trend->setMaximumWidth(ReportCardFrame::kMaxWideWidth);
    auto *trendRow = new QHBoxLayout;
    trendRow->setContentsMargins(ReportCardFrame::kWideMargin, 0, ReportCardFrame::kWideMargin,
                                 ReportCardFrame::kWideMargin);
    trendRow->addStretch(1);
    // The card takes nearly the whole row, 1000 of 1002 parts, until it reaches its maximum width;
    // the two outer stretches then share the rest and centre it.
    trendRow->addWidget(m_trend, 1000);
    trendRow->addStretch(1);
    columnLayout->addLayout(trendRow);
    m_frame = new DesktopPageFrame(QStringLiteral("报告"), column);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // Looked up once, so the view model must be registered before this page is built for its
    // groups to appear.
    m_viewModel = ServiceRegistry::find<HomeViewModel>();
    if (m_viewModel) {
        connect(m_viewModel, &ViewController::refresh, this, [this](const QStringList &viewIds) {
            // One reload serves both view names, even if a refresh lists the two together.
            if (ViewController::concerns(viewIds, HomeViewModel::kChart) ||
                ViewController::concerns(viewIds, HomeViewModel::kReport))
                reload();
        });
    }

    m_controller = ServiceRegistry::find<PcReportController>();
    const bool made = !m_controller;
    if (made)
        m_controller = ServiceRegistry::put(new PcReportController, this);
    connect(m_controller, &ViewController::refresh, this, &PcReportPage::rebuild);
    // The new controller's ready step triggers the first load through rebuild(); a reused one has
    // had that step, so the load is started here.
    if (made)
        m_controller->onReady();
    else
        reload();
}

QString PcReportPage::title() const
{
    return m_frame->title();
}

ReportCard *PcReportPage::card() const
{
    return m_body->card();
}

void PcReportPage::rebuild(const QStringList &viewIds)
{
    if (ViewController::concerns(viewIds, PcReportController::kViewId))
        reload();
}

void PcReportPage::reload()
{
    // Without a view model the card gets an empty list, while the trend is still reloaded through
    // its own reader.
    m_body->setGroups(m_viewModel ? m_viewModel->reportGroups() : QList<HomeViewModel::ReportGroup>());
    m_trend->reload();
}
