/*
 * Converts one segment entry between variant map, JSON text and display text; NetworkSegment calls
 * these methods for each element of its list.
 */
#include "model/segment.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

Segment Segment::fromJson(const QVariantMap &map)
{
    Segment s;
    s.enable = RecordJson::flag(map, QStringLiteral("enable"));
    s.segment = RecordJson::text(map, QStringLiteral("segment"));
    s.desc = RecordJson::text(map, QStringLiteral("desc"));
    return s;
}

QVariantMap Segment::toJson() const
{
    return {
        {QStringLiteral("enable"), toVariant(enable)},
        {QStringLiteral("segment"), toVariant(segment)},
        {QStringLiteral("desc"), toVariant(desc)},
    };
}

QString Segment::toJsonText() const
{
    // An enabled entry without a description starts with "enable":true and ends with "desc":null,
    // whereas the map's key order would put desc first.
    static const QStringList order{QStringLiteral("enable"), QStringLiteral("segment"), QStringLiteral("desc")};
    return RecordJson::objectInOrder(toJson(), order);
}

QString Segment::toString() const
{
    return QStringLiteral("Segment{enable: %1, segment: %2, desc: %3}").arg(show(enable), show(segment), show(desc));
}
