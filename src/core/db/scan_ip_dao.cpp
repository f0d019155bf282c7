/*
 * Stores the addresses to scan, grouped by place and ip segment, and lets callers list, page,
 * count, add and delete them. The list and page readers differ only in their SQL and share
 * readScanIps, which finds columns by name and turns nulls into absent fields. Reads and deletes
 * are always bound to one place, while a save takes the place from each row.
 */
#include "db/scan_ip_dao.h"

#include "db/hi_db_manager.h"
#include "db/sql_lists.h"
#include "db/table_name.h"
#include "model/json_fields.h"
#include "utils/logger.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A column missing from the result has index -1 and reads as absent, like a null; an empty text
// stays a present value.
std::optional<QString> textAt(const QSqlQuery &query, int column)
{
    if (column < 0)
        return std::nullopt;
    const QVariant v = query.value(column);
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

// Text that is not a number is absent too: "4028" gives 4028, "abc" gives nothing rather than 0.
std::optional<qint64> intAt(const QSqlQuery &query, int column)
{
    if (column < 0)
        return std::nullopt;
    const QVariant v = query.value(column);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isNull() || !ok ? std::nullopt : std::optional<qint64>(n);
}

// The map reader's rules (null or missing -> absent), column by column: a scan reads
// thousands of addresses on the UI thread, and a map per row costs several times more.
QList<ScanIpModel> readScanIps(QSqlQuery &query)
{
    // Positions are looked up once, before the loop, and by name, because the queries use SELECT *
    // and the table's column order is not fixed here. The query must already have been executed.
    const QSqlRecord record = query.record();
    const int id = record.indexOf(QStringLiteral("id"));
    const int placeId = record.indexOf(QStringLiteral("placeId"));
    const int ipSegment = record.indexOf(QStringLiteral("ipSegment"));
    const int ip = record.indexOf(QStringLiteral("ip"));
    const int port = record.indexOf(QStringLiteral("port"));
    QList<ScanIpModel> rows;
    while (query.next()) {
        ScanIpModel row;
        row.id = intAt(query, id);
        row.placeId = textAt(query, placeId);
        row.ipSegment = textAt(query, ipSegment);
        row.ip = textAt(query, ip);
        row.port = intAt(query, port);
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace

// m_tableName has to be set before the body runs, as _createTable builds the index statement from
// it.
ScanIpDao::ScanIpDao(HiDBManager *manager) : m_manager(manager), m_tableName(TableName::scanIp())
{
    _createTable();
}

void ScanIpDao::_createTable()
{
    // The table's name is written out here while the index and the queries use m_tableName, so the
    // two must agree.
    const QString table =
        QStringLiteral("create table if not exists tb_ip_parse (id integer primary key autoincrement, placeId text, "
                       "ipSegment text, ip text, port integer);");
    // The index covers placeId and ipSegment, whatever its name suggests. SQLite checks only the
    // name for "if not exists", so changing the columns under the same name would leave existing
    // files with the old index.
    const QString index = QStringLiteral("create index if not exists ") + m_tableName +
                          QStringLiteral("_placeId_ip_idx on ") + m_tableName +
                          QStringLiteral(" (placeId, ipSegment);");
    // The table comes first because the index needs it. A failure is logged and the loop goes on,
    // so construction does not throw a HiDbError.
    for (const QString &statement : {table, index}) {
        try {
            m_manager->execScript(statement);
        } catch (const HiDbError &e) {
            Logger::log(QStringLiteral("创建数据表失败: ") + e.message());
        }
    }
}

// An empty segments list means no filter: the whole place is returned, up to 9,999,999 rows.
QList<ScanIpModel> ScanIpDao::getScanIpList(const QStringList &segments, const QString &placeId)
{
    QString sql = QStringLiteral("SELECT * FROM ") + m_tableName + QStringLiteral(" WHERE placeId = ?");
    QVariantList args{placeId};
    if (!segments.isEmpty()) {
        // The list's placeholder follows that of placeId, so its argument must be appended after
        // it.
        sql += QStringLiteral(" AND ipSegment IN ") + SqlLists::inList();
        args.append(SqlLists::toArgument(segments));
    }
    sql += QStringLiteral(" ORDER BY id ASC LIMIT 9999999 OFFSET 0");
    Logger::log(QStringLiteral("getScanIpList 准备执行的SQL: ") + HiDBManager::describe(sql, args));

    QSqlQuery query = m_manager->exec(sql, args);
    return readScanIps(query);
}

// Applies the same filter as getScanIpList; a change to one condition belongs in the other, or the
// count no longer fits the list.
int ScanIpDao::countScanIps(const QStringList &segments, const QString &placeId)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_tableName + QStringLiteral(" WHERE placeId = ?");
    QVariantList args{placeId};
    if (!segments.isEmpty()) {
        sql += QStringLiteral(" AND ipSegment IN ") + SqlLists::inList();
        args.append(SqlLists::toArgument(segments));
    }
    QSqlQuery query = m_manager->exec(sql, args);
    return query.next() ? query.value(0).toInt() : 0;
}

// Pages by id instead of by offset: the caller passes the last id it received, starting from 0.
// With ids 1 to 1200 and a limit of 500, afterId 0 gives 1 to 500, 500 gives 501 to 1000 and 1000
// gives the last 200. Gaps in the ids do no harm, and rows deleted between calls do not shift the
// next page.
QList<ScanIpModel> ScanIpDao::getScanIpPage(const QString &segment, const QString &placeId, qint64 afterId, int limit)
{
    // The (placeId, ipSegment) index holds the row id last: this is a range search on it,
    // already in id order.
    const QString sql = QStringLiteral("SELECT * FROM ") + m_tableName +
                        QStringLiteral(" WHERE placeId = ? AND ipSegment = ? AND id > ? ORDER BY id ASC LIMIT ?");
    const QVariantList args{placeId, segment, afterId, limit};
    // Logs the first page only, so a long run of pages does not fill the log.
    if (afterId <= 0)
        Logger::log(QStringLiteral("getScanIpPage 准备执行的SQL: ") + HiDBManager::describe(sql, args));
    QSqlQuery query = m_manager->exec(sql, args);
    return readScanIps(query);
}

void ScanIpDao::saveBatchScanIp(const QList<ScanIpModel> &rows)
{
    Logger::log(QStringLiteral("准备保存") + m_tableName + QStringLiteral(", 数量: [") + QString::number(rows.size()) +
                QStringLiteral("], 开始计时 ... "));
    QElapsedTimer timer;
    timer.start();

    // Prepared once and run again for each row. This is a plain insert: an id already stored fails
    // on the primary key, a null id lets SQLite assign one, and a repeated address is stored
    // twice.
    QSqlQuery insert = m_manager->prepare(QStringLiteral("INSERT INTO ") + m_tableName +
                                          QStringLiteral(" (id, placeId, ipSegment, ip, port) VALUES (?, ?, ?, ?, ?)"));
    // Each slice has its own transaction, so an error in a later slice leaves the earlier ones
    // stored. If batchSize were 100, 250 rows would go in as 0 to 99, 100 to 199 and 200 to 249.
    for (qsizetype start = 0; start < rows.size(); start += batchSize) {
        const qsizetype end = qMin(start + batchSize, rows.size());
        m_manager->transaction([&] {
            for (qsizetype i = start; i < end; ++i) {
                const ScanIpModel &row = rows.at(i);
                // Values are bound by position and must follow the column list of the INSERT.
                HiDBManager::run(insert, {JsonFields::toVariant(row.id), JsonFields::toVariant(row.placeId),
                                          JsonFields::toVariant(row.ipSegment), JsonFields::toVariant(row.ip),
                                          JsonFields::toVariant(row.port)});
            }
        });
    }

    Logger::log(QStringLiteral("保存数据完毕, 数量: [") + QString::number(rows.size()) +
                QStringLiteral("], 共计耗时: [") + QString::number(timer.elapsed()) + QStringLiteral("]ms "));
}

int ScanIpDao::delScanIp(const QString &placeId, const std::optional<QString> &ipSegment)
{
    QString condition = QStringLiteral("placeId = ?");
    QVariantList args{placeId};
    // Only an absent segment widens the delete to the whole place; a present one, even when empty,
    // adds the condition.
    if (ipSegment) {
        condition += QStringLiteral(" AND ipSegment = ?");
        args.append(*ipSegment);
    }
    QSqlQuery query =
        m_manager->exec(QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral(" WHERE ") + condition, args);
    // Zero means that nothing matched and is not an error.
    const int deleted = query.numRowsAffected();
    Logger::log(QStringLiteral("删除 ScanIp 成功, 数量: [") + QString::number(deleted) + QStringLiteral("] 条件  [") +
                HiDBManager::describe(condition, args) + QLatin1Char(']'));
    return deleted;
}

// Counts exactly one segment. Unlike countScanIps, it has no value that stands for the whole
// place.
int ScanIpDao::selectCount(const QString &segment, const QString &placeId)
{
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM ") + m_tableName + QStringLiteral(" WHERE placeId = ? AND ipSegment = ?");
    const QVariantList args{placeId, segment};
    Logger::log(QStringLiteral("ScanIpDao selectCount sql = [") + HiDBManager::describe(sql, args) +
                QStringLiteral("] "));
    QSqlQuery query = m_manager->exec(sql, args);
    return query.next() ? query.value(0).toInt() : 0;
}
