#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>

// Reading and writing of the configuration records kept as JSON texts in the settings
// store (places, segments, pools, triggers, schedules, the setting record).
//
// Reading is strict: these texts are our own file format, so a member holding a value of
// the wrong type (a number where a text belongs, an object where an array belongs) is a
// damaged record and throws HiError instead of being guessed at. An absent member and a
// JSON null both read as "absent".
//
// Writing keeps the members in the order the record lists them (QJsonObject would sort
// them by name), in compact form.
namespace RecordJson {

std::optional<QString> text(const QVariantMap &map, const QString &key);
std::optional<qint64> integer(const QVariantMap &map, const QString &key);
std::optional<bool> flag(const QVariantMap &map, const QString &key);
std::optional<QVariantList> list(const QVariantMap &map, const QString &key);
std::optional<QVariantMap> object(const QVariantMap &map, const QString &key);

// An element of an array that must be an object / a text; `what` names it in the error.
QVariantMap asObject(const QVariant &value, const QString &what);
QString asText(const QVariant &value, const QString &what);

// Whole stored texts: throws HiError unless the text is a JSON object / array.
QVariantMap decodeObject(const QString &text);
QVariantList decodeArray(const QString &text);

// Compact JSON text of one value (null for an invalid or null variant).
QString encode(const QVariant &value);
// An object from members whose values are already JSON texts, in the given order.
QString object(const QList<std::pair<QString, QString>> &members);
// The members of `map` named in `order`, in that order; names missing from the map are left out.
QString objectInOrder(const QVariantMap &map, const QStringList &order);
// An array from elements that are already JSON texts.
QString array(const QStringList &elements);

// Text forms for toString: "[a, b]" and "{k: v, k2: v2}".
QString showList(const QStringList &items);

} // namespace RecordJson
