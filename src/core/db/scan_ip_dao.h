#pragma once

#include "model/scan_ip_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class HiDBManager;

// The only reader and writer of tb_ip_parse, the scan addresses expanded from the
// places' IP segments. Every value of every statement is a bound parameter: segment
// texts are typed by the operator.
//
// Calls are synchronous and belong to the manager's thread. SQLite errors are not
// caught here: every method throws HiDbError (db/hi_db_error.h) on failure.
class ScanIpDao final {
public:
    // Creates the table and its index when they are missing. A failure is logged and
    // not thrown: the first query on the missing table then throws to its caller.
    explicit ScanIpDao(HiDBManager *manager);

    // Addresses of the place, oldest first; limited to the given segment texts
    // (exact match) unless the list is empty.
    QList<ScanIpModel> getScanIpList(const QStringList &segments, const QString &placeId);

    // How many addresses getScanIpList would give, without reading them (an index count).
    int countScanIps(const QStringList &segments, const QString &placeId);

    // Up to `limit` addresses of one segment of the place whose id is above `afterId`, in
    // ascending id. Paging by id costs the page's own rows however deep the page lies, so a
    // large segment can be read a slice at a time between other work.
    QList<ScanIpModel> getScanIpPage(const QString &segment, const QString &placeId, qint64 afterId, int limit);

    // Plain inserts in transactions of 100 rows, in list order. Each slice is committed
    // before the next starts, so a failing slice leaves the earlier ones stored; the
    // error is then thrown. targetIp, mask and gateway are never stored.
    void saveBatchScanIp(const QList<ScanIpModel> &rows);

    // Deletes the place's addresses, only those of one segment when it is given;
    // returns the number of rows deleted.
    int delScanIp(const QString &placeId, const std::optional<QString> &ipSegment = std::nullopt);

    // Number of stored addresses of one segment of the place.
    int selectCount(const QString &segment, const QString &placeId);

    static constexpr int batchSize = 100;

private:
    void _createTable();

    HiDBManager *m_manager;
    QString m_tableName;
};
