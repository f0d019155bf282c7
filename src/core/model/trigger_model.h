#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// A warning trigger of one place. attribute "1" (pool): triggerValue is a pool's name;
// attribute "2" (ambient temperature): triggerValue is a temperature in °C as decimal
// text. Codes: HiConstant::triggerAttributeListTxt and triggerConditionListTxt.
struct TriggerModel {
    // The ambient temperatures a threshold may name, in °C: a farm's air is far inside them,
    // and a value beyond them is a typing error (1e308) that would never or always fire.
    static constexpr double kMinCelsius = -100;
    static constexpr double kMaxCelsius = 200;
    static bool isCelsiusInRange(double celsius) { return celsius >= kMinCelsius && celsius <= kMaxCelsius; }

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
