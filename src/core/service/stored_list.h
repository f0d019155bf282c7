#pragma once

#include "model/record_json.h"
#include "utils/hi_cache.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The record lists of the farm configuration that live in the settings store as one JSON
// array text each (pools, triggers, schedules): written whole on every change.
namespace StoredList {

// The JSON array text of the records, in list order.
template <typename Record> QString jsonText(const QList<Record> &records)
{
    QStringList items;
    for (const Record &r : records)
        items.append(r.toJsonText());
    return RecordJson::array(items);
}

// The stored array under `key`, or nothing for an absent or empty text. Throws HiError for a
// text that is no array of such records.
template <typename Record> QList<Record> read(const QString &key)
{
    QList<Record> out;
    const std::optional<QString> text = HiCache::getInstance()->getString(key);
    if (!text || text->isEmpty())
        return out;
    for (const QVariant &item : RecordJson::decodeArray(*text))
        out.append(Record::fromJson(RecordJson::asObject(item, key + QStringLiteral("[]"))));
    return out;
}

template <typename Record> void removeById(QList<Record> &list, const std::optional<QString> &id)
{
    list.removeIf([&id](const Record &r) { return r.id == id; });
}

} // namespace StoredList
