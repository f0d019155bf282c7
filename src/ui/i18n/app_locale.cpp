/*
 * Keeps the current language and country and passes them to a single translator installed in the
 * application. Start-up, a stored choice and the system choice all end in apply(), which updates
 * the shared state, the translator and QLocale's default together.
 */
#include "i18n/app_locale.h"

#include "i18n/table_translator.h"
#include "i18n/translation_library.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Becomes null when the application object deletes the translator, so no dangling pointer is left
// behind.
QPointer<TableTranslator> g_translator;
QString g_language = QString::fromLatin1(AppLocale::kEnglish);
QString g_country;

} // namespace

TableTranslator *AppLocale::translator()
{
    if (!g_translator) {
        // Owned by the application object so it outlives every view.
        g_translator = new TableTranslator(QCoreApplication::instance());
        // A translator created late starts with the language already chosen.
        g_translator->setLanguage(g_language, g_country);
    }
    return g_translator;
}

void AppLocale::apply(const QString &language, const QString &country)
{
    // Set before translator() and current() are called, since both read these variables. An empty
    // language means English.
    g_language = language.isEmpty() ? QString::fromLatin1(kEnglish) : language;
    g_country = country;
    TableTranslator *t = translator();
    // Removing and installing again is what makes Qt post LanguageChange to every widget.
    QCoreApplication::removeTranslator(t);
    // The table is changed while the translator is removed, so widgets that react to the
    // installation already find the new texts.
    t->setLanguage(g_language, g_country);
    QLocale::setDefault(current());
    QCoreApplication::installTranslator(t);
}

QString AppLocale::language()
{
    return g_language;
}

QString AppLocale::country()
{
    return g_country;
}

QLocale AppLocale::current()
{
    // With a country the name has the form "en_US".
    return g_country.isEmpty() ? QLocale(g_language) : QLocale(g_language + QLatin1Char('_') + g_country);
}

void AppLocale::initLocale()
{
    const std::optional<QString> stored = HiCache::getInstance()->getString(HiCache::i18nKey);
    if (stored && !stored->isEmpty()) {
        Logger::log(QStringLiteral("初始化语言完毕 ") + *stored);
        apply(*stored);
    } else {
        apply(QString::fromLatin1(kEnglish));
    }
}

void AppLocale::onLocaleUpdate(const QString &code)
{
    HiCache::getInstance()->setString(HiCache::i18nKey, code);
    apply(code);
    Logger::log(QStringLiteral("切换语言 ") + code);
}

void AppLocale::followSystem(const QLocale &system)
{
    apply(systemLanguageCode(system));
    HiCache::getInstance()->remove(HiCache::i18nKey);
}

void AppLocale::changeLanguage(const QString &code)
{
    // The comparison is exact, so "EN" matches nothing and is ignored.
    if (code == QLatin1String(kChinese) || code == QLatin1String(kEnglish))
        onLocaleUpdate(code);
    else if (code == QLatin1String(kSystem))
        followSystem();
}

QString AppLocale::systemLanguageCode(const QLocale &system)
{
    // QLocale already maps deprecated codes to their current ones.
    return TranslationLibrary::languageCode(system);
}
