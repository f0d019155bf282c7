/*
 * Converts the settings record between a variant map, JSON text and a readable line. fromJson
 * leaves an optional member unset when its key yields nothing, and both writers then omit it, so
 * absent and empty stay distinct; usageModel alone is written even when unset. The list templates
 * hand each entry to its own record type, and the key constants keep the reader and both writers
 * on the same member names.
 */
#include "model/app_setting_model.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

namespace {
const QString kUsageModel = QStringLiteral("usageModel");
const QString kFieldList = QStringLiteral("fieldList");
const QString kPlaceList = QStringLiteral("placeList");
const QString kCurrentPlace = QStringLiteral("currentPlace");
const QString kNetworkSegment = QStringLiteral("networkSegment");

template <typename Record> QList<Record> readList(const QVariantList &items, const QString &what)
{
    QList<Record> out;
    out.reserve(items.size());
    for (const QVariant &item : items)
        out.append(Record::fromJson(RecordJson::asObject(item, what)));
    return out;
}

template <typename Record> QVariantList writeList(const QList<Record> &records)
{
    QVariantList out;
    for (const Record &r : records)
        out.append(r.toJson());
    return out;
}

// Joins the entries' own JSON texts instead of encoding a QVariantList, because a QVariantMap for
// each entry would lose the member order that its toJsonText gives.
template <typename Record> QString textList(const QList<Record> &records)
{
    QStringList out;
    for (const Record &r : records)
        out.append(r.toJsonText());
    return RecordJson::array(out);
}

template <typename Record> QString showList(const QList<Record> &records)
{
    QStringList out;
    for (const Record &r : records)
        out.append(r.toString());
    return RecordJson::showList(out);
}
} // namespace

AppSettingModel AppSettingModel::fromJson(const QVariantMap &map)
{
    AppSettingModel m;
    m.usageModel = RecordJson::integer(map, kUsageModel);
    // The "[]" suffix labels an entry of the list rather than the list itself, here "fieldList[]".
    if (const auto items = RecordJson::list(map, kFieldList))
        m.fieldList = readList<CustomField>(*items, kFieldList + QStringLiteral("[]"));
    if (const auto items = RecordJson::list(map, kPlaceList))
        m.placeList = readList<Place>(*items, kPlaceList + QStringLiteral("[]"));
    if (const auto place = RecordJson::object(map, kCurrentPlace))
        m.currentPlace = Place::fromJson(*place);
    if (const auto segments = RecordJson::object(map, kNetworkSegment)) {
        // An empty object still sets the member, to an empty map, so toJson writes the key back
        // instead of dropping it. Each segment is labelled with its place id.
        QMap<QString, NetworkSegment> byPlace;
        for (auto it = segments->cbegin(); it != segments->cend(); ++it)
            byPlace.insert(it.key(), NetworkSegment::fromJson(RecordJson::asObject(it.value(), it.key())));
        m.networkSegmentMap = byPlace;
    }
    return m;
}

QVariantMap AppSettingModel::toJson() const
{
    QVariantMap map{{kUsageModel, toVariant(usageModel)}};
    if (fieldList)
        map.insert(kFieldList, writeList(*fieldList));
    if (placeList)
        map.insert(kPlaceList, writeList(*placeList));
    if (currentPlace)
        map.insert(kCurrentPlace, currentPlace->toJson());
    if (networkSegmentMap) {
        QVariantMap byPlace;
        for (auto it = networkSegmentMap->cbegin(); it != networkSegmentMap->cend(); ++it)
            byPlace.insert(it.key(), it.value().toJson());
        map.insert(kNetworkSegment, byPlace);
    }
    return map;
}

QString AppSettingModel::toJsonText() const
{
    // A list of pairs keeps the order of appending: usageModel, fieldList, placeList,
    // currentPlace, networkSegment. The QVariantMap of toJson sorts by key and would put
    // currentPlace first, so a new member has to be added in both methods.
    QList<std::pair<QString, QString>> members{{kUsageModel, RecordJson::encode(toVariant(usageModel))}};
    if (fieldList)
        members.append({kFieldList, textList(*fieldList)});
    if (placeList)
        members.append({kPlaceList, textList(*placeList)});
    if (currentPlace)
        members.append({kCurrentPlace, currentPlace->toJsonText()});
    if (networkSegmentMap) {
        QList<std::pair<QString, QString>> byPlace;
        for (auto it = networkSegmentMap->cbegin(); it != networkSegmentMap->cend(); ++it)
            byPlace.append({it.key(), it.value().toJsonText()});
        members.append({kNetworkSegment, RecordJson::object(byPlace)});
    }
    return RecordJson::object(members);
}

QString AppSettingModel::toString() const
{
    // Stays "null" when the map is absent, whereas an empty map shows as {}.
    QString segments = QStringLiteral("null");
    if (networkSegmentMap) {
        QStringList entries;
        for (auto it = networkSegmentMap->cbegin(); it != networkSegmentMap->cend(); ++it)
            entries.append(it.key() + QStringLiteral(": ") + it.value().toString());
        segments = QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // One arg call with five texts fills the placeholders in a single pass, so a "%2" inside a
    // place name stays as it is; chained calls would replace it.
    return QStringLiteral("AppSettingModel{usageModel: %1, fieldList: %2, placeList: %3, currentPlace: %4, "
                          "networkSegmentMap: %5}")
        .arg(show(usageModel), fieldList ? showList(*fieldList) : QStringLiteral("null"),
             placeList ? showList(*placeList) : QStringLiteral("null"),
             currentPlace ? currentPlace->toString() : QStringLiteral("null"), segments);
}
