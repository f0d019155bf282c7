#include "service/config_service.h"

#include "service/service_registry.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// The request is only a probe; a host that never answers must not keep it open for ever.
constexpr int kTransferTimeoutMs = 30000;

} // namespace

ConfigService::ConfigService(QObject *parent) : QObject(parent) {}

ConfigService::~ConfigService()
{
    if (m_reply)
        m_reply->abort();
}

ConfigService *ConfigService::to()
{
    return ServiceRegistry::find<ConfigService>();
}

void ConfigService::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

ConfigService *ConfigService::init()
{
    initLocale();
    getTheme();
    network();
    return this;
}

void ConfigService::initLocale()
{
    if (m_hooks.initLocale)
        m_hooks.initLocale();
}

void ConfigService::getTheme()
{
    if (m_hooks.getTheme)
        m_hooks.getTheme();
}

void ConfigService::onLocaleUpdate(const QString &code)
{
    if (m_hooks.onLocaleUpdate)
        m_hooks.onLocaleUpdate(code);
}

void ConfigService::network()
{
    const QString address = HiConstant::orlend_home_url();
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        // Reported like any other failed request, on the next turn as a reply would be.
        QTimer::singleShot(0, this, [this, address] {
            Logger::log(QStringLiteral("请求网络失败:") + address + QStringLiteral(" ") +
                        QStringLiteral("invalid address"));
            emit networkFinished(false);
        });
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] { _onReplyFinished(reply, address); });
}

void ConfigService::_onReplyFinished(QNetworkReply *reply, const QString &address)
{
    reply->deleteLater();
    // Any HTTP answer, even an error status, shows the address is reachable.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered)
        Logger::log(QStringLiteral("请求网络失败:") + address + QStringLiteral(" ") + reply->errorString());
    emit networkFinished(answered);
}
