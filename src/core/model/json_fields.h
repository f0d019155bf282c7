#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Helpers shared by the records' map readers and writers. Every record field is
// optional: an absent key or a null value reads as "absent", and an absent field
// is written as a null value.
namespace JsonFields {

inline std::optional<QString> optText(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toString();
}

inline std::optional<qint64> optInt(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 v = it->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

inline std::optional<bool> optBool(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toBool();
}

template <typename T>
QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// "null" for an absent value, as the records' toString shows it.
template <typename T>
QString show(const std::optional<T> &value)
{
    if (!value)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, QString>)
        return *value;
    else if constexpr (std::is_same_v<T, bool>)
        return *value ? QStringLiteral("true") : QStringLiteral("false");
    else
        return QString::number(*value);
}

} // namespace JsonFields
