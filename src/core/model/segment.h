#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// One IP segment of a place, as the operator typed it (one of the three segment forms),
// with a description and whether scans use it.
struct Segment {
    std::optional<bool> enable;
    std::optional<QString> segment;
    std::optional<QString> desc;

    // Throws HiError for a member of the wrong type.
    static Segment fromJson(const QVariantMap &map);
    // All three members, absent ones as null.
    QVariantMap toJson() const;
    QString toJsonText() const;
    QString toString() const;

    bool operator==(const Segment &) const = default;
};
