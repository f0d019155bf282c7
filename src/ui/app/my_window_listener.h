#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The close rule of the main window. Closing the window minimises it, so scans, schedules
// and the auto-scan timer go on in the background; closing it while it is minimised (from
// the taskbar) ends the program. Installing the listener switches prevent-close on: every
// close request of the window comes here first.
class MyWindowListener final : public QObject {
    Q_OBJECT
public:
    explicit MyWindowListener(QWidget *window, QObject *parent = nullptr);
    ~MyWindowListener() override;

    bool minimized() const { return m_minimized; }

    // What ending the program does once the window is closed (default: quit the
    // application's event loop). Tests replace it.
    void setProgramEnd(std::function<void()> end);

    // The three window events the rule answers.
    void onWindowMinimize();
    void onWindowRestore();
    // True when the window may close (it was minimised): the program ends. Otherwise the
    // window is minimised instead.
    bool onWindowClose();
    // Quit asked for (Ctrl+Q, the tray's Quit): the program ends whatever the window's state.
    void quitProgram();

signals:
    void programEnding();
    // A close is about to minimise the window instead (before it does).
    void closingToMinimize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_end;
    bool m_minimized = false;
};
