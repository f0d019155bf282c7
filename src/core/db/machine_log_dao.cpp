/*
 * Stores miner records in one SQLite table and reads them back as grid pages, counts, address
 * lists and a farm summary. Statements are assembled as text around the table name while values
 * are bound to placeholders, so the order of an argument list must follow the order of the "?"
 * marks. A scan passes through three calls sharing one stamp: scanStamp() picks it, saveScanRows()
 * writes the answers with it, and removeUnanswered() deletes what is still older. Batch writes
 * commit slice by slice, and the change listener is told after data has been stored or removed.
 * Some methods ask the provider for the current place, others take the place as an argument or
 * work across the whole table.
 */
#include "db/machine_log_dao.h"

#include "db/hi_db_manager.h"
#include "db/sql_lists.h"
#include "db/table_name.h"
#include "utils/logger.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

// "If not exists" leaves a table that is already there untouched, so a column added here appears
// only in databases where the table is still to be created. The column names must cover
// MachineLogModel::keys(), because the insert statements are built from those keys. With
// autoincrement, an id is not handed out again after its row is deleted.
const char *const kCreateTable =
    "create table if not exists tb_machine_log (id integer primary key autoincrement, placeId text, ip text, "
    "status text,`when` text,code text,ver text,dna text,memfree text,netfail text,systemstatu text,elapsed "
    "text,bootby text,lw text,mh text,dhw text,hw text,dh text,temp text,tmax text,tavg text,fan1 text,fan2 "
    "text,fan3 text,fan4 text,fanr text,vo text,ps text,pll0 text,pll1 text,pll2 text,ghsspd text,dhspd "
    "text,ghsmm text,ghsavg text,wu text,freq text,led text,mghs text,mtmax text,mtavg text,ta text,core "
    "text,ping text,pows text,eeprom text,hashs text,pools text,softoff text,echu text,ecmm text,sf0 text,sf1 "
    "text,sf2 text,pvtT0 text,pvtT1 text,pvtT2 text,pvtV0 text,pvtV1 text,pvtV2 text,mw text,mw0 text,mw1 "
    "text,mw2 text,crc text,facopts0 text,facopts1 text,facopts2 text,ataopts0 text,ataopts1 text,ataopts2 "
    "text,adj text,cop text,mpo text,mvl text,atabd0 text,atabd1 text,atabd2 text,workmode text, "
    "updateAt\tinteger, type text, fanstatus text, cgminer text,api text,stm8 text,prod text,hwtype "
    "text,swtype text,version text,loader text,mac text,upapi text,pool1Url text,pool2Url text,pool3Url "
    "text,pool1Accepted text,pool2Accepted text,pool3Accepted text,pool1Rejected text,pool2Rejected "
    "text,pool3Rejected text,pool1Stale text,pool2Stale text,pool3Stale text,pool1LastShareTime "
    "text,pool2LastShareTime text,pool3LastShareTime text,pool1StratumActive integer,pool2StratumActive "
    "integer,pool3StratumActive integer, ipProtocol text, mask text, gateway text, execType text );";

// The grid's order: abnormal rows (a non-empty execType) first, each group by id.
const char *const kNormalFirstKey = "(execType IS NULL OR execType = '')";
// Its negation, written over the same expression so the page index still serves it.
const char *const kAbnormalOnly = " AND NOT (execType IS NULL OR execType = '')";

// A LIKE pattern matching texts that contain `text` literally: % and _ typed by the
// operator are not wildcards.
QString containsPattern(QString text)
{
    // The backslash is the escape character of the LIKE, so it is doubled first; doing it later
    // would also double the backslashes put before % and _. For example, 5%_a becomes %5\%\_a%.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

// The manager is borrowed, not owned, and has to outlive this object. Tables and indexes are set
// up here, so the other methods can rely on that step having been attempted.
MachineLogDao::MachineLogDao(HiDBManager *manager) : m_manager(manager), m_tableName(TableName::machineLog())
{
    _createTable();
}

// The provider is asked again whenever a query needs the current place, so a change of place takes
// effect with the next call and nothing here has to be refreshed.
void MachineLogDao::setPlaceIdProvider(PlaceIdProvider provider)
{
    m_placeIdProvider = std::move(provider);
}

// Without a provider the place is a null string, which HiDBManager::run() binds as '' and not as
// NULL. Such a query matches rows whose placeId is the empty text, not the rows of all places.
QString MachineLogDao::_currentPlaceId() const
{
    return m_placeIdProvider ? m_placeIdProvider() : QString();
}

void MachineLogDao::_createTable()
{
    // One row per address of a place: a scan's answer takes the place of the row at its address.
    // Two miners may report one DNA (and no MAC); each keeps its row, so the DNA index is a
    // plain one. Tables of older versions kept one row per DNA instead: their unique DNA index
    // goes, and of rows sharing an address the newest stays before the address becomes unique.
    const QString dnaIndex = QStringLiteral("create index if not exists ") + m_tableName +
                             QStringLiteral("_dna_idx on ") + m_tableName + QStringLiteral(" (dna);");
    // The upsert depends on this index: SQLite rejects ON CONFLICT (placeId, ip) unless a unique
    // index covers exactly those columns. Rows with a null ip do not clash with each other, since
    // a unique index treats nulls as distinct.
    const QString addressIndex = QStringLiteral("create unique index if not exists ") + m_tableName +
                                 QStringLiteral("_address_idx on ") + m_tableName + QStringLiteral(" (placeId, ip);");
    // The old unique index has the same name as the new plain one, so it must be dropped first;
    // "create index if not exists" would otherwise find the name taken and keep the old index.
    const QString oldIndexes = QStringLiteral("drop index if exists ") + m_tableName + QStringLiteral("_dna_idx;");
    // If ids 3 and 9 hold the same place and ip, max(id) is 9 and row 3 is deleted. Rows without
    // an ip are left out on both sides, so they all stay.
    const QString sharedAddresses = QStringLiteral("delete from ") + m_tableName +
                                    QStringLiteral(" where ip is not null and id not in (select max(id) from ") +
                                    m_tableName + QStringLiteral(" where ip is not null group by placeId, ip);");
    // Serves the grid's pages: the entries of a place in display order (the key, then the
    // row id that every index entry ends with), so a page reads its 20 rows instead of
    // sorting the whole table. Without it every page scans the full table.
    const QString pageIndex = QStringLiteral("create index if not exists ") + m_tableName +
                              QStringLiteral("_place_order_idx on ") + m_tableName + QStringLiteral(" (placeId, ") +
                              QString::fromUtf8(kNormalFirstKey) + QStringLiteral(");");
    // Finds exact addresses directly. The address lists in _searchFilter() and missingAmong() are
    // written so that the planner picks this index.
    const QString ipIndex = QStringLiteral("create index if not exists ") + m_tableName +
                            QStringLiteral("_ip_idx on ") + m_tableName + QStringLiteral(" (ip);");
    QStringList scripts{QString::fromUtf8(kCreateTable)};
    // The address index doubles as the mark that the clean-up has been done. On a new database it
    // is missing too, and the clean-up then runs over an empty table. If the look-up itself
    // throws, the value stays false and the clean-up is run.
    bool migrated = false;
    try {
        migrated = m_manager->exec(QStringLiteral("select 1 from sqlite_master where type = 'index' and name = ?"),
                                   {m_tableName + QStringLiteral("_address_idx")})
                       .next();
    } catch (const HiDbError &) {
    }
    // These two steps must stand between creating the table and creating the indexes: the unique
    // address index cannot be built while two rows share an address.
    if (!migrated)
        scripts << oldIndexes << sharedAddresses;
    // A scan's stamp and the removal of the rows it did not reach read only what they need.
    const QString timeIndex = QStringLiteral("create index if not exists ") + m_tableName +
                              QStringLiteral("_place_time_idx on ") + m_tableName +
                              QStringLiteral(" (placeId, updateAt);");
    scripts << addressIndex << dnaIndex << ipIndex << pageIndex << timeIndex;
    // Each script has its own try, so one that fails is logged and the ones after it still run;
    // the constructor does not throw for a failed table or index.
    for (const QString &script : std::as_const(scripts)) {
        try {
            m_manager->execScript(script);
        } catch (const HiDbError &e) {
            Logger::log(QStringLiteral("创建数据表失败: ") + e.message());
        }
    }
}

// The placeholders follow MachineLogModel::keys() with the id left out, so the caller has to bind
// the record's values without the id and in the same order.
QString MachineLogDao::_upsertStatement() const
{
    // Every column but the id: a miner seen again at its address keeps its row and row id.
    QStringList columns;
    QStringList marks;
    QStringList updates;
    for (const QString &key : MachineLogModel::keys()) {
        if (key == QLatin1String("id"))
            continue;
        const QString column = QLatin1Char('"') + key + QLatin1Char('"');
        columns.append(column);
        marks.append(QStringLiteral("?"));
        // The place and address are what the conflict was found on, so they are already equal in
        // both rows. For the other columns, "excluded" is SQLite's name for the row that could not
        // be inserted, which makes the new values win, nulls included.
        if (key != QLatin1String("placeId") && key != QLatin1String("ip"))
            updates.append(column + QStringLiteral(" = excluded.") + column);
    }
    return QStringLiteral("INSERT INTO ") + m_tableName + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
           QStringLiteral(") ON CONFLICT (placeId, ip) DO UPDATE SET ") + updates.join(QStringLiteral(", "));
}

// Unlike the upsert, this writes the id as well. REPLACE deletes a row that clashes on the id or
// on place and address before it inserts, so a record with a null id saved at a known address ends
// up under a new row id.
QString MachineLogDao::_insertStatement() const
{
    QStringList columns;
    QStringList marks;
    for (const QString &key : MachineLogModel::keys()) {
        // Quoted: `when` is an SQL keyword.
        columns.append(QLatin1Char('"') + key + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT OR REPLACE INTO ") + m_tableName + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

// Reads the whole result into memory before returning, so callers bound the size through their
// SQL. The column names of the result become the keys that fromJson() looks up.
QList<MachineLogModel> MachineLogDao::_readRecords(const QString &sql, const QVariantList &args)
{
    QSqlQuery query = m_manager->exec(sql, args);
    QList<MachineLogModel> records;
    for (const QVariantMap &row : HiDBManager::readRows(query))
        records.append(MachineLogModel::fromJson(row));
    return records;
}

QStringList MachineLogDao::searchedAddresses(const QString &searchIp)
{
    QStringList addresses;
    for (const QString &part : searchIp.split(QLatin1Char(','))) {
        const QString address = part.trimmed();
        if (!address.isEmpty() && !addresses.contains(address))
            addresses.append(address);
    }
    return addresses;
}

// Returns the WHERE text and appends its values to args, the place first. Callers must therefore
// put this text ahead of their own placeholders and add their own values afterwards, as
// getMachineLogList() does with LIMIT and OFFSET.
QString MachineLogDao::_searchFilter(const std::optional<QString> &searchIp, QVariantList &args,
                                     bool abnormalOnly) const
{
    args.append(_currentPlaceId());
    const QString abnormal = abnormalOnly ? QString::fromUtf8(kAbnormalOnly) : QString();
    // No search and a blank search are treated alike: both select the whole place.
    const QString text = searchIp ? searchIp->trimmed() : QString();
    if (text.isEmpty())
        return QStringLiteral("placeId = ?") + abnormal;
    if (text.contains(QLatin1Char(','))) {
        // "+placeId" keeps the planner on the ip index: a handful of exact addresses
        // are found directly instead of walking the whole place in page order.
        args.append(SqlLists::toArgument(searchedAddresses(text)));
        return QStringLiteral("+placeId = ? AND ip IN ") + SqlLists::inList() + abnormal;
    }
    args.append(containsPattern(text));
    return QStringLiteral("placeId = ? AND ip LIKE ? ESCAPE '\\'") + abnormal;
}

QList<MachineLogModel> MachineLogDao::getMachineLogList(int pageIndex, int pageSize,
                                                        const std::optional<QString> &searchIp, bool abnormalOnly)
{
    QVariantList args;
    const QString where = _searchFilter(searchIp, args, abnormalOnly);
    // Pages count from 1: page 3 with 20 rows starts at offset 40. Page 0 would give -20 and is
    // raised to 0. The factors are widened before multiplying so that a large page number does not
    // overflow an int.
    const qint64 offset = std::max<qint64>(0, qint64(pageSize) * (qint64(pageIndex) - 1));
    args << pageSize << offset;

    // The key is 0 for abnormal rows and 1 for normal ones, so ascending order puts the abnormal
    // ones first. It must stay the same expression as in the page index, or SQLite has to sort the
    // place for each page. The id settles ties, so a row does not appear on two pages of unchanged
    // data.
    const QString sql = QStringLiteral("SELECT * FROM ") + m_tableName + QStringLiteral(" WHERE ") + where +
                        QStringLiteral(" ORDER BY ") + QString::fromUtf8(kNormalFirstKey) +
                        QStringLiteral(", id LIMIT ? OFFSET ?");
    Logger::log(QStringLiteral("要查询的SQL: ") + HiDBManager::describe(sql, args));
    return _readRecords(sql, args);
}

// Uses the same filter as getMachineLogList(), so for equal arguments the count agrees with the
// rows the pages deliver. Change the filter in _searchFilter(), not in one of the two.
int MachineLogDao::countMatching(const std::optional<QString> &searchIp, bool abnormalOnly)
{
    QVariantList args;
    const QString where = _searchFilter(searchIp, args, abnormalOnly);
    QSqlQuery query = m_manager->exec(
        QStringLiteral("SELECT COUNT(*) FROM ") + m_tableName + QStringLiteral(" WHERE ") + where, args);
    return query.next() ? query.value(0).toInt() : 0;
}

// The two-argument MAX inside TOTAL is SQLite's per-row maximum: it keeps a negative rate from
// lowering the sum. A null rate stays null there and is skipped by TOTAL.
FarmSummary MachineLogDao::farmSummary()
{
    // One pass over the place. The texts are trimmed before the cast, and an empty or blank
    // temperature is no reading at all (CAST would make it 0 °C).
    const QString sql =
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN ") + QString::fromUtf8(kNormalFirstKey) +
        QStringLiteral(" THEN 0 ELSE 1 END), SUM(CASE WHEN CAST(TRIM(ghsavg) AS REAL) > 0 THEN 1 ELSE 0 END), "
                       "TOTAL(MAX(CAST(TRIM(ghsavg) AS REAL), 0)), "
                       "MAX(CASE WHEN TRIM(IFNULL(temp, '')) <> '' THEN CAST(TRIM(temp) AS REAL) END) FROM ") +
        m_tableName + QStringLiteral(" WHERE placeId = ?");
    QSqlQuery query = m_manager->exec(sql, {_currentPlaceId()});
    FarmSummary summary;
    if (!query.next())
        return summary;
    summary.miners = query.value(0).toInt();
    // For a place without rows COUNT still yields one row, but both SUMs are null, which toInt()
    // turns into 0.
    summary.abnormal = query.value(1).toInt();
    summary.hashing = query.value(2).toInt();
    // The rates are stored in units a thousand times smaller, so a sum of 98500 is reported as
    // 98.5.
    summary.totalThs = query.value(3).toDouble() / 1000.0;
    // The outer MAX is null when no row has a temperature; the field then keeps its initial value
    // instead of showing a reading of 0.
    if (!query.value(4).isNull())
        summary.hottestCelsius = query.value(4).toDouble();
    return summary;
}

// Keeps the order of the given list, and an address given twice and not found is returned twice.
// Only the current place counts: an address stored under another place is still missing here.
QStringList MachineLogDao::missingAmong(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return {};
    QVariantList args{_currentPlaceId(), SqlLists::toArgument(addresses)};
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT ip FROM ") + m_tableName +
                                          QStringLiteral(" WHERE +placeId = ? AND ip IN ") + SqlLists::inList(),
                                      args);
    QSet<QString> found;
    while (query.next())
        found.insert(query.value(0).toString());
    QStringList missing;
    for (const QString &address : addresses) {
        if (!found.contains(address))
            missing.append(address);
    }
    return missing;
}

// Counts the rows of all places together; countOfPlace() counts those of one.
int MachineLogDao::selectCount()
{
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT COUNT(*) FROM ") + m_tableName);
    return query.next() ? query.value(0).toInt() : 0;
}

QStringList MachineLogDao::getIpsOfPlace(const QString &placeId)
{
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT ip FROM ") + m_tableName +
                                          QStringLiteral(" WHERE placeId = ? AND ip IS NOT NULL"),
                                      {placeId});
    QStringList ips;
    while (query.next())
        ips.append(query.value(0).toString());
    return ips;
}

// Returns addresses in the order the database finds them, not in the order given, and an address
// repeated in the list does not add a second result.
QStringList MachineLogDao::knownAmong(const QString &placeId, const QStringList &addresses)
{
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT ip FROM ") + m_tableName +
                                          QStringLiteral(" WHERE placeId = ? AND ip IN ") + SqlLists::inList(),
                                      {placeId, SqlLists::toArgument(addresses)});
    QStringList ips;
    while (query.next())
        ips.append(query.value(0).toString());
    return ips;
}

// Covers the rows of all places, not just the current one, and gives one value per row: a stored
// 98540 becomes 98.5 and a missing speed becomes 0, so idle miners are part of the list.
QList<double> MachineLogDao::getAllPowerAsc()
{
    // Divided by 1000.0, not 1000: SQLite reads a text such as "98500" as an integer,
    // and an integer division would drop the fraction (98 instead of 98.5 TH/s).
    QSqlQuery query = m_manager->exec(
        QStringLiteral("SELECT ROUND((IFNULL(tml.ghsspd,0)  /1000.0), 1) as power  from tb_machine_log tml  ;"));
    QList<double> powers;
    while (query.next()) {
        const QVariant power = query.value(0);
        const QString text = power.isNull() ? QString() : power.toString().trimmed();
        bool ok = false;
        // For an empty text ok stays false, so it ends as 0 in the same way as a text that is not
        // a number.
        const double value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        powers.append(ok ? value : 0.0);
    }
    Logger::log(QStringLiteral("查询完毕"));
    // The query has no ORDER BY; the ascending order the method promises is made here.
    std::sort(powers.begin(), powers.end());
    return powers;
}

// Commits in slices of batchSize; with a size of 100, 250 records go in as 100, 100 and 50. A
// failing slice is rolled back as a whole and the exception passed on, while earlier slices stay.
// The statement is prepared once and reused for all rows.
void MachineLogDao::saveBatchMachineLog(const QList<MachineLogModel> &records)
{
    Logger::log(QStringLiteral("准备保存") + m_tableName + QStringLiteral(", 数量: [") +
                QString::number(records.size()) + QStringLiteral("], 开始计时 ... "));
    QElapsedTimer timer;
    timer.start();

    QSqlQuery insert = m_manager->prepare(_insertStatement());
    for (qsizetype start = 0; start < records.size(); start += batchSize) {
        const qsizetype end = std::min<qsizetype>(start + batchSize, records.size());
        try {
            m_manager->transaction([&] {
                for (qsizetype i = start; i < end; ++i)
                    HiDBManager::run(insert, records.at(i).toValueList());
            });
        } catch (...) {
            // The slices before this one are stored.
            if (start > 0)
                _changed();
            throw;
        }
    }
    // The listener is told once per batch, not per row or slice, and also for an empty list.
    _changed();

    Logger::log(QStringLiteral("保存数据完毕, 数量: [") + QString::number(records.size()) +
                QStringLiteral("], 共计耗时: [") + QString::number(timer.elapsed()) + QStringLiteral("]ms "));
}

qint64 MachineLogDao::scanStamp(const QString &placeId)
{
    // Later than every row of the place, even when the clock was set back since they were stored.
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT MAX(updateAt) FROM ") + m_tableName +
                                          QStringLiteral(" WHERE placeId = ?"),
                                      {placeId});
    // MAX over no rows, or over rows without a time, gives a null, which counts as 0 so that the
    // clock decides.
    const qint64 newest = query.next() && !query.value(0).isNull() ? query.value(0).toLongLong() : 0;
    // With a newest row at 5000 and a clock showing 4000 the stamp is 5001, so rows from earlier
    // scans still compare as older.
    return std::max(QDateTime::currentMSecsSinceEpoch(), newest + 1);
}

// Expects the stamp from scanStamp(), taken before the first row of the scan is stored. As in
// saveBatchMachineLog(), a failure undoes only the current slice, so a scan can end up partly
// stored.
void MachineLogDao::saveScanRows(const QList<MachineLogModel> &records, qint64 stamp)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery upsert = m_manager->prepare(_upsertStatement());
    for (qsizetype start = 0; start < records.size(); start += batchSize) {
        const qsizetype end = std::min<qsizetype>(start + batchSize, records.size());
        try {
            m_manager->transaction([&] {
                for (qsizetype i = start; i < end; ++i) {
                    MachineLogModel record = records.at(i);
                    // No row is stored with a time before the stamp, which is what keeps
                    // removeUnanswered() from deleting it. With a stamp of 1000, a record timed
                    // 900 is stored as 1000 and one timed 1200 keeps 1200.
                    record.updateAt = std::max(record.updateAt.value_or(0), stamp);
                    QVariantList values = record.toValueList();
                    // The upsert has no placeholder for the id. Left in the list, it would shift
                    // all later values by one column.
                    values.removeFirst(); // the id
                    HiDBManager::run(upsert, values);
                }
            });
        } catch (...) {
            if (start > 0)
                _changed();
            throw;
        }
    }
    _changed();
    Logger::log(QStringLiteral("扫描结果入库, 数量: [%1], 耗时: [%2]ms").arg(records.size()).arg(timer.elapsed()));
}

// Must run after saveScanRows() with the same stamp; run earlier, it would delete miners whose
// answers are not stored yet. Without an address list the whole place is swept, with one only
// those addresses. A limit of 0 or less means no limit; with a positive one the caller can delete
// in small steps, using the returned number to see whether rows may remain.
int MachineLogDao::removeUnanswered(const QString &placeId, qint64 stamp, const std::optional<QStringList> &addresses,
                                    int limit)
{
    // Served by the (placeId, updateAt) index: only the rows the scan did not store are read.
    QString rows = QStringLiteral("SELECT id FROM ") + m_tableName +
                   QStringLiteral(" WHERE placeId = ? AND (updateAt IS NULL OR updateAt < ?)");
    QVariantList args{placeId, stamp};
    if (addresses) {
        rows += QStringLiteral(" AND ip IN ") + SqlLists::inList();
        args.append(SqlLists::toArgument(*addresses));
    }
    if (limit > 0) {
        rows += QStringLiteral(" LIMIT ?");
        args.append(limit);
    }
    // The limit sits in a subselect because SQLite accepts LIMIT directly on a DELETE only when
    // built with a special option.
    const QString sql = QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral(" WHERE id IN (") + rows +
                        QLatin1Char(')');
    QSqlQuery query = m_manager->exec(sql, args);
    const int removed = query.numRowsAffected();
    if (removed > 0)
        _changed();
    return removed;
}

// Each group is the DNA followed by the addresses reporting it: rows (A, ip1), (A, ip4), (B, ip2),
// (B, ip3) give [A, ip1, ip4] and [B, ip2, ip3]. The stamp is applied in both selects, so a row
// left from an earlier scan neither makes a pair nor shows up in one.
QList<QStringList> MachineLogDao::addressesSharingDna(const QString &placeId, qint64 stamp)
{
    QSqlQuery query = m_manager->exec(
        QStringLiteral("SELECT dna, ip FROM ") + m_tableName +
            QStringLiteral(" WHERE placeId = ? AND updateAt >= ? AND dna IN (SELECT dna FROM ") + m_tableName +
            QStringLiteral(" WHERE placeId = ? AND updateAt >= ? AND dna IS NOT NULL AND dna <> '' GROUP BY dna "
                           "HAVING COUNT(*) > 1) ORDER BY dna, id"),
        {placeId, stamp, placeId, stamp});
    QList<QStringList> groups;
    QString current;
    while (query.next()) {
        const QString dna = query.value(0).toString();
        // Relies on the ordering by dna, which puts equal values next to each other; a new group
        // starts when the value changes. The isEmpty() test opens the first group, before there is
        // a value to compare with.
        if (groups.isEmpty() || dna != current) {
            groups.append(QStringList{dna});
            current = dna;
        }
        groups.last().append(query.value(1).toString());
    }
    return groups;
}

int MachineLogDao::countOfPlace(const QString &placeId)
{
    QSqlQuery query =
        m_manager->exec(QStringLiteral("SELECT COUNT(*) FROM ") + m_tableName + QStringLiteral(" WHERE placeId = ?"),
                        {placeId});
    return query.next() ? query.value(0).toInt() : 0;
}

qint64 MachineLogDao::saveMachineLog(const MachineLogModel &record)
{
    QSqlQuery insert = m_manager->exec(_insertStatement(), record.toValueList());
    // The id is read before the listener runs, because SQLite keeps the last insert id per
    // connection and an insert made by the listener would replace it.
    const qint64 id = insert.lastInsertId().toLongLong();
    _changed();
    return id;
}

std::optional<MachineLogModel> MachineLogDao::selectById(qint64 id)
{
    const QString sql = QStringLiteral("select * from ") + m_tableName + QStringLiteral(" where id = ? limit 1");
    const QVariantList args{id};
    Logger::log(QStringLiteral("要查询的SQL: ") + HiDBManager::describe(sql, args));
    const QList<MachineLogModel> rows = _readRecords(sql, args);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Empties the table for all places. The id counter is not reset, so later rows continue with
// higher ids.
void MachineLogDao::cleanMachineLog()
{
    m_manager->exec(QStringLiteral("DELETE FROM ") + m_tableName);
    _changed();
}

// There is one listener at a time: a new one replaces the old, and an empty one turns the notice
// off.
void MachineLogDao::setChangeListener(ChangeListener listener)
{
    m_changeListener = std::move(listener);
}

// Called directly by the writing method, so the listener runs before that method returns. In the
// batch methods this is after the slice's transaction has ended, so the listener can query the
// stored rows.
void MachineLogDao::_changed() const
{
    if (m_changeListener)
        m_changeListener();
}

QList<MachineLogModel> MachineLogDao::getRandomMachineLogList(int count, const QString &softoff)
{
    return getRandomMachineLogList(count, softoff, _currentPlaceId());
}

// Gives fewer rows than asked when fewer match. The softoff text must be equal, so rows where it
// is null are left out. ORDER BY RANDOM() has to go through all matching rows, whatever the limit.
QList<MachineLogModel> MachineLogDao::getRandomMachineLogList(int count, const QString &softoff, const QString &placeId)
{
    const QString sql = QStringLiteral("SELECT * FROM ") + m_tableName +
                        QStringLiteral(" WHERE placeId = ? and softoff = ? ORDER BY RANDOM() LIMIT ?");
    // A negative LIMIT means "no limit" to SQLite; asking for less than nothing gives nothing.
    const QVariantList args{placeId, softoff, std::max(0, count)};
    Logger::log(QStringLiteral("要查询的随机SQL: ") + HiDBManager::describe(sql, args));
    return _readRecords(sql, args);
}

// Picks the row of the current place with the smallest updateAt. SQLite sorts nulls first in
// ascending order, so a row without a time is returned ahead of the oldest timed one.
std::optional<MachineLogModel> MachineLogDao::selectOneByTime()
{
    const QString sql = QStringLiteral("SELECT * FROM ") + m_tableName +
                        QStringLiteral(" WHERE placeId = ? ORDER BY updateAt asc LIMIT 1");
    const QVariantList args{_currentPlaceId()};
    Logger::log(QStringLiteral("查询最远一条时间的数据SQL: ") + HiDBManager::describe(sql, args));
    const QList<MachineLogModel> rows = _readRecords(sql, args);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}
