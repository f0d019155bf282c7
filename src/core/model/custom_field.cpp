/*
 * Reads and writes one field-list entry with two optional members; the text form is built from the
 * map of toJson, with the member order supplied separately.
 */
#include "model/custom_field.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

CustomField CustomField::fromJson(const QVariantMap &map)
{
    CustomField f;
    f.order = RecordJson::integer(map, QStringLiteral("order"));
    f.fieldName = RecordJson::text(map, QStringLiteral("fieldName"));
    return f;
}

QVariantMap CustomField::toJson() const
{
    return {
        {QStringLiteral("order"), toVariant(order)},
        {QStringLiteral("fieldName"), toVariant(fieldName)},
    };
}

QString CustomField::toJsonText() const
{
    // The map sorts fieldName before order, so this list sets the sequence of the text.
    static const QStringList order{QStringLiteral("order"), QStringLiteral("fieldName")};
    return RecordJson::objectInOrder(toJson(), order);
}

QString CustomField::toString() const
{
    return QStringLiteral("CustomField{order: %1, fieldName: %2}").arg(show(order), show(fieldName));
}
