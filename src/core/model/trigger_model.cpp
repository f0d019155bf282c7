/*
 * Converts a trigger between variant map, JSON text and display text. The value and both codes
 * stay texts throughout, and reading checks their type, not their meaning: isCelsiusInRange() is
 * not applied here, so code that uses triggerValue as a temperature has to parse and check it.
 */
#include "model/trigger_model.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

TriggerModel TriggerModel::fromJson(const QVariantMap &map)
{
    TriggerModel t;
    t.id = RecordJson::text(map, QStringLiteral("id"));
    t.placeId = RecordJson::text(map, QStringLiteral("placeId"));
    t.attribute = RecordJson::text(map, QStringLiteral("attribute"));
    // A threshold has to be stored as the text "35"; the number 35 throws HiError.
    t.triggerValue = RecordJson::text(map, QStringLiteral("triggerValue"));
    t.triggerCondition = RecordJson::text(map, QStringLiteral("triggerCondition"));
    t.enable = RecordJson::flag(map, QStringLiteral("enable"));
    return t;
}

QVariantMap TriggerModel::toJson() const
{
    return {
        {QStringLiteral("id"), toVariant(id)},
        {QStringLiteral("placeId"), toVariant(placeId)},
        {QStringLiteral("attribute"), toVariant(attribute)},
        {QStringLiteral("triggerValue"), toVariant(triggerValue)},
        {QStringLiteral("triggerCondition"), toVariant(triggerCondition)},
        {QStringLiteral("enable"), toVariant(enable)},
    };
}

QString TriggerModel::toJsonText() const
{
    // Built once, on the first call. A member added to toJson() but not here would be missing from
    // the stored text and read back as absent.
    static const QStringList order{
        QStringLiteral("id"),           QStringLiteral("placeId"),          QStringLiteral("attribute"),
        QStringLiteral("triggerValue"), QStringLiteral("triggerCondition"), QStringLiteral("enable")};
    return RecordJson::objectInOrder(toJson(), order);
}

QString TriggerModel::toString() const
{
    return QStringLiteral("TriggerModel{id: %1, placeId: %2, attribute: %3, triggerValue: %4, "
                          "triggerCondition: %5, enable: %6}")
        .arg(show(id), show(placeId), show(attribute), show(triggerValue), show(triggerCondition), show(enable));
}
