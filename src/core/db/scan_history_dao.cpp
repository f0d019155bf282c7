/*
 * Keeps a short history of completed scans by copying the place's rows out of tb_machine_log, so
 * recordScan must run after the scan's rows are stored there and before anything changes them.
 * Recording, counting and pruning share one transaction, and the readers then find scans by place
 * and miners by scan id. Ids rise with each recorded scan, and both the newest-first order and the
 * pruning rely on that.
 */
#include "db/scan_history_dao.h"

#include "db/hi_db_manager.h"
#include "utils/logger.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// With autoincrement SQLite does not hand out the id of a deleted scan again, so a scanId cannot
// come to mean another scan. The index on (placeId, id) gives a place's scans in id order without
// a sort.
const char *const kCreateScans =
    "create table if not exists tb_scan_history (id integer primary key autoincrement, placeId text, startedAt "
    "integer, finishedAt integer, askedCount integer, answeredCount integer, durationMs integer);"
    "create index if not exists tb_scan_history_place_idx on tb_scan_history (placeId, id);";

// scanId carries no foreign key: deleting a scan row does not remove its miners, which is why
// _prune deletes from both tables.
const char *const kCreateMiners =
    "create table if not exists tb_scan_miner (id integer primary key autoincrement, scanId integer, ip text, mac "
    "text, dna text, model text, firmware text, pool text);"
    "create index if not exists tb_scan_miner_scan_idx on tb_scan_miner (scanId);";

// The pool a miner works on is the one the pool reply marks active; a miner that marks none
// (all pools down, or an older firmware) is compared on its first configured pool. The
// firmware is the status report's Ver item, as the table shows it, else the version reply's.
const char *const kCopyMiners =
    "INSERT INTO tb_scan_miner (scanId, ip, mac, dna, model, firmware, pool) SELECT ?, ip, IFNULL(mac, ''), "
    "IFNULL(dna, ''), IFNULL(type, ''), COALESCE(NULLIF(ver, ''), version, ''), IFNULL(CASE WHEN "
    "pool1StratumActive = 1 THEN pool1Url WHEN pool2StratumActive = 1 THEN pool2Url WHEN pool3StratumActive = 1 "
    "THEN pool3Url ELSE pool1Url END, '') FROM tb_machine_log WHERE placeId = ? AND ip IS NOT NULL ORDER BY id";

// Reads by position, so the SELECT in lastScans must keep this column order. The stored durationMs
// is not read, as the record offers its own durationMs().
ScanRecord readRecord(const QSqlQuery &query)
{
    ScanRecord record;
    record.id = query.value(0).toLongLong();
    record.placeId = query.value(1).toString();
    record.startedMs = query.value(2).toLongLong();
    record.finishedMs = query.value(3).toLongLong();
    record.askedCount = query.value(4).toInt();
    record.answeredCount = query.value(5).toInt();
    return record;
}

} // namespace

// Must name the same columns as kCreateScans, because MachineLogSchema hands this list to the
// schema check.
const QStringList &ScanHistoryDao::scanColumns()
{
    static const QStringList columns{QStringLiteral("id"),         QStringLiteral("placeId"),
                                     QStringLiteral("startedAt"),  QStringLiteral("finishedAt"),
                                     QStringLiteral("askedCount"), QStringLiteral("answeredCount"),
                                     QStringLiteral("durationMs")};
    return columns;
}

// Bound in the same way to kCreateMiners; a column added there belongs here too.
const QStringList &ScanHistoryDao::minerColumns()
{
    static const QStringList columns{QStringLiteral("id"),       QStringLiteral("scanId"), QStringLiteral("ip"),
                                     QStringLiteral("mac"),      QStringLiteral("dna"),    QStringLiteral("model"),
                                     QStringLiteral("firmware"), QStringLiteral("pool")};
    return columns;
}

ScanHistoryDao::ScanHistoryDao(HiDBManager *manager) : m_manager(manager)
{
    _createTables();
}

void ScanHistoryDao::_createTables()
{
    // Each script has its own try, so a failure on the scan table does not keep the miner table
    // from being created.
    for (const char *script : {kCreateScans, kCreateMiners}) {
        try {
            m_manager->execScript(QString::fromUtf8(script));
        } catch (const HiDbError &e) {
            Logger::log(QStringLiteral("创建数据表失败: ") + e.message());
        }
    }
}

ScanRecord ScanHistoryDao::recordScan(const QString &placeId, qint64 startedMs, qint64 finishedMs, int askedCount)
{
    ScanRecord record;
    record.placeId = placeId;
    record.startedMs = startedMs;
    record.finishedMs = finishedMs;
    record.askedCount = askedCount;
    // The scan row goes in first because the miners need its id, with answeredCount 0 until the
    // copy tells how many there are.
    m_manager->transaction([&] {
        QSqlQuery scan = m_manager->exec(
            QStringLiteral("INSERT INTO tb_scan_history (placeId, startedAt, finishedAt, askedCount, answeredCount, "
                           "durationMs) VALUES (?, ?, ?, ?, 0, ?)"),
            {placeId, startedMs, finishedMs, askedCount, record.durationMs()});
        // SQLite keeps the last inserted id per connection, so it has to be read before the miner
        // copy inserts rows of its own.
        record.id = scan.lastInsertId().toLongLong();
        QSqlQuery miners = m_manager->exec(QString::fromUtf8(kCopyMiners), {record.id, placeId});
        // Counts the rows copied, not the place's rows: with 5 rows of which one has a null ip, 4
        // are copied and answeredCount becomes 4.
        record.answeredCount = miners.numRowsAffected();
        m_manager->exec(QStringLiteral("UPDATE tb_scan_history SET answeredCount = ? WHERE id = ?"),
                        {record.answeredCount, record.id});
        // Runs after the insert so that the new scan counts among those kept.
        _prune(placeId);
    });
    return record;
}

// LIMIT -1 means no limit and OFFSET skips the newest scans, so each subquery gives everything
// older. For a place with scans 1 to 21, the first statement deletes the miners of scans 1 to 19
// and the second deletes scan 1. Miners go first because their scans are looked up in
// tb_scan_history.
void ScanHistoryDao::_prune(const QString &placeId)
{
    m_manager->exec(QStringLiteral("DELETE FROM tb_scan_miner WHERE scanId IN (SELECT id FROM tb_scan_history WHERE "
                                   "placeId = ? ORDER BY id DESC LIMIT -1 OFFSET ?)"),
                    {placeId, kKeptSnapshots});
    m_manager->exec(QStringLiteral("DELETE FROM tb_scan_history WHERE id IN (SELECT id FROM tb_scan_history WHERE "
                                   "placeId = ? ORDER BY id DESC LIMIT -1 OFFSET ?)"),
                    {placeId, kKeptScans});
}

QList<ScanRecord> ScanHistoryDao::lastScans(const QString &placeId, int count)
{
    // A negative LIMIT would return every row in SQLite, so a count below zero is raised to 0 and
    // gives an empty list.
    QSqlQuery query = m_manager->exec(
        QStringLiteral("SELECT id, placeId, startedAt, finishedAt, askedCount, answeredCount FROM tb_scan_history "
                       "WHERE placeId = ? ORDER BY id DESC LIMIT ?"),
        {placeId, std::max(0, count)});
    QList<ScanRecord> records;
    while (query.next())
        records.append(readRecord(query));
    return records;
}

QList<ScanMiner> ScanHistoryDao::minersOf(qint64 scanId)
{
    return minersOf(m_manager->database(), scanId);
}

// Uses nothing but the given connection, since Qt allows a connection to be used only from its own
// thread. It bypasses the manager, so failures to prepare or execute are turned into HiDbError
// here.
QList<ScanMiner> ScanHistoryDao::minersOf(const QSqlDatabase &database, qint64 scanId)
{
    const QString sql =
        QStringLiteral("SELECT ip, mac, dna, model, firmware, pool FROM tb_scan_miner WHERE scanId = ? ORDER BY id");
    QSqlQuery query(database);
    // Has to be set before exec; it spares Qt from caching rows that are read once.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw HiDbError(sql, query.lastError().text());
    query.addBindValue(scanId);
    if (!query.exec())
        throw HiDbError(sql, query.lastError().text());
    // Filled by position: the SELECT's column order must match the field order of ScanMiner.
    QList<ScanMiner> miners;
    while (query.next())
        miners.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
    return miners;
}

QString ScanHistoryDao::databaseFile() const
{
    return m_manager->database().databaseName();
}
