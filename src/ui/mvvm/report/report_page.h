#pragma once

#include <QWidget>

class AppBar;
class HomeViewModel;
class ReportCard;
class ReportCardFrame;

// The compact report page (bottom-bar destination "报告", route "/report"): the app bar and,
// below it, the card with the ring chart and legend of the hashrate groups that the home
// view model computes. Nothing below the app bar while there are no values.
//
// Rebuilt on the refresh of "chart" and "report" (the view model sends them whenever the
// status table was written).
class ReportPage final : public QWidget {
    Q_OBJECT
public:
    explicit ReportPage(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    ReportCardFrame *body() const { return m_body; }
    ReportCard *card() const;
    HomeViewModel *viewModel() const { return m_viewModel; }

private:
    void rebuild(const QStringList &viewIds);

    AppBar *m_appBar = nullptr;
    ReportCardFrame *m_body = nullptr;
    HomeViewModel *m_viewModel = nullptr;
};
