/*
 * Parses one command's options with QCommandLineParser and writes its help. Each option is kept
 * twice, in the parser for reading and in a list of entries for the translated help text.
 */
#include "cli_options.h"

#include "cli_text.h"

CliOptions::CliOptions(const QString &usage, const QString &descriptionKey)
    : m_usage(usage), m_descriptionKey(descriptionKey)
{
    // Makes "-abnormal" mean "--abnormal" and not a row of one-letter options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    add({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("命令行选项帮助"));
}

void CliOptions::add(const QStringList &names, const QString &descriptionKey, const QString &valueName)
{
    // Without a value name the option is a plain flag. The description stays an untranslated key
    // until helpText() is called.
    m_parser.addOption(QCommandLineOption(names, descriptionKey, valueName));
    m_entries.append({names, descriptionKey, valueName});
}

bool CliOptions::parse(const QStringList &arguments, QString *problem)
{
    // parse() reports an error to the caller, where process() would end the program.
    if (m_parser.parse(arguments))
        return true;
    *problem = m_parser.errorText();
    return false;
}

QString CliOptions::helpText() const
{
    QStringList lines;
    lines << CliText::t(QStringLiteral("命令行用法")) + QStringLiteral(": tallow-cli ") + m_usage;
    lines << QString() << CliText::t(m_descriptionKey) << QString();
    QStringList spellings;
    qsizetype width = 0;
    // The first pass finds the widest spelling, the second aligns to it: "--format table|csv|json"
    // has 23 characters, so "-h, --help" is padded to 25.
    for (const Entry &entry : m_entries) {
        QStringList names;
        for (const QString &name : entry.names)
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString spelling = names.join(QStringLiteral(", "));
        if (!entry.valueName.isEmpty())
            spelling += QLatin1Char(' ') + entry.valueName;
        width = qMax(width, spelling.size());
        spellings << spelling;
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        lines << QStringLiteral("  ") + spellings.at(i).leftJustified(width + 2) +
                     CliText::t(m_entries.at(i).descriptionKey);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
