#pragma once

#include "model/pool_model.h"

#include <QList>
#include <QObject>

class PlaceService;

// The pool configurations of the farm (stored under "poolSettingKey"), in the order the
// operator added them. Owned by the place service, which loads it at start-up; every change
// is stored at once and announced by poolListChanged().
class PoolStore final : public QObject {
    Q_OBJECT
public:
    // The store's own list: the reference follows every later change.
    const QList<PoolModel> &poolList() const { return m_poolList; }
    void addPool(const PoolModel &pool);
    void delPool(const PoolModel &pool);
    // Replaces the stored pool with the same id, in its position. False when there is none.
    bool replacePool(const PoolModel &pool);

signals:
    void poolListChanged();

private:
    friend class PlaceService;
    explicit PoolStore(QObject *parent);
    // Appends the stored pools (start-up); throws for a damaged record.
    void _load();
    void _save();
    // Takes in the stored list when another program changed it; true when it did.
    bool _pull();

    QList<PoolModel> m_poolList;
};
