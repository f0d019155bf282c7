#pragma once

#include <QWidget>

class AppBar;
class EmptyPageFrame;
class HomeViewModel;

// The compact home page (bottom-bar destination "主页", route "/home").
// This version shows its frame: the app bar and an empty body.
class HomePage final : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    EmptyPageFrame *body() const { return m_body; }
    HomeViewModel *viewModel() const { return m_viewModel; }

private:
    AppBar *m_appBar = nullptr;
    EmptyPageFrame *m_body = nullptr;
    HomeViewModel *m_viewModel = nullptr;
};
