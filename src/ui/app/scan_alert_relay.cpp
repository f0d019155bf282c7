/*
 * Wires the database's ScanAlerts to the tray and the webhook when the relay is built. Each alert
 * reaches the tray first and the webhook second, and the webhook reports a failure back through a
 * signal. A click on the tray's notification returns here as a list of addresses, which narrows
 * the home page to those miners.
 */
#include "app/scan_alert_relay.h"

#include "app/main_window.h"
#include "app/tray_icon.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "service/db_service.h"
#include "service/scan_alerts.h"
#include "service/service_registry.h"
#include "service/webhook_notifier.h"

ScanAlertRelay::ScanAlertRelay(MainWindow *window, TrayIcon *tray, QObject *parent)
    : QObject(parent), m_window(window), m_tray(tray), m_webhook(new WebhookNotifier(this))
{
    m_webhook->setUrlProvider(&WebhookNotifier::storedUrl);
    connect(m_webhook, &WebhookNotifier::failed, this, &ScanAlertRelay::_onWebhookFailed);
    // The alert source is looked up only here, so a relay built before the database service offers
    // its ScanAlerts gets no alerts later.
    if (DbService *db = DbService::to()) {
        if (ScanAlerts *alerts = db->scanAlerts())
            connect(alerts, &ScanAlerts::alertRaised, this, &ScanAlertRelay::_onAlert);
    }
    if (tray)
        connect(tray, &TrayIcon::alertClicked, this, &ScanAlertRelay::showMiners);
}

void ScanAlertRelay::_onAlert(const ScanAlert &alert)
{
    if (m_tray)
        m_tray->showAlert(alert);
    m_webhook->notify(alert);
}

void ScanAlertRelay::_onWebhookFailed(const QString &message)
{
    const QString title = Tr::t(QStringLiteral("Webhook 发送失败"));
    // showNote also clears the tray's stored addresses, so a click on this failure message does
    // not filter the home page.
    if (m_tray && m_tray->showNote(title, message))
        return;
    Dialogs::alert(title, message);
}

void ScanAlertRelay::showMiners(const QStringList &ips)
{
    if (ips.isEmpty() || !m_window)
        return;
    if (ServiceRegistry::isPrepared<PcNavigatorController>())
        ServiceRegistry::find<PcNavigatorController>()->handleScreenChanged(PcNavigatorController::kHome);
    // The filter goes to the page controller even when no navigator is prepared.
    if (auto *page = m_window->findChild<PcHomePage *>()) {
        if (PcHomeController *home = page->controller())
            home->showOnly(ips);
    }
}
