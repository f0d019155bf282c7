#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The configuration service: at start it applies the stored interface language and theme
// mode and sends one reachability request to the maker's home page address. Language and
// theme belong to the widget layer, which hands in how to apply them (Hooks); this class
// keeps the order of the start-up steps and the request.
class ConfigService final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> initLocale;                    // apply the stored language
        std::function<void()> getTheme;                      // load and apply the stored theme mode
        std::function<void(const QString &)> onLocaleUpdate; // store and apply a chosen language
    };

    explicit ConfigService(QObject *parent = nullptr);
    ~ConfigService() override;

    // The registered service (ServiceRegistry), nullptr before start-up registered one.
    static ConfigService *to();

    void setHooks(Hooks hooks);

    // initLocale, getTheme, then network() - whose answer is not waited for: the request
    // runs on while the window comes up. Returns this service. Passes on what the hooks throw.
    ConfigService *init();

    void initLocale();
    void getTheme();
    // Stores the language code under "i18n_key_", applies it and logs it.
    void onLocaleUpdate(const QString &code);

    // One GET to HiConstant::orlend_home_url(); the answer is not used. A failure is logged
    // as "请求网络失败:" + address + " " + error. Redirects are not followed.
    void network();
    // The request of network() while it runs.
    bool isRequestRunning() const { return !m_reply.isNull(); }

signals:
    // The reachability request ended (ok: an HTTP answer arrived).
    void networkFinished(bool ok);

private:
    void _onReplyFinished(QNetworkReply *reply, const QString &address);

    Hooks m_hooks;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};
