/*
 * Keeps scan readings over time in SQLite and reads them back as chart series. recordScan turns
 * the status table into samples, append writes them to tb_trend_recent with per-place totals in
 * tb_trend_farm, and foldSlice later moves them to tb_trend_sample, where pruneSlice deletes the
 * expired ones. The pruner calls both slices from its timer; foldAll and pruneAll run them to the
 * end in one call. Samples refer to miners by an id from tb_trend_miner, and m_identities caches
 * that table, so it must be dropped whenever ids may have vanished.
 */
#include "db/trend_store.h"

#include "db/hi_db_manager.h"
#include "db/trend_downsampler.h"
#include "db/trend_pruner.h"
#include "db/trend_retention.h"
#include "utils/logger.h"

#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace {

// Beyond these a figure is a firmware fault, not a reading.
constexpr double kMaxGhs = 1e9;
constexpr double kMinCelsius = -100;
constexpr double kMaxCelsius = 1000;
constexpr int kMaxFanRpm = 100000;

std::optional<double> numberOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A null QVariant is bound as SQL NULL, which keeps a missing reading apart from a real zero.
QVariant orNull(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// A full statement binds 100 * 7 = 700 parameters; a larger batch has to stay within SQLite's
// limit on host parameters.
constexpr int kInsertRows = 100;
// Must match the columns and question marks in sampleInsert and the values append adds per sample,
// since flush derives the row count from it.
constexpr int kSampleColumns = 7;

// Needs at least one row, or the statement would end after VALUES. OR REPLACE lets a repeated
// append for the same time overwrite the waiting rows instead of failing on the primary key.
QString sampleInsert(int rows)
{
    QString sql = QStringLiteral(
        "INSERT OR REPLACE INTO tb_trend_recent (miner, t, centiGhs, deciC, fanRpm, state, pool) VALUES ");
    for (int i = 0; i < rows; ++i)
        sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

// Undoes the integer scaling of the tables: 12345 with unit 100 becomes 123.45, and NULL stays
// empty.
std::optional<double> scaled(const QVariant &value, double unit)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toLongLong() / unit);
}

} // namespace

// The pruner's constructor just keeps the pointer and sets up its timer, so it can be given this
// before the tables exist.
TrendStore::TrendStore(HiDBManager *manager) : m_manager(manager), m_pruner(std::make_unique<TrendPruner>(this))
{
    _createTables();
}

// Defined here because unique_ptr can delete a TrendPruner only where its type is complete.
TrendStore::~TrendStore() = default;

void TrendStore::_createTables()
{
    // WITHOUT ROWID tables are stored in primary key order, so tb_trend_sample keeps one miner's
    // history together and tb_trend_farm one place's. In tb_trend_miner the integer primary key is
    // the rowid, which is what lastInsertId returns in _identityId.
    const QStringList statements{
        QStringLiteral("create table if not exists tb_trend_miner (id integer primary key, key text not null unique)"),
        QStringLiteral("create table if not exists tb_trend_sample (miner integer not null, t integer not null, "
                       "centiGhs integer, deciC integer, fanRpm integer, state integer not null default 0, "
                       "pool integer not null default 0, primary key (miner, t)) without rowid"),
        // The last scans' samples in scan order: an append writes a handful of pages here
        // instead of one page per miner in tb_trend_sample; foldSlice moves them on.
        QStringLiteral("create table if not exists tb_trend_recent (t integer not null, miner integer not null, "
                       "centiGhs integer, deciC integer, fanRpm integer, state integer not null default 0, "
                       "pool integer not null default 0, primary key (t, miner)) without rowid"),
        QStringLiteral("create table if not exists tb_trend_farm (placeId text not null, t integer not null, "
                       "centiGhs integer not null, online integer not null, primary key (placeId, t)) without rowid"),
    };
    for (const QString &statement : statements) {
        // Caught per statement, so one failure does not keep the other tables from being created.
        try {
            m_manager->exec(statement);
        } catch (const HiDbError &e) {
            Logger::log(QStringLiteral("创建数据表失败: ") + e.message());
        }
    }
}

// The MAC is lowercased so that different spellings give one history; the DNA, used when the MAC
// is missing or blank, keeps its case. An empty result means the miner cannot be identified.
QString TrendStore::identityOf(const std::optional<QString> &mac, const std::optional<QString> &dna)
{
    const QString macText = mac ? mac->trimmed().toLower() : QString();
    if (!macText.isEmpty())
        return macText;
    return dna ? dna->trimmed() : QString();
}

// Only a missing identity rejects the row. A figure that is unreadable or out of range is left
// empty and the rest of the sample is kept.
std::optional<TrendSample> TrendStore::sampleFrom(const MachineLogModel &row)
{
    TrendSample sample;
    sample.identity = identityOf(row.mac, row.dna);
    if (sample.identity.isEmpty())
        return std::nullopt;
    sample.placeId = row.placeId.value_or(QString());
    // Stored in hundredths: "13500.256" becomes 1350026.
    if (const auto ghs = numberOf(row.ghsspd); ghs && *ghs >= 0 && *ghs <= kMaxGhs)
        sample.centiGhs = std::llround(*ghs * 100);
    // Stored in tenths of a degree: "65.37" becomes 654.
    if (const auto celsius = numberOf(row.tmax); celsius && *celsius >= kMinCelsius && *celsius <= kMaxCelsius)
        sample.deciCelsius = int(std::lround(*celsius * 10));
    // Keeps the fastest of the four fans; unreadable or out-of-range speeds are passed over.
    for (const auto *fan : {&row.fan1, &row.fan2, &row.fan3, &row.fan4}) {
        const auto rpm = numberOf(*fan);
        if (rpm && *rpm >= 0 && *rpm <= kMaxFanRpm && (!sample.fanRpm || *rpm > *sample.fanRpm))
            sample.fanRpm = int(std::lround(*rpm));
    }
    const QString softoff = row.softoff.value_or(QString()).trimmed();
    sample.state = softoff == QLatin1String("0")   ? TrendSample::Working
                   : softoff == QLatin1String("1") ? TrendSample::Sleeping
                                                   : TrendSample::Unknown;
    // The first slot marked 1 wins: with slots 2 and 3 active, poolSlot is 2. An empty optional
    // does not equal 1, so a missing value counts as inactive.
    const std::optional<qint64> active[] = {row.pool1StratumActive, row.pool2StratumActive, row.pool3StratumActive};
    for (int slot = 0; slot < 3; ++slot) {
        if (active[slot] == 1) {
            sample.poolSlot = slot + 1;
            break;
        }
    }
    return sample;
}

// The loaded flag is set last, so a query that throws leaves it false and the next lookup reads
// the table again.
void TrendStore::_loadIdentities()
{
    m_identities.clear();
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT id, key FROM tb_trend_miner"));
    while (query.next())
        m_identities.insert(query.value(1).toString(), query.value(0).toLongLong());
    m_identitiesLoaded = true;
}

// Gives the id of an identity, inserting a row on first sight. The key column is unique, so a
// cache that lacks an existing key would make the insert fail. append calls this inside its
// transaction, which is why it drops the cache on an error.
qint64 TrendStore::_identityId(const QString &identity)
{
    if (!m_identitiesLoaded)
        _loadIdentities();
    const auto found = m_identities.constFind(identity);
    if (found != m_identities.cend())
        return *found;
    QSqlQuery insert = m_manager->exec(QStringLiteral("INSERT INTO tb_trend_miner (key) VALUES (?)"), {identity});
    const qint64 id = insert.lastInsertId().toLongLong();
    m_identities.insert(identity, id);
    return id;
}

// Stores one scan under a single time in one transaction, so miner samples and place totals are
// saved together or not at all. Returns the number of samples stored, without those skipped for an
// empty identity or a repeated miner.
int TrendStore::append(qint64 time, const QList<TrendSample> &samples, const QString &scanPlaceId)
{
    struct Total {
        qint64 centiGhs = 0;
        qint64 online = 0;
    };
    QHash<QString, Total> totals;
    // Seeds the scanned place with zeros, so a scan that finds no miner there still records a zero
    // point instead of a gap.
    if (!scanPlaceId.isEmpty())
        totals.insert(scanPlaceId, Total{});
    int stored = 0;
    try {
        m_manager->transaction([&] {
            // Rows go in kInsertRows at a time: one statement per row costs several times more
            // in binding and stepping than the rows themselves.
            QVariantList values;
            values.reserve(kInsertRows * kSampleColumns);
            std::optional<QSqlQuery> fullInsert;
            // Writes the collected rows once a batch is full, or whatever is left when forced. 250
            // samples go out as two runs of the reused 100-row statement and one 50-row statement
            // prepared for the rest.
            const auto flush = [&](bool force) {
                const qsizetype rows = values.size() / kSampleColumns;
                if (rows == 0 || (!force && rows < kInsertRows))
                    return;
                if (rows == kInsertRows) {
                    if (!fullInsert)
                        fullInsert = m_manager->prepare(sampleInsert(kInsertRows));
                    HiDBManager::run(*fullInsert, values);
                } else {
                    QSqlQuery partial = m_manager->prepare(sampleInsert(int(rows)));
                    HiDBManager::run(partial, values);
                }
                values.clear();
            };
            QSet<qint64> seen;
            seen.reserve(samples.size());
            for (const TrendSample &sample : samples) {
                if (sample.identity.isEmpty())
                    continue;
                const qint64 miner = _identityId(sample.identity);
                // The first sample of a miner counts. A second one would replace the row in the
                // table but be added to the place's totals again.
                if (seen.contains(miner))
                    continue;
                seen.insert(miner);
                // The order must follow the column list in sampleInsert.
                values << miner << time << orNull(sample.centiGhs) << orNull(sample.deciCelsius)
                       << orNull(sample.fanRpm) << sample.state << sample.poolSlot;
                flush(false);
                // Creates a zero total for a place not met before. A sample without a hashrate
                // adds nothing to centiGhs but still counts as online.
                Total &total = totals[sample.placeId];
                total.centiGhs += sample.centiGhs.value_or(0);
                ++total.online;
                ++stored;
            }
            flush(true);
            QSqlQuery farm = m_manager->prepare(QStringLiteral(
                "INSERT OR REPLACE INTO tb_trend_farm (placeId, t, centiGhs, online) VALUES (?, ?, ?, ?)"));
            for (auto it = totals.cbegin(); it != totals.cend(); ++it)
                HiDBManager::run(farm, {it.key(), time, it->centiGhs, it->online});
        });
    } catch (...) {
        // Ids handed out inside the rolled-back transaction do not exist.
        m_identitiesLoaded = false;
        m_identities.clear();
        throw;
    }
    return stored;
}

// Fills a MachineLogModel per row so that the conversion rules stay in sampleFrom; rows it rejects
// are left out.
QList<TrendSample> TrendStore::readStatusTable() const
{
    // The column order is tied to the indexes 0 to 12 used below.
    QSqlQuery query = m_manager->exec(
        QStringLiteral("SELECT placeId, mac, dna, ghsspd, tmax, fan1, fan2, fan3, fan4, softoff, pool1StratumActive, "
                       "pool2StratumActive, pool3StratumActive FROM tb_machine_log"));
    const auto text = [&query](int column) {
        const QVariant v = query.value(column);
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    const auto integer = [&query](int column) {
        const QVariant v = query.value(column);
        return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
    };
    QList<TrendSample> samples;
    while (query.next()) {
        MachineLogModel row;
        row.placeId = text(0);
        row.mac = text(1);
        row.dna = text(2);
        row.ghsspd = text(3);
        row.tmax = text(4);
        row.fan1 = text(5);
        row.fan2 = text(6);
        row.fan3 = text(7);
        row.fan4 = text(8);
        row.softoff = text(9);
        row.pool1StratumActive = integer(10);
        row.pool2StratumActive = integer(11);
        row.pool3StratumActive = integer(12);
        if (auto sample = sampleFrom(row))
            samples.append(std::move(*sample));
    }
    return samples;
}

// Takes the whole status table, so places other than scanPlaceId get a new point too. If append
// throws, no upkeep is started. The two pruner calls merely arm its timer; the work runs later
// from the event loop.
int TrendStore::recordScan(qint64 time, const QString &scanPlaceId)
{
    const int stored = append(time, readStatusTable(), scanPlaceId);
    m_pruner->startFolding();
    // Times are in seconds: 30 days put the cutoff 2592000 before this scan.
    m_pruner->startIfDue(time, time - qint64(TrendRetention::days()) * 86400);
    return stored;
}

// Reads both tables, because a sample waits in tb_trend_recent until it is folded. The key is
// compared exactly, so identity must have the form identityOf gives; an unknown one yields an
// empty list. Both time bounds are inclusive.
QList<TrendPoint> TrendStore::minerSeries(const QString &identity, qint64 from, qint64 to, int maxPoints)
{
    QSqlQuery query = m_manager->exec(
        QStringLiteral("WITH m AS (SELECT id FROM tb_trend_miner WHERE key = ?) "
                       "SELECT t, centiGhs, deciC FROM tb_trend_sample WHERE miner = (SELECT id FROM m) AND t >= ? "
                       "AND t <= ? UNION ALL SELECT t, centiGhs, deciC FROM tb_trend_recent WHERE t >= ? AND t <= ? "
                       "AND miner = (SELECT id FROM m) ORDER BY t"),
        {identity, from, to, from, to});
    QList<TrendPoint> points;
    while (query.next())
        points.append(TrendPoint{query.value(0).toLongLong(), scaled(query.value(1), 100), scaled(query.value(2), 10)});
    return TrendDownsampler::miner(points, from, to, maxPoints);
}

QList<FarmTrendPoint> TrendStore::farmSeries(const QString &placeId, qint64 from, qint64 to, int maxPoints)
{
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT t, centiGhs, online FROM tb_trend_farm WHERE placeId = ? "
                                                     "AND t >= ? AND t <= ? ORDER BY t"),
                                      {placeId, from, to});
    QList<FarmTrendPoint> points;
    while (query.next())
        points.append(FarmTrendPoint{query.value(0).toLongLong(), query.value(1).toLongLong() / 100.0,
                                     query.value(2).toDouble()});
    return TrendDownsampler::farm(points, from, to, maxPoints);
}

// Does one step of a pass, walking the miners in ascending id from m_pruneCursor. True comes only
// from the closing step, reached when no miner is left after the cursor. deleted counts rows of
// tb_trend_sample, so the closing step reports 0 whatever it removes.
bool TrendStore::pruneSlice(qint64 cutoff, int *deleted)
{
    QList<qint64> miners;
    {
        // The enclosing block ends this query before the deleting transactions begin.
        QSqlQuery query =
            m_manager->exec(QStringLiteral("SELECT id FROM tb_trend_miner WHERE id > ? ORDER BY id LIMIT ?"),
                            {m_pruneCursor, kPruneSliceMiners});
        while (query.next())
            miners.append(query.value(0).toLongLong());
    }
    int removed = 0;
    if (miners.isEmpty()) {
        m_manager->transaction([&] {
            m_manager->exec(QStringLiteral("DELETE FROM tb_trend_farm WHERE t < ?"), {cutoff});
            m_manager->exec(QStringLiteral("DELETE FROM tb_trend_recent WHERE t < ?"), {cutoff});
            // A miner whose samples are all still waiting in tb_trend_recent must keep its id,
            // hence the second check.
            m_manager->exec(QStringLiteral("DELETE FROM tb_trend_miner WHERE NOT EXISTS (SELECT 1 FROM "
                                           "tb_trend_sample s WHERE s.miner = tb_trend_miner.id) AND NOT EXISTS "
                                           "(SELECT 1 FROM tb_trend_recent r WHERE r.miner = tb_trend_miner.id)"));
        });
        // The cache may hold ids just deleted. Samples saved under such an id would have no key
        // row, and minerSeries could not find them.
        m_identitiesLoaded = false;
        m_identities.clear();
        m_pruneCursor = 0;
        if (deleted)
            *deleted = 0;
        return true;
    }
    m_manager->transaction([&] {
        // At most kPruneRowsPerMiner rows per statement: the bound is the time of the first
        // row that must stay, or the cutoff when fewer rows are that old.
        QSqlQuery remove = m_manager->prepare(
            QStringLiteral("DELETE FROM tb_trend_sample WHERE miner = ? AND t < min(?, coalesce((SELECT t FROM "
                           "tb_trend_sample WHERE miner = ? ORDER BY t LIMIT 1 OFFSET ?), ?))"));
        qsizetype i = 0;
        // The budget is checked before each statement, so a slice may overshoot it by less than
        // one statement's rows.
        while (i < miners.size() && removed < kPruneSliceRows) {
            const qint64 miner = miners.at(i);
            // With a limit of 2, times 10, 20, 30, 40 and cutoff 35, the first run finds 30 at
            // offset 2 and deletes 10 and 20. The second finds no row there, falls back to 35 and
            // deletes 30.
            HiDBManager::run(remove, {miner, cutoff, miner, kPruneRowsPerMiner, cutoff});
            const int n = remove.numRowsAffected();
            removed += n;
            // Fewer rows than the limit means nothing expired is left for this miner. Otherwise
            // the cursor stays before it, so the next round or the next slice takes it up again.
            if (n < kPruneRowsPerMiner) {
                m_pruneCursor = miner;
                ++i;
            }
        }
    });
    if (deleted)
        *deleted = removed;
    return false;
}

// Folds first so that expired samples still in tb_trend_recent are deleted from tb_trend_sample
// and counted; the closing step of pruneSlice would drop them uncounted. Runs without returning to
// the event loop.
int TrendStore::pruneAll(qint64 cutoff)
{
    foldAll();
    int total = 0;
    for (;;) {
        int removed = 0;
        const bool done = pruneSlice(cutoff, &removed);
        total += removed;
        if (done)
            return total;
    }
}

qint64 TrendStore::sampleCount() const
{
    QSqlQuery query = m_manager->exec(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM tb_trend_sample) + (SELECT COUNT(*) FROM tb_trend_recent)"));
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Moves up to kFoldRows samples of one scan. If the limit were 500, a scan of 1200 miners would
// take slices of 500, 500 and 200.
bool TrendStore::foldSlice(int *moved)
{
    int count = 0;
    m_manager->transaction([&] {
        // The first rows of the oldest scan still waiting, in miner order.
        QSqlQuery range = m_manager->exec(
            QStringLiteral("SELECT t, max(miner), count(*) FROM (SELECT t, miner FROM tb_trend_recent WHERE t = "
                           "(SELECT min(t) FROM tb_trend_recent) ORDER BY miner LIMIT ?)"),
            {kFoldRows});
        // An aggregate gives a row even for an empty table, with NULL as t. The return leaves the
        // lambda with count still 0.
        if (!range.next() || range.value(0).isNull())
            return;
        const qint64 t = range.value(0).toLongLong();
        const qint64 lastMiner = range.value(1).toLongLong();
        count = range.value(2).toInt();
        // Copy and delete use the same bounds, and lastMiner is the highest id of the counted
        // rows, so exactly those rows move. Sharing a transaction keeps a reader from finding them
        // twice or not at all.
        m_manager->exec(QStringLiteral("INSERT OR REPLACE INTO tb_trend_sample (miner, t, centiGhs, deciC, fanRpm, "
                                       "state, pool) SELECT miner, t, centiGhs, deciC, fanRpm, state, pool FROM "
                                       "tb_trend_recent WHERE t = ? AND miner <= ?"),
                        {t, lastMiner});
        m_manager->exec(QStringLiteral("DELETE FROM tb_trend_recent WHERE t = ? AND miner <= ?"), {t, lastMiner});
    });
    if (moved)
        *moved = count;
    // A full slice may have more behind it, so it reports false unchecked. A short one ends its
    // scan, but a newer scan may be waiting.
    return count < kFoldRows && !hasRecent();
}

bool TrendStore::hasRecent() const
{
    QSqlQuery query = m_manager->exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tb_trend_recent)"));
    return query.next() && query.value(0).toBool();
}

void TrendStore::foldAll()
{
    // Each slice commits on its own, so an error leaves the earlier slices moved and passes to the
    // caller.
    while (!foldSlice()) {
    }
}
