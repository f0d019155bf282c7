#pragma once

#include "model/custom_field.h"
#include "model/network_segment.h"
#include "model/place.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

// The main setting record, stored as JSON under "setting_key_": the places, the current
// place (a full copy of its entry in placeList; compare places by id only) and the IP
// segments of every place, keyed by place id (JSON member "networkSegment").
struct AppSettingModel {
    std::optional<qint64> usageModel; // 0 offline, 1 online
    std::optional<QList<CustomField>> fieldList;
    std::optional<QList<Place>> placeList;
    std::optional<Place> currentPlace;
    std::optional<QMap<QString, NetworkSegment>> networkSegmentMap;

    // Throws HiError for a member of the wrong type (the record is then unusable).
    static AppSettingModel fromJson(const QVariantMap &map);
    // "usageModel" always (null when absent); the other four members only when present.
    QVariantMap toJson() const;
    QString toJsonText() const;
    QString toString() const;

    bool operator==(const AppSettingModel &) const = default;
};
