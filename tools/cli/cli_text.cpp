/*
 * Looks up, fills in and prints the command line's texts. Lookups share one process-wide language
 * code that starts as the fallback, so setLanguage has to run before the first t() that should use
 * another language.
 */
#include "cli_text.h"

#include "i18n/translation_library.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

QString &language()
{
    static QString code = QString::fromLatin1(TranslationLibrary::kFallbackLanguage);
    return code;
}

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void CliText::setLanguage(const QString &code)
{
    language() = code == QLatin1String("zh") ? code : QString::fromLatin1(TranslationLibrary::kFallbackLanguage);
}

QString CliText::t(const QString &key, const Params &params)
{
    // A key with no translation comes back null and then stands in as the text itself, its "@name"
    // parameters still being replaced.
    const QString found = TranslationLibrary::find(key, language());
    QString text = found.isNull() ? key : found;
    // Longer names first, so that "@count" never eats the start of "@countAll".
    QStringList names = params.keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : names)
        text.replace(QLatin1Char('@') + name, params.value(name));
    return text;
}

void CliText::out(const QString &text)
{
    write(stdout, text);
}

void CliText::err(const QString &line)
{
    write(stderr, line + QLatin1Char('\n'));
}
