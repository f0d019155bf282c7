/*
 * Converts a place's segment record between variant map, JSON text and display text, handing each
 * list element over to Segment. An absent list and an empty one stay distinct: absent is left out
 * of the JSON and shows as null, empty is written as [].
 */
#include "model/network_segment.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

NetworkSegment NetworkSegment::fromJson(const QVariantMap &map)
{
    NetworkSegment n;
    n.placeId = RecordJson::text(map, QStringLiteral("placeId"));
    n.placeName = RecordJson::text(map, QStringLiteral("placeName"));
    // The test is for presence, not content, so an empty array still sets segmentList. An element
    // that is not an object, null included, throws HiError and no record is returned.
    if (const auto items = RecordJson::list(map, QStringLiteral("segmentList"))) {
        QList<Segment> segments;
        for (const QVariant &item : *items)
            segments.append(Segment::fromJson(RecordJson::asObject(item, QStringLiteral("segmentList[]"))));
        n.segmentList = segments;
    }
    return n;
}

QVariantMap NetworkSegment::toJson() const
{
    QVariantMap map{
        {QStringLiteral("placeId"), toVariant(placeId)},
        {QStringLiteral("placeName"), toVariant(placeName)},
    };
    if (segmentList) {
        QVariantList items;
        for (const Segment &s : *segmentList)
            items.append(s.toJson());
        map.insert(QStringLiteral("segmentList"), items);
    }
    return map;
}

// Joins finished texts instead of encoding toJson(), since nested maps would come out sorted by
// key; Segment::toJsonText() keeps each element's own order.
QString NetworkSegment::toJsonText() const
{
    QList<std::pair<QString, QString>> members{
        {QStringLiteral("placeId"), RecordJson::encode(toVariant(placeId))},
        {QStringLiteral("placeName"), RecordJson::encode(toVariant(placeName))},
    };
    if (segmentList) {
        QStringList items;
        for (const Segment &s : *segmentList)
            items.append(s.toJsonText());
        members.append({QStringLiteral("segmentList"), RecordJson::array(items)});
    }
    return RecordJson::object(members);
}

QString NetworkSegment::toString() const
{
    QString segments = QStringLiteral("null");
    if (segmentList) {
        QStringList items;
        for (const Segment &s : *segmentList)
            items.append(s.toString());
        segments = RecordJson::showList(items);
    }
    return QStringLiteral("NetworkSegment{placeId: %1, placeName: %2, segmentList: %3}")
        .arg(show(placeId), show(placeName), segments);
}
