#pragma once

#include "model/record_json.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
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

// The stored list under `key` when it is not `held` (another program on the profile changed
// it); nothing when it is the same or cannot be read (logged, `held` stays).
template <typename Record> std::optional<QList<Record>> changedFrom(const QString &key, const QList<Record> &held)
{
    try {
        QList<Record> stored = read<Record>(key);
        if (jsonText(stored) != jsonText(held))
            return stored;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("读取其他程序保存的设置失败: ") + key + QStringLiteral(" - ") +
                    QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

template <typename Record> void removeById(QList<Record> &list, const std::optional<QString> &id)
{
    list.removeIf([&id](const Record &r) { return r.id == id; });
}

} // namespace StoredList
