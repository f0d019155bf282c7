#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// The options of one subcommand: parsed by QCommandLineParser, and described by its help
// (-h, --help) from the same list, in the profile's language. Descriptions are keys of the
// translation table.
class CliOptions final {
public:
    // usage: the command's line after "tallow-cli", e.g. "scan [--farm NAME]".
    CliOptions(const QString &usage, const QString &descriptionKey);

    void add(const QStringList &names, const QString &descriptionKey, const QString &valueName = QString());

    // Parses the subcommand's arguments (the first one is the subcommand's name). False with
    // the message when an option is unknown or lacks its value.
    bool parse(const QStringList &arguments, QString *problem);
    bool helpRequested() const { return m_parser.isSet(QStringLiteral("help")); }
    QString helpText() const;

    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }
    // Every value given for an option that may be repeated, in order.
    QStringList values(const QString &name) const { return m_parser.values(name); }
    QStringList positional() const { return m_parser.positionalArguments(); }

private:
    struct Entry {
        QStringList names;
        QString descriptionKey;
        QString valueName;
    };

    QCommandLineParser m_parser;
    QString m_usage;
    QString m_descriptionKey;
    QList<Entry> m_entries;
};
