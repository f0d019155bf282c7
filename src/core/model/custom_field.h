#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// An entry of the setting record's field list; carried along unchanged.
struct CustomField {
    std::optional<qint64> order;
    std::optional<QString> fieldName;

    // Throws HiError for a member of the wrong type.
    static CustomField fromJson(const QVariantMap &map);
    // Both members, absent ones as null.
    QVariantMap toJson() const;
    QString toJsonText() const;
    QString toString() const;

    bool operator==(const CustomField &) const = default;
};
