#pragma once

#include "mvvm/pc_home/datasource/pc_table_data_source.h"

#include <QHash>
#include <QList>

// The home table's selection: grid rows by record id, in the order they were selected.
// Batch operations send to the miners in this order, so it is kept apart from the ids.
// A miner no longer in the table (a missing one, selected from the scan comparison) is held
// under a negative id, which no row has, with its last address.
class MultipleMap final {
public:
    using GridRow = PcTableDataSource::GridRow;

    bool contains(qint64 id) const { return m_rows.contains(id); }
    // Adds the row under id unless id is already present (the first selection wins).
    bool insert(qint64 id, const GridRow &row)
    {
        if (m_rows.contains(id))
            return false;
        m_rows.insert(id, row);
        m_order.append(id);
        return true;
    }
    bool remove(qint64 id)
    {
        if (!m_rows.remove(id))
            return false;
        m_order.removeOne(id);
        return true;
    }
    void clear()
    {
        m_rows.clear();
        m_order.clear();
    }

    int size() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.isEmpty(); }
    // Ids in selection order.
    const QList<qint64> &keys() const { return m_order; }
    GridRow value(qint64 id) const { return m_rows.value(id); }
    // Rows in selection order.
    QList<GridRow> values() const
    {
        QList<GridRow> rows;
        rows.reserve(m_order.size());
        for (qint64 id : m_order)
            rows.append(m_rows.value(id));
        return rows;
    }

private:
    QHash<qint64, GridRow> m_rows;
    QList<qint64> m_order;
};
