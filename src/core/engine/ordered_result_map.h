#pragma once

#include "model/kv.h"

#include <QList>
#include <QString>

// Replies by IP in the order the miners first reported: a later reply of the same miner
// replaces its entry in place, so a second send keeps the list order.
class OrderedResultMap final {
public:
    void set(const QString &ip, const QString &value);
    // The value of an IP, or a null text.
    QString value(const QString &ip) const;
    bool contains(const QString &ip) const;
    const QList<KeyValueModel> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear() { m_entries.clear(); }

private:
    QList<KeyValueModel> m_entries;
};
