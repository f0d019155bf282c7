#pragma once

#include "feedback/loading_backend.h"
#include "feedback/loading_overlay_view.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The toast and loading overlay of one window: the timing and the input lock. What it
// shows is drawn by LoadingOverlayView, which covers the window.
//
// The window takes no input from a show() until a dismiss() has run; toasts on their own
// leave it usable. A click on the overlay never dismisses it. Toasts stay for the display
// time (2 s) unless a dismiss comes first.
class LoadingOverlay final : public QObject, public LoadingBackend {
    Q_OBJECT
public:
    enum class Content { None, Indicator, Success, Error };
    Q_ENUM(Content)

    static constexpr int kDisplayTime = 2000;

    explicit LoadingOverlay(QWidget *window);
    ~LoadingOverlay() override;

    void show(int milliseconds, const QString &text) override;
    void success(int milliseconds) override;
    void error(const QString &text) override;
    void dismiss(int milliseconds, std::function<void()> done) override;

    QWidget *window() const { return m_window; }
    LoadingOverlayView *view() const { return m_view; }

    // What shows now ("Loading..." for an indicator without text), and the input lock.
    Content content() const { return m_content; }
    QString text() const { return m_text; }
    bool isLocked() const { return m_locked; }

    // How long a toast stays (tests shorten it).
    void setDisplayTime(int milliseconds) { m_displayTime = milliseconds; }
    int displayTime() const { return m_displayTime; }

signals:
    void contentChanged(LoadingOverlay::Content content);
    void lockChanged(bool locked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setContent(Content content, const QString &text);
    void showToast(Content content, const QString &text);
    void setLocked(bool locked);
    bool belongsToWindow(QObject *object) const;

    QPointer<QWidget> m_window;
    QPointer<LoadingOverlayView> m_view;
    Content m_content = Content::None;
    QString m_text;
    bool m_locked = false;
    int m_displayTime = kDisplayTime;

    // A dismiss removes what was asked before it: delayed contents scheduled earlier are
    // dropped when they come due after it.
    quint64 m_dismissEpoch = 0;
    // A dismiss belongs to the shows before it: one that comes due after a newer show()
    // leaves that newer show alone.
    quint64 m_showSerial = 0;
    // Each content gets a serial, so a toast's timer only removes its own toast.
    quint64 m_contentSerial = 0;
};
