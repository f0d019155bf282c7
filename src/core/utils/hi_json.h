#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

// JSON reading for miner replies.
//
// Qt's own parser stores 12.0 and 12 alike as an integer, but a pool reply's
// "Difficulty Accepted": 2048.0 must read back as "2048.0". decode() keeps the
// written form of every number:
//   - an integer written without fraction or exponent -> qlonglong (qulonglong above
//     the signed range, a QByteArray of its digits beyond 64 bits);
//   - any other number -> double.
// Objects become QVariantMap, arrays QVariantList, texts QString, true/false bool and
// null QVariant::fromValue(nullptr), as QJsonValue::toVariant gives them.
class HiJson final {
public:
    // Throws HiError when the text is not exactly one JSON value (whitespace around it allowed).
    static QVariant decode(QByteArrayView utf8);
    static QVariant decode(const QString &text);

    // The text form of a decoded value: a text unchanged; an integer as its decimal
    // digits; any other number in its shortest decimal form that reads back to the
    // same value, with ".0" appended when that form has no fraction; "true"/"false";
    // "null" for null or an invalid variant; lists and maps as compact JSON.
    static QString valueText(const QVariant &value);

    // Null or invalid: what a missing key reads as.
    static bool isNull(const QVariant &value);
};
