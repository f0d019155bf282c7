#include "cli_rows.h"

#include "db/machine_log_dao.h"

#include <QSet>

bool CliRows::isAbnormal(const MachineLogModel &row)
{
    return row.execType && !row.execType->isEmpty();
}

QList<MachineLogModel> CliRows::matching(MachineLogDao *dao, const QString &search, bool abnormalOnly)
{
    QList<MachineLogModel> rows;
    const std::optional<QString> searchIp = search.isEmpty() ? std::nullopt : std::optional<QString>(search);
    for (int page = 1;; ++page) {
        const QList<MachineLogModel> part = dao->getMachineLogList(page, kPageRows, searchIp);
        for (const MachineLogModel &row : part) {
            if (abnormalOnly && !isAbnormal(row))
                return rows; // the abnormal rows come first: the rest are normal
            rows.append(row);
        }
        if (part.size() < kPageRows)
            return rows;
    }
}

QList<MachineLogModel> CliRows::withIps(MachineLogDao *dao, const QStringList &ips)
{
    // A search with a comma matches whole addresses; a single address alone would be
    // matched as a part of others ("10.0.0.1" in "10.0.0.12").
    const QList<MachineLogModel> found = matching(dao, ips.join(QLatin1Char(',')) + QLatin1Char(','), false);
    const QSet<QString> wanted(ips.cbegin(), ips.cend());
    QList<MachineLogModel> rows;
    for (const MachineLogModel &row : found) {
        if (row.ip && wanted.contains(*row.ip))
            rows.append(row);
    }
    return rows;
}
