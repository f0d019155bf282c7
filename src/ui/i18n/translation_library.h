#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

// The program's translation table. Every text a view shows is written in the code as its
// Chinese wording, which is the key; the table gives the text for a language. Two tables
// are registered: "en" (enUs) and "zh" (zhCn), both holding the same keys.
class TranslationLibrary final {
public:
    static constexpr const char *kFallbackLanguage = "en";

    // The keys in table order.
    static const QStringList &keyOrder();
    static const QHash<QString, QString> &enUs();
    static const QHash<QString, QString> &zhCn();
    // The table registered under a name ("en", "zh", or "<language>_<country>"), or null.
    static const QHash<QString, QString> *table(const QString &name);
    static QStringList languages();

    // The text of a key: the table of "<language>_<country>", then of the language, then of
    // the fallback language; a null string when none of them holds the key.
    static QString find(const QString &key, const QString &language, const QString &country = {});
    // As find, but a key no table holds reads as the key itself.
    static QString translate(const QString &key, const QLocale &locale);

    static QString languageCode(const QLocale &locale);
    static QString countryCode(const QLocale &locale);
};
