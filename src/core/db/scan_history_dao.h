#pragma once

#include "model/scan_miner.h"
#include "model/scan_record.h"

#include <QList>
#include <QString>
#include <QStringList>

class HiDBManager;
class QSqlDatabase;

// The only reader and writer of the scan history of machine_log_table.db: tb_scan_history
// (one row per completed scan of a farm) and tb_scan_miner (the miners each scan saw).
// The last kKeptScans scans of each farm are kept; the miners only of its last
// kKeptSnapshots scans, which is all a comparison with the previous scan needs - a farm of
// 65,536 miners would otherwise keep over a million rows.
//
// Calls are synchronous and belong to the manager's thread. SQLite errors are not caught
// here: every method throws HiDbError (db/hi_db_error.h) on failure.
class ScanHistoryDao final {
public:
    static constexpr int kKeptScans = 20;
    static constexpr int kKeptSnapshots = 2;

    static QString scanTable() { return QStringLiteral("tb_scan_history"); }
    static QString minerTable() { return QStringLiteral("tb_scan_miner"); }
    // The columns each table must have (the database's schema check).
    static const QStringList &scanColumns();
    static const QStringList &minerColumns();

    // Creates the tables and their indexes when they are missing. A failure is logged and
    // not thrown: the first query on a missing table then throws to its caller.
    explicit ScanHistoryDao(HiDBManager *manager);

    // Records a completed scan of the place, its miners being the place's rows of the status
    // table as the scan left them, in one transaction; then forgets what is beyond the kept
    // scans. Gives the record with its id and the number of miners.
    ScanRecord recordScan(const QString &placeId, qint64 startedMs, qint64 finishedMs, int askedCount);

    // The place's last scans, newest first, at most count.
    QList<ScanRecord> lastScans(const QString &placeId, int count);
    // The miners a scan saw (none when its snapshot was forgotten), in the order they were stored.
    QList<ScanMiner> minersOf(qint64 scanId);
    // The same through another connection to the file (a reader on a thread of its own).
    static QList<ScanMiner> minersOf(const QSqlDatabase &database, qint64 scanId);
    // The database file, for such a connection.
    QString databaseFile() const;

private:
    void _createTables();
    void _prune(const QString &placeId);

    HiDBManager *m_manager;
};
