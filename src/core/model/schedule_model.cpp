/*
 * Converts a schedule between variant map, JSON text and display text, with the week days as its
 * one nested value. Reading checks types and derives nothing: scheduleCode is carried along as
 * stored, so code that changes time or repeat has to rebuild it too.
 */
#include "model/schedule_model.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

ScheduleModel ScheduleModel::fromJson(const QVariantMap &map)
{
    ScheduleModel s;
    s.id = RecordJson::text(map, QStringLiteral("id"));
    s.placeId = RecordJson::text(map, QStringLiteral("placeId"));
    s.action = RecordJson::text(map, QStringLiteral("action"));
    s.time = RecordJson::text(map, QStringLiteral("time"));
    // An empty array gives an empty list, not an absent one. Each day must be a text: ["1","5"] is
    // read, while [1,5] throws and names repeat[].
    if (const auto items = RecordJson::list(map, QStringLiteral("repeat"))) {
        QStringList days;
        for (const QVariant &item : *items)
            days.append(RecordJson::asText(item, QStringLiteral("repeat[]")));
        s.repeat = days;
    }
    s.count = RecordJson::integer(map, QStringLiteral("count"));
    s.enable = RecordJson::flag(map, QStringLiteral("enable"));
    s.scheduleCode = RecordJson::text(map, QStringLiteral("scheduleCode"));
    return s;
}

QVariantMap ScheduleModel::toJson() const
{
    // The days go out as a QVariantList, the type RecordJson::list() insists on, so fromJson() can
    // read this map back; a QStringList would be refused there. An absent repeat becomes an
    // invalid variant, written as null.
    return {
        {QStringLiteral("id"), toVariant(id)},
        {QStringLiteral("placeId"), toVariant(placeId)},
        {QStringLiteral("action"), toVariant(action)},
        {QStringLiteral("time"), toVariant(time)},
        {QStringLiteral("repeat"), repeat ? QVariant(QVariantList(repeat->cbegin(), repeat->cend())) : QVariant()},
        {QStringLiteral("count"), toVariant(count)},
        {QStringLiteral("enable"), toVariant(enable)},
        {QStringLiteral("scheduleCode"), toVariant(scheduleCode)},
    };
}

QString ScheduleModel::toJsonText() const
{
    // The map's key order would put action first. These names must match the keys in toJson(), as
    // a mismatch drops the member.
    static const QStringList order{QStringLiteral("id"),     QStringLiteral("placeId"),     QStringLiteral("action"),
                                   QStringLiteral("time"),   QStringLiteral("repeat"),      QStringLiteral("count"),
                                   QStringLiteral("enable"), QStringLiteral("scheduleCode")};
    return RecordJson::objectInOrder(toJson(), order);
}

QString ScheduleModel::toString() const
{
    const QString days = repeat ? RecordJson::showList(*repeat) : QStringLiteral("null");
    return QStringLiteral("ScheduleModel{id: %1, placeId: %2, action: %3, time: %4, repeat: %5, count: %6, "
                          "enable: %7, scheduleCode: %8}")
        .arg(show(id), show(placeId), show(action), show(time), days, show(count), show(enable), show(scheduleCode));
}
