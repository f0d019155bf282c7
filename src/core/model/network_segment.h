#pragma once

#include "model/segment.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The IP segments of one place. placeName is the place's name when the entry was
// created and is not updated when the place changes.
struct NetworkSegment {
    std::optional<QString> placeId;
    std::optional<QString> placeName;
    std::optional<QList<Segment>> segmentList;

    // Throws HiError for a member of the wrong type.
    static NetworkSegment fromJson(const QVariantMap &map);
    // placeId and placeName always (null when absent); segmentList only when present.
    QVariantMap toJson() const;
    QString toJsonText() const;
    QString toString() const;

    bool operator==(const NetworkSegment &) const = default;
};
