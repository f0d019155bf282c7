#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The configuration service: at start it applies the stored interface language and theme
// mode. Language and theme belong to the widget layer, which hands in how to apply them
// (Hooks); this class keeps the order of the start-up steps. The start sends nothing over
// the network: the program only speaks to what the operator asked for.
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

    // initLocale, then getTheme. Returns this service. Passes on what the hooks throw.
    ConfigService *init();

    void initLocale();
    void getTheme();
    // Stores the language code under "i18n_key_", applies it and logs it.
    void onLocaleUpdate(const QString &code);

private:
    Hooks m_hooks;
};
