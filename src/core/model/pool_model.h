#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A reusable pool configuration: worker name, three pool addresses and the pool password.
//
// The password is a secret: toString() shows it masked, and logJsonText() leaves it out.
// It is kept in the clear only in toJson()/toJsonText(), the stored form, because the
// pool command must carry it to the miners.
struct PoolModel {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> worker;
    std::optional<QString> pool1;
    std::optional<QString> pool2;
    std::optional<QString> pool3;
    std::optional<QString> password;

    // Throws HiError for a member of the wrong type.
    static PoolModel fromJson(const QVariantMap &map);
    // All seven members, absent ones as null.
    QVariantMap toJson() const;
    QString toJsonText() const;
    // The stored form without the "password" member, for log lines.
    QString logJsonText() const;
    QString toString() const;

    static const QString passwordMask;

    bool operator==(const PoolModel &) const = default;
};
