#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// A farm (place). Places are compared by id only; the first-run place has a
// 36-character id with dashes, later ones 32 hex digits without.
struct Place {
    std::optional<QString> id;
    std::optional<QString> placeName;
    std::optional<QString> placeDesc;

    // Throws HiError for a member of the wrong type.
    static Place fromJson(const QVariantMap &map);
    // All three members, absent ones as null.
    QVariantMap toJson() const;
    QString toJsonText() const;
    QString toString() const;

    bool operator==(const Place &) const = default;
};
