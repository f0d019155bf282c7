/*
 * Answers Qt's text lookups from TranslationLibrary, using whatever language and country
 * setLanguage() stored last.
 */
#include "i18n/table_translator.h"

#include "i18n/translation_library.h"

TableTranslator::TableTranslator(QObject *parent) : QTranslator(parent) {}

void TableTranslator::setLanguage(const QString &language, const QString &country)
{
    // Storing sends no LanguageChange by itself; open views keep their texts until one arrives.
    m_language = language;
    m_country = country;
}

QString TableTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText || !*sourceText)
        return {};
    return TranslationLibrary::find(QString::fromUtf8(sourceText), m_language, m_country);
}
