#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The INI reader under the settings store turns a value written as "@Variant(...)" or
// "@DateTime(...)" into an object by reading the bytes inside as a binary stream, and a few
// crafted bytes there make it ask for gigabytes. This program never writes such values (a
// text starting with '@' is written as "@@..."), so a file holding one was edited or damaged
// by someone else. This check finds them in the raw bytes, before the reader sees the file,
// splitting lines and values the way the reader does (quotes, escapes, comments, lists).
class IniFileCheck {
public:
    // The key of the first value the reader would decode as a binary stream (an empty key
    // too), nothing if none.
    static std::optional<QString> firstStreamedValue(const QByteArray &bytes);

    // Whether one raw value (the text after '=') holds such a value, alone or in a list.
    static bool isStreamedValue(QByteArrayView raw);
};
