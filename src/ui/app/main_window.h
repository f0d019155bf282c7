#pragma once

#include <QWidget>

// The program's one window. Its options are applied once, right before it is first shown:
// the system's normal title bar, 1400 by 900 logical pixels, shown in the taskbar, not
// full screen, maximised or minimised; then it is shown and given the focus.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 900;

    explicit MainWindow(QWidget *parent = nullptr);

    // Puts the root view (the page stack) into the window.
    void setRootView(QWidget *view);
    QWidget *rootView() const { return m_root; }

    // Applies the window options, shows the window and focuses it.
    void showReady();

    // Asks for the end of the program (Ctrl+Q, the tray's Quit); closing the window only
    // minimises it.
    void requestQuit() { emit quitRequested(); }

signals:
    void quitRequested();

protected:
    // Tab stays within a sheet shown over the window.
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *m_root = nullptr;
};
