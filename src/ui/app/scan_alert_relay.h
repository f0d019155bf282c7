#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class MainWindow;
class TrayIcon;
class WebhookNotifier;
struct ScanAlert;

// Tells the operator what each completed scan found wrong and not told before (the
// database's ScanAlerts): a desktop notification through the tray, whose click shows the
// window's home page with only those miners, and the webhook of the Basic settings, if one is
// set. A failing webhook is shown once (a tray message, else an alert) until it works again.
class ScanAlertRelay final : public QObject {
    Q_OBJECT
public:
    ScanAlertRelay(MainWindow *window, TrayIcon *tray, QObject *parent = nullptr);

    WebhookNotifier *webhook() const { return m_webhook; }
    // What a click on the notification does: the home page, showing only these miners.
    void showMiners(const QStringList &ips);

private:
    void _onAlert(const ScanAlert &alert);
    void _onWebhookFailed(const QString &message);

    QPointer<MainWindow> m_window;
    QPointer<TrayIcon> m_tray;
    WebhookNotifier *m_webhook = nullptr;
};
