// The trend history at the volume it keeps by default: 30 days of 2,000 miners scanned every
// 15 minutes (96 scans a day, 5.76 million samples), built in scan order as the program
// builds it, in a temporary directory. Then:
//  - append: TrendStore::recordScan after a 2,000-miner scan, i.e. reading the status table
//    and storing the samples and the farm total in one transaction (what the UI thread pays
//    at the end of a scan); the first one also loads the identity cache;
//  - query: one miner's 7-day series for a chart (672 samples thinned to 300 points), over
//    random miners;
//  - bytes per sample: the growth of the database file, after a full checkpoint, divided by
//    the samples stored.
//
//   tallow-bench-history [--days N] [--appends N]   ->  RESULT append_ms=<n> query_ms=<n> bytes_per_sample=<n>

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/machine_log_schema.h"
#include "db/trend_store.h"
#include "model/machine_log_model.h"
#include "utils/hi_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kMiners = 2000;
constexpr int kScansPerDay = 96;
constexpr qint64 kScanEverySecs = 15 * 60;
const QString kPlace = QStringLiteral("0f3c9a4e2b7d4c1e9a6b5d8e7f2a1c3b");

QString macOf(int miner)
{
    return QStringLiteral("c4:%1:%2:00:aa:5e")
        .arg(miner / 256, 2, 16, QLatin1Char('0'))
        .arg(miner % 256, 2, 16, QLatin1Char('0'));
}

qint64 fileBytes(const HiDBManager *db)
{
    return QFileInfo(QDir::fromNativeSeparators(db->path())).size();
}

// Moves the whole log into the file; retried while the background checkpointer holds it.
void checkpoint(HiDBManager *db)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QSqlQuery query = db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (query.next() && query.value(0).toInt() == 0)
            return;
        QThread::msleep(50);
    }
    std::fprintf(stderr, "the write-ahead log could not be checkpointed\n");
}

// This thread's CPU time: on a shared machine the wall time also holds the waits for a core.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The status rows of one scan, as the parser stores them (only what the samples read).
QList<MachineLogModel> statusRows(QRandomGenerator &rng)
{
    QList<MachineLogModel> rows;
    rows.reserve(kMiners);
    for (int m = 0; m < kMiners; ++m) {
        MachineLogModel row;
        row.placeId = kPlace;
        row.ip = QStringLiteral("10.20.%1.%2").arg(m / 250).arg(m % 250 + 1);
        row.dna = QStringLiteral("0201000032%1").arg(m, 6, 10, QLatin1Char('0'));
        row.mac = macOf(m).toUpper();
        row.ghsspd = QString::number(100000 + rng.bounded(40000) + rng.bounded(100) / 100.0, 'f', 2);
        row.tmax = QString::number(70 + rng.bounded(15));
        row.fan1 = QString::number(5000 + rng.bounded(1500));
        row.fan2 = QString::number(5000 + rng.bounded(1500));
        row.softoff = QStringLiteral("0");
        row.pool1StratumActive = 1;
        rows.append(row);
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int days = 30;
    const QStringList args = app.arguments();
    const qsizetype daysAt = args.indexOf(QStringLiteral("--days"));
    if (daysAt > 0 && daysAt + 1 < args.size())
        days = std::max(1, args.at(daysAt + 1).toInt());
    // More appends than the five measured (for a profiler attached after the build).
    int appends = 5;
    const qsizetype appendsAt = args.indexOf(QStringLiteral("--appends"));
    if (appendsAt > 0 && appendsAt + 1 < args.size())
        appends = std::max(1, args.at(appendsAt + 1).toInt());

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    HiCache::setStorageDirectory(dir.path());
    HiDBManager::setStorageDirectory(dir.path());
    HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"), &MachineLogSchema::schema());
    MachineLogDao machineLogDao(db);
    TrendStore store(db);
    QRandomGenerator rng(20261216);

    // The identities come from a first scan; the base size is taken with them in the file.
    const qint64 now = 1'797'000'000;
    const qint64 start = now - qint64(days) * kScansPerDay * kScanEverySecs;
    QList<TrendSample> samples;
    for (const MachineLogModel &row : statusRows(rng))
        samples.append(*TrendStore::sampleFrom(row));
    store.append(start - kScanEverySecs, samples, kPlace);
    checkpoint(db);
    const qint64 baseBytes = fileBytes(db);
    const qint64 baseSamples = store.sampleCount();

    // The volume, scan after scan (one transaction per day), with prepared inserts.
    QElapsedTimer build;
    build.start();
    QSqlQuery miner = db->exec(QStringLiteral("SELECT id FROM tb_trend_miner ORDER BY id"));
    std::vector<qint64> ids;
    while (miner.next())
        ids.push_back(miner.value(0).toLongLong());
    QSqlQuery insert = db->prepare(QStringLiteral("INSERT INTO tb_trend_sample (miner, t, centiGhs, deciC, fanRpm, "
                                                  "state, pool) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery farm =
        db->prepare(QStringLiteral("INSERT INTO tb_trend_farm (placeId, t, centiGhs, online) VALUES (?, ?, ?, ?)"));
    for (int day = 0; day < days; ++day) {
        db->transaction([&] {
            for (int scan = 0; scan < kScansPerDay; ++scan) {
                const qint64 t = start + (qint64(day) * kScansPerDay + scan) * kScanEverySecs;
                qint64 total = 0;
                for (const qint64 id : ids) {
                    const qint64 centiGhs = 10'000'000 + rng.bounded(4'000'000);
                    total += centiGhs;
                    HiDBManager::run(insert, {id, t, centiGhs, 700 + rng.bounded(150), 5000 + rng.bounded(1500), 1, 1});
                }
                HiDBManager::run(farm, {kPlace, t, total, qint64(ids.size())});
            }
        });
        std::fprintf(stderr, "\rday %d/%d", day + 1, days);
    }
    std::fprintf(stderr, "\n");
    checkpoint(db);
    const qint64 stored = store.sampleCount() - baseSamples;
    const double bytesPerSample = double(fileBytes(db) - baseBytes) / double(stored);
    if (QFileInfo(QDir::fromNativeSeparators(db->path()) + QStringLiteral("-wal")).size() > 0)
        std::fprintf(stderr, "warning: the write-ahead log is not empty\n");
    const qint64 grownBytes = fileBytes(db) - baseBytes;
    std::printf("volume: %lld samples of %d miners over %d days built in %.1f s; file %.1f MB\n", stored, kMiners, days,
                build.elapsed() / 1000.0, fileBytes(db) / 1048576.0);

    // Append: the status table of a 2,000-miner scan into the history, five scans.
    std::vector<double> appendMs;
    std::vector<double> readMs; // the status table part alone
    std::vector<double> appendCpuMs;
    for (int i = 0; i < appends; ++i) {
        machineLogDao.cleanMachineLog();
        machineLogDao.saveBatchMachineLog(statusRows(rng));
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const int appended = store.recordScan(now + i * kScanEverySecs, kPlace);
        appendMs.push_back(timer.nsecsElapsed() / 1e6);
        appendCpuMs.push_back(threadCpuMs() - cpuStart);
        timer.restart();
        const QList<TrendSample> read = store.readStatusTable();
        readMs.push_back(timer.nsecsElapsed() / 1e6);
        if (appended != kMiners) {
            std::fprintf(stderr, "appended %d samples, expected %d\n", appended, kMiners);
            return 1;
        }
    }
    std::printf("append (read status table + store), %d scans: first %.1f ms, median %.1f ms, max %.1f ms\n", appends,
                appendMs.front(), median(appendMs), *std::max_element(appendMs.begin(), appendMs.end()));
    std::printf("  thread CPU time: median %.1f ms; of which reading the status table: median %.1f ms wall\n",
                median(appendCpuMs), median(readMs));

    // The scans' samples wait in the recent table; the pruner's timer moves them into the
    // history in slices. The query below runs with the last scan still waiting.
    {
        double worstMs = 0;
        double totalMs = 0;
        int slices = 0;
        while (store.hasRecent()) {
            QElapsedTimer timer;
            timer.start();
            store.foldSlice();
            const double ms = timer.nsecsElapsed() / 1e6;
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            ++slices;
        }
        std::printf("fold of %d scans into the history: %d slices of at most %d samples, longest %.1f ms, "
                    "%.1f ms per scan in all\n",
                    appends, slices, TrendStore::kFoldRows, worstMs, totalMs / appends);
        machineLogDao.saveBatchMachineLog(statusRows(rng));
        store.recordScan(now + appends * kScanEverySecs, kPlace);
    }

    // Query: one miner's last 7 days, thinned for the chart.
    std::vector<double> queryMs;
    int points = 0;
    for (int i = 0; i < 200; ++i) {
        const QString identity = macOf(int(rng.bounded(kMiners)));
        QElapsedTimer timer;
        timer.start();
        const qint64 to = now + appends * kScanEverySecs; // the last scan still waits to be folded
        points = int(store.minerSeries(identity, to - 7 * 86400, to).size());
        queryMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("7-day miner query, 200 random miners: median %.2f ms, max %.2f ms (%d chart points)\n",
                median(queryMs), *std::max_element(queryMs.begin(), queryMs.end()), points);
    QElapsedTimer farmTimer;
    farmTimer.start();
    const qsizetype farmPoints = store.farmSeries(kPlace, now - qint64(days) * 86400, now).size();
    std::printf("farm series over %d days: %.2f ms (%lld points)\n", days, farmTimer.nsecsElapsed() / 1e6,
                qint64(farmPoints));
    std::printf("bytes per sample: %.1f (file growth %.1f MB for %lld samples)\n", bytesPerSample,
                grownBytes / 1048576.0, stored);

    // A day's worth of expiry, in the slices the pruner runs.
    int slices = 0;
    double worstSliceMs = 0;
    int deleted = 0;
    for (bool done = false; !done; ++slices) {
        int removed = 0;
        QElapsedTimer timer;
        timer.start();
        done = store.pruneSlice(start + 86400, &removed);
        worstSliceMs = std::max(worstSliceMs, timer.nsecsElapsed() / 1e6);
        deleted += removed;
    }
    std::printf("prune of the oldest day: %d samples in %d slices, longest slice %.1f ms\n", deleted, slices,
                worstSliceMs);

    std::printf("RESULT append_ms=%.1f query_ms=%.2f bytes_per_sample=%.1f\n", median(appendMs), median(queryMs),
                bytesPerSample);
    HiDBManager::closeAll();
    return 0;
}
