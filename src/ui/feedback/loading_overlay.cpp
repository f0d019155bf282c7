/*
 * Times the loading indicator and the toasts of one window and blocks its input while locked.
 * Requests start single-shot timers that remember a counter and act only if it is unchanged when
 * they fire; that is how outdated work is dropped without cancelling timers. Content and lock
 * changes pass through setContent() and setLocked(), which update the view and then emit the
 * signals. An event filter on the application swallows input meant for the locked window.
 */
#include "feedback/loading_overlay.h"

#include "feedback/loading_overlay_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

LoadingOverlayView::Kind viewKind(LoadingOverlay::Content content)
{
    switch (content) {
    case LoadingOverlay::Content::Indicator:
        return LoadingOverlayView::Kind::Indicator;
    case LoadingOverlay::Content::Success:
        return LoadingOverlayView::Kind::Success;
    case LoadingOverlay::Content::Error:
        return LoadingOverlayView::Kind::Error;
    case LoadingOverlay::Content::None:
        break;
    }
    return LoadingOverlayView::Kind::None;
}

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

LoadingOverlay::LoadingOverlay(QWidget *window) : QObject(window), m_window(window)
{
    m_view = new LoadingOverlayView(window);
    // Input is delivered straight to child widgets, so a filter on the window alone would miss it.
    // The application object must exist by now.
    QCoreApplication::instance()->installEventFilter(this);
}

LoadingOverlay::~LoadingOverlay()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void LoadingOverlay::show(int milliseconds, const QString &text)
{
    ++m_showSerial;
    setLocked(true);
    // If show(500) is followed at once by dismiss(100), the epoch goes from 0 to 1 at 100 ms; at
    // 500 ms this timer still holds 0 and shows nothing.
    const quint64 epoch = m_dismissEpoch;
    const QString shown = text.isEmpty() ? QStringLiteral("Loading...") : text;
    QTimer::singleShot(qMax(0, milliseconds), Qt::PreciseTimer, this, [this, epoch, shown] {
        if (epoch == m_dismissEpoch)
            setContent(Content::Indicator, shown);
    });
}

void LoadingOverlay::success(int milliseconds)
{
    const quint64 epoch = m_dismissEpoch;
    QTimer::singleShot(qMax(0, milliseconds), Qt::PreciseTimer, this, [this, epoch] {
        if (epoch == m_dismissEpoch)
            showToast(Content::Success, {});
    });
}

void LoadingOverlay::error(const QString &text)
{
    const quint64 epoch = m_dismissEpoch;
    QTimer::singleShot(0, this, [this, epoch, text] {
        if (epoch == m_dismissEpoch)
            showToast(Content::Error, text);
    });
}

void LoadingOverlay::dismiss(int milliseconds, std::function<void()> done)
{
    // If this holds 1 and a new show() raises the serial to 2 before the timer fires, content and
    // lock stay for the new operation. The callback runs either way.
    const quint64 showSerial = m_showSerial;
    QTimer::singleShot(qMax(0, milliseconds), Qt::PreciseTimer, this, [this, showSerial, done = std::move(done)] {
        // A show() that came after this dismiss was asked for is another operation's.
        if (showSerial == m_showSerial) {
            // The epoch moves when the dismiss takes effect, not when it is requested, so a toast
            // due before then still appears.
            ++m_dismissEpoch;
            setContent(Content::None, {});
            setLocked(false);
        }
        if (done)
            done();
    });
}

void LoadingOverlay::showToast(Content content, const QString &text)
{
    setContent(content, text);
    const quint64 serial = m_contentSerial;
    QTimer::singleShot(m_displayTime, Qt::PreciseTimer, this, [this, serial] {
        if (serial == m_contentSerial)
            setContent(Content::None, {});
    });
}

void LoadingOverlay::setContent(Content content, const QString &text)
{
    // Counts even when the content is identical, so a repeated toast gets its full time: with 2000
    // ms, one shown at 0 and again at 1500 stays until 3500.
    ++m_contentSerial;
    const bool changed = content != m_content || text != m_text;
    m_content = content;
    m_text = text;
    // The mask goes with any visible content while locked, toasts included.
    if (m_view)
        m_view->present(viewKind(content), text, m_locked && content != Content::None);
    if (changed)
        emit contentChanged(content);
}

void LoadingOverlay::setLocked(bool locked)
{
    // Repeated show() calls do not stack locks; one effective dismiss releases them all.
    if (m_locked == locked)
        return;
    m_locked = locked;
    if (m_view) {
        m_view->setBlocking(locked);
        m_view->present(viewKind(m_content), m_text, m_locked && m_content != Content::None);
    }
    emit lockChanged(locked);
}

bool LoadingOverlay::belongsToWindow(QObject *object) const
{
    // Shortcuts and other helpers are plain objects owned by a widget of the window.
    for (QObject *o = object; o; o = o->parent()) {
        // The nearest widget decides. A separate dialog is its own window, so it keeps its input
        // even when its parent is locked.
        if (o->isWidgetType())
            return static_cast<QWidget *>(o)->window() == m_window;
    }
    return false;
}

bool LoadingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (m_locked && m_window && isInputEvent(event->type()) && belongsToWindow(watched))
        return true;
    return QObject::eventFilter(watched, event);
}
