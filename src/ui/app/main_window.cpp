/*
 * Hosts a single root view edge to edge and offers Tab presses to an open sheet before Qt's normal
 * focus order.
 */
#include "app/main_window.h"

#include "app/sheet_keyboard.h"

#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    // A normal top-level window: the system title bar with its buttons, a taskbar entry.
    setWindowFlags(Qt::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    new SheetKeyboard(this);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    if (SheetKeyboard::focusNextInTopSheet(this, next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void MainWindow::setRootView(QWidget *view)
{
    // Deleting the old view also takes it out of the layout; addWidget() then makes the window the
    // new view's parent.
    if (m_root)
        delete m_root;
    m_root = view;
    layout()->addWidget(view);
}

void MainWindow::showReady()
{
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    resize(kWidth, kHeight);
    show();
    raise();
    activateWindow();
}
