#include "service/webhook_notifier.h"

#include "utils/hi_cache.h"
#include "utils/logger.h"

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

} // namespace

WebhookNotifier::WebhookNotifier(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &WebhookNotifier::_sendNext);
}

WebhookNotifier::~WebhookNotifier()
{
    if (m_inFlight) {
        m_inFlight->disconnect(this);
        m_inFlight->abort();
    }
}

std::optional<QUrl> WebhookNotifier::parseUrl(const QString &text)
{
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
    m_urlText = text;
    const std::optional<QUrl> url = parseUrl(text);
    m_url = url.value_or(QUrl());
    m_failureReported = false;
    if (m_url.isEmpty()) {
        m_waiting.clear();
        m_retryTimer.stop();
    }
}

QString WebhookNotifier::_where() const
{
    return m_url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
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
    if (m_inFlight || m_waiting.isEmpty() || m_url.isEmpty())
        return;
    if (m_lastSent.isValid() && m_lastSent.elapsed() < m_minIntervalMs) {
        if (!m_retryTimer.isActive())
            m_retryTimer.start(int(m_minIntervalMs - m_lastSent.elapsed()));
        return;
    }
    const ScanAlert alert = m_waiting.takeFirst();
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tallow"));
    request.setTransferTimeout(m_timeoutMs);
    m_lastSent.start();
    QNetworkReply *reply = m_network->post(request, body(alert));
    m_inFlight = reply;
    const QString placeId = alert.placeId;
    connect(reply, &QNetworkReply::finished, this, [this, reply, placeId] { _onFinished(reply, placeId); });
}

void WebhookNotifier::_onFinished(QNetworkReply *reply, const QString &placeId)
{
    reply->deleteLater();
    m_inFlight = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        m_failureReported = false;
        Logger::log(QStringLiteral("Webhook 已发送: ") + _where());
        emit delivered(placeId);
    } else {
        QString why = reply->error() != QNetworkReply::NoError ? reply->errorString() : QString();
        // The error text may quote the whole address; only where it went is told.
        why.replace(m_url.toString(), _where());
        why.replace(m_url.toString(QUrl::FullyEncoded), _where());
        if (status != 0)
            why += (why.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(HTTP %1)").arg(status);
        const QString message = _where() + QStringLiteral(" - ") + why;
        Logger::log(QStringLiteral("Webhook 发送失败: ") + message);
        if (!m_failureReported) {
            m_failureReported = true;
            emit failed(message);
        }
    }
    _sendNext();
}
