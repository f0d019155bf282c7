#pragma once

#include "mvvm/operations/sheet/change_ip_table_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/multiple_map.h"
#include "mvvm/pc_home/pc_home_controller.h"

#include <QItemSelectionModel>
#include <QStringList>

// What the home page shows, read as text for comparisons.
namespace HomeViews {

// The selected miners' addresses, in selection order.
inline QStringList selectedIps(const PcHomeController *home)
{
    QStringList ips;
    for (const PcTableDataSource::GridRow &row : home->multipleMap().values())
        ips << PcTableDataSource::bareIp(row);
    return ips;
}

// The addresses of the rows marked in the grid, sorted.
inline QStringList gridSelectedIps(const PcHomeController *home)
{
    QStringList ips;
    for (const QModelIndex &index : home->dataGridController()->selectedRows(PcTableDataSource::Ip))
        ips << index.data(PcTableDataSource::BareIpRole).toString();
    ips.sort();
    return ips;
}

// The Change IP grid as shown: one "order|ip|led|target" text per row.
inline QStringList changeIpGridTexts(const ChangeIpTableModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ChangeIpTableModel::ColumnCount; ++column)
            cells << model->index(row, column).data().toString();
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

} // namespace HomeViews
