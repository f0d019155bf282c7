#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

// "column IN <list>" with the whole list bound as one parameter: the texts travel as
// a JSON array and SQLite's json_each unpacks them. Any number of texts fits (no
// limit on host parameters) and no text ever becomes part of the statement.
struct SqlLists final {
    // The right-hand side of IN; takes one bound argument made by toArgument().
    static QString inList() { return QStringLiteral("(SELECT value FROM json_each(?))"); }

    static QString toArgument(const QStringList &texts)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
    }
};
