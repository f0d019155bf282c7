/*
 * Keeps the trigger list in memory and mirrors it as one JSON text in the settings store. An edit
 * first takes in a list that another program has stored, then changes the copy in memory, writes
 * it back whole and emits triggerListChanged(). The place queries filter the same list and leave
 * it untouched.
 */
#include "service/trigger_store.h"

#include "service/place_service.h"
#include "service/stored_list.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <cmath>

TriggerStore::TriggerStore(PlaceService *places) : QObject(places), m_places(places) {}

void TriggerStore::_load()
{
    // Read into a local first: a record that throws leaves m_triggerList as it was.
    const QList<TriggerModel> triggers = StoredList::read<TriggerModel>(HiCache::triggerSettingKey);
    if (triggers.isEmpty())
        return;
    m_triggerList.append(triggers);
    Logger::log(QStringLiteral("触发器配置数据: ") + StoredList::jsonText(m_triggerList));
    emit triggerListChanged();
}

void TriggerStore::_save()
{
    HiCache::getInstance()->setString(HiCache::triggerSettingKey, StoredList::jsonText(m_triggerList));
    emit triggerListChanged();
}

bool TriggerStore::_pull()
{
    std::optional<QList<TriggerModel>> stored = StoredList::changedFrom(HiCache::triggerSettingKey, m_triggerList);
    if (!stored)
        return false;
    m_triggerList = std::move(*stored);
    // When an edit follows, listeners hear two signals, this one and the one from _save().
    emit triggerListChanged();
    return true;
}

QList<TriggerModel> TriggerStore::getTriggerListByPlaceId(const QString &placeId) const
{
    QList<TriggerModel> out;
    for (const TriggerModel &t : m_triggerList) {
        if (t.placeId == placeId)
            out.append(t);
    }
    return out;
}

QList<TriggerModel> TriggerStore::currPlaceTriggerList() const
{
    return getTriggerListByPlaceId(m_places->currentPlaceId());
}

QList<TriggerModel> TriggerStore::currPlaceEnableTriggerList() const
{
    QList<TriggerModel> out = currPlaceTriggerList();
    // A trigger whose enable was never set counts as disabled.
    out.removeIf([](const TriggerModel &t) { return !t.enable.value_or(false); });
    return out;
}

void TriggerStore::addTrigger(const TriggerModel &trigger)
{
    // _save() writes the whole list, so without this pull it would overwrite what another program
    // stored meanwhile. A trigger refused below can still leave a refreshed list behind.
    _pull();
    // The scan reads a temperature threshold as a number: a text that is none would leave
    // the trigger silently never (or always) firing, so it is never stored.
    if (trigger.attribute == QStringLiteral("2")) {
        const QString value = trigger.triggerValue.value_or(QString());
        bool ok = false;
        const double threshold = value.toDouble(&ok);
        if (!ok || !std::isfinite(threshold))
            throw HiError(QStringLiteral("the temperature of trigger %1 is not a number: \"%2\"")
                              .arg(trigger.id.value_or(QString()), value));
        if (!TriggerModel::isCelsiusInRange(threshold))
            throw HiError(QStringLiteral("the temperature of trigger %1 is outside %2 to %3 °C: \"%4\"")
                              .arg(trigger.id.value_or(QString()))
                              .arg(TriggerModel::kMinCelsius)
                              .arg(TriggerModel::kMaxCelsius)
                              .arg(value));
    }
    m_triggerList.append(trigger);
    _save();
}

void TriggerStore::delTrigger(const TriggerModel &trigger)
{
    _pull();
    StoredList::removeById(m_triggerList, trigger.id);
    _save();
}

void TriggerStore::enableTrigger(const QString &triggerId, bool flag)
{
    _pull();
    for (TriggerModel &t : m_triggerList) {
        // No early exit, so entries sharing the id all change. An unknown id changes none, yet the
        // list is still saved and announced.
        if (t.id == triggerId)
            t.enable = flag;
    }
    _save();
}

void TriggerStore::_removePlace(const QString &placeId)
{
    _pull();
    m_triggerList.removeIf([&placeId](const TriggerModel &t) { return t.placeId == placeId; });
    _save();
}
