/*
 * Forwards feedback calls to the current backend: an installed override if there is one, otherwise
 * the overlay created by configure(). The backend is looked up on each call, so a replacement
 * takes effect from the next call. With neither present, calls do nothing, except that dismiss()
 * still schedules its callback.
 */
#include "feedback/loading.h"

#include "feedback/loading_backend.h"
#include "feedback/loading_overlay.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

// Owned by the window it covers; the guarded pointer turns null when that window destroys it.
QPointer<LoadingOverlay> g_overlay;
LoadingBackend *g_override = nullptr;

} // namespace

LoadingBackend *Loading::backend()
{
    if (g_override)
        return g_override;
    return g_overlay.data();
}

LoadingOverlay *Loading::overlay()
{
    return g_overlay.data();
}

void Loading::setBackend(LoadingBackend *backend)
{
    g_override = backend;
}

LoadingOverlay *Loading::configure(QWidget *window)
{
    // The same window keeps its overlay, while null removes the current one and yields null.
    if (g_overlay && g_overlay->window() != window) {
        g_overlay->deleteLater();
        g_overlay = nullptr;
    }
    if (!g_overlay && window)
        g_overlay = new LoadingOverlay(window);
    return g_overlay.data();
}

void Loading::show(int milliseconds, const QString &text)
{
    if (LoadingBackend *b = backend())
        b->show(milliseconds, text);
}

void Loading::success(int milliseconds)
{
    if (LoadingBackend *b = backend())
        b->success(milliseconds);
}

void Loading::error(const QString &text)
{
    if (LoadingBackend *b = backend())
        b->error(text);
}

void Loading::dismiss(int milliseconds, std::function<void()> done)
{
    if (LoadingBackend *b = backend()) {
        b->dismiss(milliseconds, std::move(done));
        return;
    }
    // No overlay (a test without a window): keep the promise of calling back after the delay.
    if (done)
        QTimer::singleShot(qMax(0, milliseconds), QCoreApplication::instance(), std::move(done));
}
