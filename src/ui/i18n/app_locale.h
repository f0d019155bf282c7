#pragma once

#include <QLocale>
#include <QString>

class TableTranslator;

// The interface language: which table the installed translator serves, the stored choice
// under "i18n_key_", and the switch that retranslates every open view at once.
//
// The application's own default and fallback language is English: with nothing stored the
// interface starts in English, whatever the operating system's language.
class AppLocale final {
public:
    // Language codes the settings offer; "system" follows the operating system.
    static constexpr const char *kChinese = "zh";
    static constexpr const char *kEnglish = "en";
    static constexpr const char *kSystem = "system";

    // Makes the language current: the translator serves its table, QLocale's default follows,
    // and every widget receives LanguageChange. Installs the translator on first use.
    static void apply(const QString &language, const QString &country = {});
    // The current language code ("en" until something else is applied) and country ("" if none).
    static QString language();
    static QString country();
    static QLocale current();

    // Start-up: the stored language, or English when none is stored.
    static void initLocale();
    // A choice of "zh" or "en": stored under "i18n_key_", applied, logged.
    static void onLocaleUpdate(const QString &code);
    // The "System" choice: the operating system's language now, nothing stored (the next
    // start is English again).
    static void followSystem(const QLocale &system = QLocale::system());
    // The language choice of the settings: "zh", "en" or "system"; anything else is ignored.
    static void changeLanguage(const QString &code);

    // The language code of a system locale in its current form ("iw" reads as "he").
    static QString systemLanguageCode(const QLocale &system);

    static TableTranslator *translator();
};
