#pragma once

#include "model/trigger_model.h"

#include <QList>
#include <QObject>
#include <QString>

class PlaceService;

// The warning triggers of every farm (stored under "triggerSettingKey"). Owned by the place
// service, which loads it at start-up and drops a deleted farm's triggers; every change is
// stored at once and announced by triggerListChanged().
class TriggerStore final : public QObject {
    Q_OBJECT
public:
    // The store's own list: the reference follows every later change.
    const QList<TriggerModel> &triggerList() const { return m_triggerList; }
    // New lists of copies: the triggers of a place, of the current place, and the enabled
    // ones of the current place (none without a current place).
    QList<TriggerModel> getTriggerListByPlaceId(const QString &placeId) const;
    QList<TriggerModel> currPlaceTriggerList() const;
    QList<TriggerModel> currPlaceEnableTriggerList() const;

    // Throws HiError, storing nothing, for an ambient-temperature trigger whose value is not
    // a finite number.
    void addTrigger(const TriggerModel &trigger);
    void delTrigger(const TriggerModel &trigger);
    void enableTrigger(const QString &triggerId, bool flag);

signals:
    void triggerListChanged();

private:
    friend class PlaceService;
    explicit TriggerStore(PlaceService *places);
    // Appends the stored triggers (start-up); throws for a damaged record.
    void _load();
    void _save();
    // Takes in the stored list when another program changed it; true when it did.
    bool _pull();
    // Removes and stores away the triggers of a deleted place.
    void _removePlace(const QString &placeId);

    const PlaceService *m_places;
    QList<TriggerModel> m_triggerList;
};
