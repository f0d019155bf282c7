/*
 * Reads typed members out of variant maps and assembles JSON text piece by piece. The readers
 * share member(), which folds absent and null into one case, and wrongType(), which throws. They
 * check the type before converting, because QVariant would quietly turn a number into text. On the
 * writing side encode() produces the text of one value, and object() and array() join such texts
 * without looking inside them, which lets nested records keep their own member order.
 */
#include "model/record_json.h"

#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace RecordJson {

namespace {

// The pointer leads into the caller's map, so it is valid only while that map lives unchanged.
const QVariant *member(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || HiJson::isNull(*it))
        return nullptr;
    return &*it;
}

// Does not return, so callers can go straight on to convert the value after their type check.
[[noreturn]] void wrongType(const QString &key, const char *expected, const QVariant &value)
{
    throw HiError(QStringLiteral("member \"%1\" should be %2 but holds %3")
                      .arg(key, QLatin1String(expected), QLatin1String(value.typeName())));
}

bool isWholeNumber(const QVariant &v, qint64 *out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        *out = v.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // A value above 9223372036854775807 does not fit a qint64 and would turn negative, so it
        // is refused.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        *out = qint64(u);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // 5.0 is still the integer 5; 5.5 is not an integer.
        const double d = v.toDouble();
        // The limit is 2^53, up to which a double holds every integer exactly; it also keeps the
        // cast to qint64 in range. NaN and infinity fail the first test, and 5.5 fails the second
        // because trunc gives 5.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.007199254740992e15)
            return false;
        *out = qint64(d);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::optional<QString> text(const QVariantMap &map, const QString &key)
{
    const QVariant *v = member(map, key);
    if (!v)
        return std::nullopt;
    // An empty text counts as present and is returned as it is.
    if (v->typeId() != QMetaType::QString)
        wrongType(key, "a text", *v);
    return v->toString();
}

std::optional<qint64> integer(const QVariantMap &map, const QString &key)
{
    const QVariant *v = member(map, key);
    if (!v)
        return std::nullopt;
    qint64 n = 0;
    if (!isWholeNumber(*v, &n))
        wrongType(key, "an integer", *v);
    return n;
}

std::optional<bool> flag(const QVariantMap &map, const QString &key)
{
    const QVariant *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (v->typeId() != QMetaType::Bool)
        wrongType(key, "a boolean", *v);
    return v->toBool();
}

std::optional<QVariantList> list(const QVariantMap &map, const QString &key)
{
    const QVariant *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (v->typeId() != QMetaType::QVariantList)
        wrongType(key, "an array", *v);
    return v->toList();
}

std::optional<QVariantMap> object(const QVariantMap &map, const QString &key)
{
    const QVariant *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (v->typeId() != QMetaType::QVariantMap)
        wrongType(key, "an object", *v);
    return v->toMap();
}

QVariantMap asObject(const QVariant &value, const QString &what)
{
    // Unlike a member, an array element has no absent case: null throws here like any other wrong
    // type.
    if (value.typeId() != QMetaType::QVariantMap)
        wrongType(what, "an object", value);
    return value.toMap();
}

QString asText(const QVariant &value, const QString &what)
{
    if (value.typeId() != QMetaType::QString)
        wrongType(what, "a text", value);
    return value.toString();
}

QVariantMap decodeObject(const QString &text)
{
    const QVariant v = HiJson::decode(text);
    if (v.typeId() != QMetaType::QVariantMap)
        throw HiError(QStringLiteral("the stored text is not a JSON object"));
    return v.toMap();
}

QVariantList decodeArray(const QString &text)
{
    const QVariant v = HiJson::decode(text);
    if (v.typeId() != QMetaType::QVariantList)
        throw HiError(QStringLiteral("the stored text is not a JSON array"));
    return v.toList();
}

QString encode(const QVariant &value)
{
    if (HiJson::isNull(value))
        return QStringLiteral("null");
    // QJsonDocument writes only arrays and objects: wrap the value and cut the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    // The text a is wrapped as ["a"], five bytes; taking three from index 1 leaves "a" with its
    // quotes.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString object(const QList<std::pair<QString, QString>> &members)
{
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        // The name is encoded here, but the value goes in as it is: a plain text passed without
        // encode() would break the JSON.
        out += encode(members[i].first) + QLatin1Char(':') + members[i].second;
    }
    return out + QLatin1Char('}');
}

QString objectInOrder(const QVariantMap &map, const QStringList &order)
{
    QList<std::pair<QString, QString>> members;
    for (const QString &key : order) {
        const auto it = map.constFind(key);
        // A name the map lacks is skipped, while a present null is written as null. Map entries
        // not named in the order are dropped.
        if (it != map.constEnd())
            members.append({key, encode(*it)});
    }
    return object(members);
}

QString array(const QStringList &elements)
{
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString showList(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace RecordJson
