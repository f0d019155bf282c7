/*
 * Reads and writes a place as a flat record of three optional texts, with the stored text taking
 * its member order from a fixed list rather than from the map.
 */
#include "model/place.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

namespace {
// QVariantMap iterates by key (id, placeDesc, placeName), so the stored order is held here; a name
// missing from this list would silently drop out of toJsonText().
const QStringList &memberOrder()
{
    static const QStringList order{QStringLiteral("id"), QStringLiteral("placeName"), QStringLiteral("placeDesc")};
    return order;
}
} // namespace

Place Place::fromJson(const QVariantMap &map)
{
    Place p;
    p.id = RecordJson::text(map, QStringLiteral("id"));
    p.placeName = RecordJson::text(map, QStringLiteral("placeName"));
    p.placeDesc = RecordJson::text(map, QStringLiteral("placeDesc"));
    return p;
}

QVariantMap Place::toJson() const
{
    return {
        {QStringLiteral("id"), toVariant(id)},
        {QStringLiteral("placeName"), toVariant(placeName)},
        {QStringLiteral("placeDesc"), toVariant(placeDesc)},
    };
}

QString Place::toJsonText() const
{
    return RecordJson::objectInOrder(toJson(), memberOrder());
}

QString Place::toString() const
{
    return QStringLiteral("Place{id: %1, placeName: %2, placeDesc: %3}")
        .arg(show(id), show(placeName), show(placeDesc));
}
