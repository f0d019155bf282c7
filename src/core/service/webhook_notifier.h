#pragma once

#include "model/scan_alert.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLatin1StringView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Sends each scan alert as a JSON POST to the URL the operator set (off while it is empty):
//
//   {"farm": "...", "farmId": "...", "time": "2026-12-16T08:00:00+01:00",
//    "newlyAbnormal": [{"ip", "identity", "model", "code"}...], "newlyMissing": [...]}
//
// Never waits: the request runs on the event loop and, all of it, within timeoutMs (a receiver
// that drips its answer is cut off there). Redirects are not followed: a 3xx answer is a
// failure naming where it pointed, for the alert was not received. Of an answer at most
// kMaxReplyBytes are read; the status line decides. One request at a time,
// at most one per alert, and at least minIntervalMs apart; alerts that come sooner wait, and
// waiting alerts of the same farm are sent together (their lists joined, the latest time).
// A failure is logged (with the URL's scheme, host and port only: the rest may carry a token)
// and reported once through failed(); after a delivery a new failure is reported again.
class WebhookNotifier final : public QObject {
    Q_OBJECT
public:
    // The settings store's key of the address (empty: no webhook).
    static constexpr QLatin1StringView urlKey{"webhookUrlKey"};
    static constexpr int kTimeoutMs = 10000;
    static constexpr int kMinIntervalMs = 60000;
    static constexpr qint64 kMaxReplyBytes = 64 * 1024;

    explicit WebhookNotifier(QObject *parent = nullptr);
    ~WebhookNotifier() override;

    // An http or https address with a host, else nothing.
    static std::optional<QUrl> parseUrl(const QString &text);
    // The address as stored in the settings (empty: none).
    static QString storedUrl();
    // Stores the address the operator typed (trimmed; empty turns the webhook off). False,
    // and nothing stored, for text that is no web address.
    static bool storeUrl(const QString &text);
    // The request body for one alert.
    static QByteArray body(const ScanAlert &alert);

    // Empty or invalid: off (waiting alerts are dropped).
    void setUrl(const QString &text);
    QUrl url() const { return m_url; }
    // Asked at every alert, so a change in the settings takes effect with the next one.
    void setUrlProvider(std::function<QString()> provider) { m_urlProvider = std::move(provider); }
    void setMinIntervalMs(int ms) { m_minIntervalMs = ms; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    void notify(const ScanAlert &alert);

signals:
    void delivered(const QString &placeId);
    // Once until the next delivery; message names the host and the error.
    void failed(const QString &message);

private:
    void _sendNext();
    void _onFinished(QNetworkReply *reply, const QString &placeId);
    void _drain(QNetworkReply *reply);
    // Why the request failed, as logged (Chinese) and as shown (the current language).
    struct Failure {
        QString logged;
        QString shown;
    };
    Failure _failure(QNetworkReply *reply, int status) const;
    QString _where() const;
    static QString _whereOf(const QUrl &url);

    QNetworkAccessManager *m_network = nullptr;
    QUrl m_url;
    QString m_urlText;
    std::function<QString()> m_urlProvider;
    QList<ScanAlert> m_waiting;
    QPointer<QNetworkReply> m_inFlight;
    QTimer m_retryTimer;
    QTimer m_deadline; // the whole request's time limit
    qint64 m_replyBytes = 0;
    bool m_replyCut = false; // the answer went past kMaxReplyBytes: read no further
    bool m_timedOut = false;
    QElapsedTimer m_lastSent;
    int m_minIntervalMs = kMinIntervalMs;
    int m_timeoutMs = kTimeoutMs;
    bool m_failureReported = false;
};
