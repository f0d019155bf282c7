#pragma once

#include <QWidget>

class AppBar;
class EmptyPageFrame;
class SettingViewModel;

// The compact settings page (bottom-bar destination "设置", route "/setting").
// This version shows its frame: the app bar and an empty body.
class SettingPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    EmptyPageFrame *body() const { return m_body; }
    SettingViewModel *viewModel() const { return m_viewModel; }

private:
    AppBar *m_appBar = nullptr;
    EmptyPageFrame *m_body = nullptr;
    SettingViewModel *m_viewModel = nullptr;
};
