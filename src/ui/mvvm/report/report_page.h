#pragma once

#include <QWidget>

class AppBar;
class EmptyPageFrame;
class ReportViewModel;

// The compact report page (bottom-bar destination "报告", route "/report").
// This version shows its frame: the app bar and an empty body.
class ReportPage final : public QWidget {
    Q_OBJECT
public:
    explicit ReportPage(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    EmptyPageFrame *body() const { return m_body; }
    ReportViewModel *viewModel() const { return m_viewModel; }

private:
    AppBar *m_appBar = nullptr;
    EmptyPageFrame *m_body = nullptr;
    ReportViewModel *m_viewModel = nullptr;
};
