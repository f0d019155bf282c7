#pragma once

#include <QWidget>

class DesktopPageFrame;
class FarmTrendCard;
class HomeViewModel;
class PcReportController;
class ReportCard;
class ReportCardFrame;

// The desktop report (rail destination "报告", route "/pc_report"): the page title and a
// card with the ring chart of the hashrate groups beside a legend with each group's
// bounds, miner count and share and the total count of miners; the empty state before
// any miner is stored. The groups are those the home view model computes for both layouts.
class PcReportPage final : public QWidget {
    Q_OBJECT
public:
    explicit PcReportPage(QWidget *parent = nullptr);

    QString title() const;
    ReportCardFrame *body() const { return m_body; }
    ReportCard *card() const;
    // The farm's total hashrate and miners online over time, below the hashrate card.
    FarmTrendCard *trendCard() const { return m_trend; }
    PcReportController *controller() const { return m_controller; }
    HomeViewModel *viewModel() const { return m_viewModel; }

private:
    void rebuild(const QStringList &viewIds);
    void reload();

    PcReportController *m_controller = nullptr;
    HomeViewModel *m_viewModel = nullptr;
    DesktopPageFrame *m_frame = nullptr;
    ReportCardFrame *m_body = nullptr;
    FarmTrendCard *m_trend = nullptr;
};
