#pragma once

#include "mvvm/pc_home/datasource/pc_table_data_source.h"

#include <QHash>
#include <QList>
#include <QString>

// The home table's selection: the selected miners with their grid rows, in the order they
// were selected. Batch operations send to the miners in this order.
//
// A miner is held by its identity, not by its row's record id: a scan stores every miner
// again under a new id, and an auto-scan must not drop or shift what the operator selected.
// The identity is the miner's DNA, or its address for a row without one. When a page shows a
// selected miner again, follow() takes its fresh row (new id, new address after a DHCP
// change), so that an operation goes where the miner is now.
// A miner no longer in the table (a missing one, selected from the scan comparison) is held
// with its last row under a negative id, which no row has.
class MultipleMap final {
public:
    using GridRow = PcTableDataSource::GridRow;

    static QString identityOf(const GridRow &row)
    {
        const QString dna = row.value(PcTableDataSource::Dna).toString().trimmed();
        if (!dna.isEmpty())
            return QStringLiteral("dna:") + dna;
        const QString ip = PcTableDataSource::bareIp(row);
        if (!ip.isEmpty())
            return QStringLiteral("ip:") + ip;
        const std::optional<qint64> id = PcTableDataSource::rowId(row);
        return id ? QStringLiteral("id:") + QString::number(*id) : QString();
    }

    bool contains(const GridRow &row) const { return m_rows.contains(identityOf(row)); }
    // Adds the miner of the row unless it is selected already (the first selection wins).
    bool insert(const GridRow &row)
    {
        const QString key = identityOf(row);
        if (key.isEmpty() || m_rows.contains(key))
            return false;
        m_rows.insert(key, row);
        m_order.append(key);
        return true;
    }
    bool remove(const GridRow &row)
    {
        const QString key = identityOf(row);
        if (!m_rows.remove(key))
            return false;
        m_order.removeOne(key);
        return true;
    }
    void clear()
    {
        m_rows.clear();
        m_order.clear();
    }

    // The rows of a page just loaded: each selected miner among them is held with its fresh
    // row from now on. Returns how many changed record id.
    int follow(const QList<GridRow> &rows)
    {
        int moved = 0;
        if (m_rows.isEmpty())
            return moved;
        for (const GridRow &row : rows) {
            const auto held = m_rows.find(identityOf(row));
            if (held == m_rows.end())
                continue;
            if (PcTableDataSource::rowId(*held) != PcTableDataSource::rowId(row))
                ++moved;
            *held = PcTableDataSource::withBareIp(row);
        }
        return moved;
    }

    int size() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.isEmpty(); }
    // Record ids of the selected rows, in selection order (for the log).
    QList<qint64> ids() const
    {
        QList<qint64> ids;
        for (const QString &key : m_order)
            ids << PcTableDataSource::rowId(m_rows.value(key)).value_or(0);
        return ids;
    }
    // Rows in selection order.
    QList<GridRow> values() const
    {
        QList<GridRow> rows;
        rows.reserve(m_order.size());
        for (const QString &key : m_order)
            rows.append(m_rows.value(key));
        return rows;
    }

private:
    QHash<QString, GridRow> m_rows;
    QList<QString> m_order;
};
