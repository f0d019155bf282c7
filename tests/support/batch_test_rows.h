#pragma once

#include "model/machine_log_model.h"

#include <QList>
#include <QString>
#include <QStringList>

// Rows of the machine table as the home page selects them (bare address in the ip cell).
inline MachineLogModel selectedRow(const QString &ip, qint64 id = 0, const QString &mask = QString(),
                                   const QString &gateway = QString())
{
    MachineLogModel row;
    if (id > 0)
        row.id = id;
    row.ip = ip;
    if (!mask.isNull())
        row.mask = mask;
    if (!gateway.isNull())
        row.gateway = gateway;
    return row;
}

inline QList<MachineLogModel> selectedRows(const QStringList &ips)
{
    QList<MachineLogModel> rows;
    qint64 id = 1;
    for (const QString &ip : ips)
        rows << selectedRow(ip, id++);
    return rows;
}
