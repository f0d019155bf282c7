/*
 * Queues scan alerts by farm and posts them one at a time. notify() refreshes the address, joins
 * or appends the alert to m_waiting and calls _sendNext(), which returns, arms m_retryTimer or
 * posts the first waiting alert. The reply then drives the rest: _drain() counts and discards its
 * bytes, and _onFinished() judges the result, reports it and calls _sendNext() again. m_inFlight,
 * m_timedOut and m_replyCut carry the state between these callbacks.
 */
#include "service/webhook_notifier.h"

#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace {

QJsonArray minersJson(const QList<ScanAlert::Miner> &miners, bool withCode)
{
    QJsonArray list;
    for (const ScanAlert::Miner &miner : miners) {
        QJsonObject item{{QStringLiteral("ip"), miner.ip},
                         {QStringLiteral("identity"), miner.identity},
                         {QStringLiteral("model"), miner.model}};
        // body() asks for the code only in the newly abnormal list; newly missing miners go out
        // without the key.
        if (withCode)
            item.insert(QStringLiteral("code"), miner.code);
        list.append(item);
    }
    return list;
}

// Joins b into a (same farm): b is the later alert.
void merge(ScanAlert &a, const ScanAlert &b)
{
    auto add = [](QList<ScanAlert::Miner> &into, const QList<ScanAlert::Miner> &from) {
        for (const ScanAlert::Miner &miner : from) {
            // Both ip and identity must match, so one ip with two identities gives two entries.
            // For a known miner the earlier entry stays, with its model and code.
            const bool known = std::any_of(into.cbegin(), into.cend(), [&](const ScanAlert::Miner &m) {
                return m.ip == miner.ip && m.identity == miner.identity;
            });
            if (!known)
                into.append(miner);
        }
    };
    add(a.newlyAbnormal, b.newlyAbnormal);
    add(a.newlyMissing, b.newlyMissing);
    a.time = b.time;
    a.placeName = b.placeName;
}

// A reason as logged (the Chinese text, which is also the translation key) and as shown in
// the operator's language; "@name" parameters filled in both.
QString filled(QString text, const QString &name, const QString &value)
{
    return text.replace(QLatin1Char('@') + name, value);
}

} // namespace

WebhookNotifier::WebhookNotifier(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &WebhookNotifier::_sendNext);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_inFlight)
            return;
        // Set before abort(), because abort() leads to finished and _onFinished() reads this flag
        // to tell a timeout from other errors.
        m_timedOut = true;
        m_inFlight->abort();
    });
}

WebhookNotifier::~WebhookNotifier()
{
    if (m_inFlight) {
        // Disconnected first, or the finished signal from abort() could call _onFinished() on an
        // object being destroyed.
        m_inFlight->disconnect(this);
        m_inFlight->abort();
    }
}

std::optional<QUrl> WebhookNotifier::parseUrl(const QString &text)
{
    // StrictMode refuses malformed text instead of repairing it. The host test is separate because
    // a URL can be valid without a host.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

QString WebhookNotifier::storedUrl()
{
    try {
        return HiCache::getInstance()->getString(QString(urlKey)).value_or(QString());
    } catch (const std::exception &) {
        return {}; // a hand-edited value of another type: no webhook
    }
}

bool WebhookNotifier::storeUrl(const QString &text)
{
    const QString url = text.trimmed();
    // Empty text skips the check, since parseUrl() would refuse it although it is the way to
    // switch off.
    if (!url.isEmpty() && !parseUrl(url))
        return false;
    HiCache::getInstance()->setString(QString(urlKey), url);
    Logger::log(url.isEmpty()
                    ? QStringLiteral("Webhook 已关闭")
                    : QStringLiteral("Webhook 已设置: ") + parseUrl(url)
                                                               ->adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath |
                                                                          QUrl::RemoveQuery | QUrl::RemoveFragment)
                                                               .toString());
    return true;
}

QByteArray WebhookNotifier::body(const ScanAlert &alert)
{
    // ISODate prints a local time without its offset. Converting the time to its own fixed offset
    // adds one, such as +01:00, and keeps the same moment.
    const QJsonObject object{
        {QStringLiteral("farm"), alert.placeName},
        {QStringLiteral("farmId"), alert.placeId},
        {QStringLiteral("time"), alert.time.toOffsetFromUtc(alert.time.offsetFromUtc()).toString(Qt::ISODate)},
        {QStringLiteral("newlyAbnormal"), minersJson(alert.newlyAbnormal, true)},
        {QStringLiteral("newlyMissing"), minersJson(alert.newlyMissing, false)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void WebhookNotifier::setUrl(const QString &text)
{
    // The raw text is kept even when it does not parse, so notify() can see that nothing changed.
    // Otherwise each alert would parse it again and reset m_failureReported.
    m_urlText = text;
    const std::optional<QUrl> url = parseUrl(text);
    m_url = url.value_or(QUrl());
    m_failureReported = false;
    if (m_url.isEmpty()) {
        // Only waiting alerts are dropped; a request already in flight is not stopped here.
        m_waiting.clear();
        m_retryTimer.stop();
    }
}

QString WebhookNotifier::_whereOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString WebhookNotifier::_where() const
{
    return _whereOf(m_url);
}

void WebhookNotifier::notify(const ScanAlert &alert)
{
    if (m_urlProvider) {
        const QString text = m_urlProvider();
        if (text != m_urlText)
            setUrl(text);
    }
    if (m_url.isEmpty() || alert.isEmpty())
        return;
    // Keeps at most one waiting alert per farm. An alert being sent has already left m_waiting, so
    // a newer one for that farm queues separately.
    auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                             [&](const ScanAlert &waiting) { return waiting.placeId == alert.placeId; });
    if (same != m_waiting.end())
        merge(*same, alert);
    else
        m_waiting.append(alert);
    _sendNext();
}

void WebhookNotifier::_sendNext()
{
    // Reached from notify(), the retry timer and _onFinished(), so it must be harmless to call at
    // any moment.
    if (m_inFlight || m_waiting.isEmpty() || m_url.isEmpty())
        return;
    // The timer is invalid before the first post, which therefore goes out at once. With a 60000
    // ms interval and 45000 ms elapsed, the retry is set for 15000 ms. The interval runs from one
    // post to the next, not from the end of an answer.
    if (m_lastSent.isValid() && m_lastSent.elapsed() < m_minIntervalMs) {
        if (!m_retryTimer.isActive())
            m_retryTimer.start(int(m_minIntervalMs - m_lastSent.elapsed()));
        return;
    }
    // Taken out before posting and not put back if the delivery fails.
    const ScanAlert alert = m_waiting.takeFirst();
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tallow"));
    // A redirect would turn the POST into a GET without the alert (301, 302, 303) or take the
    // alert to another host (307, 308): the 3xx answer itself is the result.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_lastSent.start();
    m_replyBytes = 0;
    m_replyCut = false;
    m_timedOut = false;
    QNetworkReply *reply = m_network->post(request, body(alert));
    // The answer's body is of no use: what the network layer holds is bounded, and what is
    // read is dropped.
    reply->setReadBufferSize(kMaxReplyBytes);
    m_inFlight = reply;
    m_deadline.start(m_timeoutMs);
    // Copied for the finished handler, which runs after the local alert is gone.
    const QString placeId = alert.placeId;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { _drain(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, placeId] { _onFinished(reply, placeId); });
}

void WebhookNotifier::_drain(QNetworkReply *reply)
{
    // Once the limit is reached the abort is only queued, so further readyRead signals can still
    // arrive and are ignored here.
    if (reply != m_inFlight || m_replyCut)
        return;
    char buffer[8192];
    while (reply->bytesAvailable() > 0 && m_replyBytes < kMaxReplyBytes) {
        // The smaller bound keeps the count from passing the limit: with 60000 of 65536 bytes
        // read, the next read takes at most 5536.
        const qint64 n = reply->read(buffer, std::min<qint64>(sizeof buffer, kMaxReplyBytes - m_replyBytes));
        if (n <= 0)
            break;
        m_replyBytes += n;
    }
    if (m_replyBytes >= kMaxReplyBytes) {
        // Enough has been read: the status line decides. Stopped on the next turn, outside
        // the network layer's own signal.
        m_replyCut = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

void WebhookNotifier::_onFinished(QNetworkReply *reply, const QString &placeId)
{
    reply->deleteLater();
    // Cleared before the _sendNext() below, which would otherwise return at its in-flight check.
    m_inFlight = nullptr;
    m_deadline.stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An answer cut at the byte limit ends as a cancelled operation through our own abort(), so
    // that error still counts as complete and the status decides.
    const bool complete = reply->error() == QNetworkReply::NoError ||
                          (m_replyCut && reply->error() == QNetworkReply::OperationCanceledError);
    if (!m_timedOut && complete && status >= 200 && status < 300) {
        m_failureReported = false;
        Logger::log(QStringLiteral("Webhook 已发送: ") + _where());
        emit delivered(placeId);
    } else {
        const Failure failure = _failure(reply, status);
        Logger::log(QStringLiteral("Webhook 发送失败: ") + _where() + QStringLiteral(" - ") + failure.logged);
        // Each failure is logged, but the signal waits for a delivery or a new address to clear
        // the flag.
        if (!m_failureReported) {
            m_failureReported = true;
            emit failed(_where() + QStringLiteral(" - ") + failure.shown);
        }
    }
    _sendNext();
}

WebhookNotifier::Failure WebhookNotifier::_failure(QNetworkReply *reply, int status) const
{
    // The reasons of our own are their Chinese texts, which are also their translation keys.
    const auto reason = [](const char *key, const QString &name, const QString &value) {
        // Parameters are filled in after translation, so a translated text must keep the same
        // "@name" markers.
        return Failure{filled(QString::fromUtf8(key), name, value),
                       filled(QCoreApplication::translate("Tallow", key), name, value)};
    };
    // Status 0 means that no HTTP status was received, so none is shown.
    const QString http = status != 0 ? QStringLiteral(" (HTTP %1)").arg(status) : QString();
    if (m_timedOut) {
        // Three significant digits: 10000 ms reads "10" and 1500 ms reads "1.5".
        Failure f = reason("@seconds 秒内未完成", QStringLiteral("seconds"),
                           QString::number(double(m_timeoutMs) / 1000.0, 'g', 3));
        f.logged += http;
        f.shown += http;
        return f;
    }
    // With redirects left unfollowed, a 3xx reply can finish without a network error, so the
    // general text below would have only the status to tell.
    if (status >= 300 && status < 400) {
        // The target may be relative, so it is resolved against m_url before being shortened.
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // Only where it pointed is told: its path may carry a token as much as ours.
        const QString where = target.isEmpty() ? QStringLiteral("?") : _whereOf(m_url.resolved(target));
        Failure f = reason("重定向到 @target, 未跟随", QStringLiteral("target"), where);
        f.logged += http;
        f.shown += http;
        return f;
    }
    // After a cut the error text would only describe our own abort(), so it is left out.
    QString why = reply->error() != QNetworkReply::NoError && !m_replyCut ? reply->errorString() : QString();
    // The error text may quote the whole address; only where it went is told.
    why.replace(m_url.toString(), _where());
    // The address can appear in readable or percent-encoded form, so both are replaced.
    why.replace(m_url.toString(QUrl::FullyEncoded), _where());
    if (status != 0)
        why += (why.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(HTTP %1)").arg(status);
    return {why, why};
}
