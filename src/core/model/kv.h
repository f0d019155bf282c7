#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// A key with a value: worker results (key = miner IP), code tables, the parser's
// field table. Its map form has the two keys "key" and "value".
struct KeyValueModel {
    QString key;
    QVariant value;

    static KeyValueModel fromJson(const QVariantMap &map)
    {
        return {map.value(QStringLiteral("key")).toString(), map.value(QStringLiteral("value"))};
    }
    QVariantMap toJson() const { return {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}}; }
    QString toString() const
    {
        return QStringLiteral("KeyValueModel{key: %1, value: %2}").arg(key, value.toString());
    }
    bool operator==(const KeyValueModel &o) const { return key == o.key && value == o.value; }
};
