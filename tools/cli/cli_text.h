#pragma once

#include <QMap>
#include <QString>

// The words of the command line and where they go. Texts are keys of the program's
// translation table, shown in the profile's language (the window's choice, English when
// none was made); "@name" in a text is a parameter. Results go to standard output, progress
// and messages to standard error, both UTF-8 and written at once.
class CliText final {
public:
    using Params = QMap<QString, QString>;

    // "zh" or "en"; anything else reads as English.
    static void setLanguage(const QString &code);
    static QString t(const QString &key, const Params &params = {});

    // Text as it stands (no line feed added) to standard output.
    static void out(const QString &text);
    // One line to standard error.
    static void err(const QString &line);
};
