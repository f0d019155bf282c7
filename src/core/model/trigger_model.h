#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// A warning trigger of one place. attribute "1" (pool): triggerValue is a pool's name;
// attribute "2" (ambient temperature): triggerValue is a temperature in °C as decimal
// text. Codes: HiConstant::triggerAttributeListTxt and triggerConditionListTxt.
struct TriggerModel {
    std::optional<QString> id;
    std::optional<QString> placeId;
    std::optional<QString> attribute;
    std::optional<QString> triggerValue;
    std::optional<QString> triggerCondition;
    std::optional<bool> enable;

    // Throws HiError for a member of the wrong type.
    static TriggerModel fromJson(const QVariantMap &map);
    // All six members, absent ones as null.
    QVariantMap toJson() const;
    QString toJsonText() const;
    QString toString() const;

    bool operator==(const TriggerModel &) const = default;
};
