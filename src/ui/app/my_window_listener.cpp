#include "app/my_window_listener.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

MyWindowListener::MyWindowListener(QWidget *window, QObject *parent)
    : QObject(parent), m_window(window), m_end([] {
          // exit(), not quit(): quit() first asks every window to close and gives up when one
          // refuses, and this window refuses a close by minimising itself. The work still
          // running is waited for after the event loop, as for every end.
          QCoreApplication::exit(0);
      })
{
    window->installEventFilter(this);
}

MyWindowListener::~MyWindowListener()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void MyWindowListener::setProgramEnd(std::function<void()> end)
{
    m_end = std::move(end);
}

void MyWindowListener::onWindowMinimize()
{
    m_minimized = true;
}

void MyWindowListener::onWindowRestore()
{
    m_minimized = false;
}

bool MyWindowListener::onWindowClose()
{
    if (m_minimized) {
        quitProgram();
        return true;
    }
    emit closingToMinimize();
    if (m_window)
        m_window->showMinimized();
    return false;
}

void MyWindowListener::quitProgram()
{
    emit programEnding();
    if (m_end)
        m_end();
}

bool MyWindowListener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (onWindowClose()) {
            event->accept();
        } else {
            event->ignore();
            return true;
        }
        break;
    case QEvent::WindowStateChange: {
        const bool nowMinimized = m_window->windowState().testFlag(Qt::WindowMinimized);
        if (nowMinimized && !m_minimized)
            onWindowMinimize();
        else if (!nowMinimized && m_minimized)
            onWindowRestore();
        break;
    }
    default:
        break;
    }
    return false;
}
