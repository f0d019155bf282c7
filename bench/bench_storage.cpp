// Storage timings on this machine's disk, in one run:
//  (a) the 65,536 scan addresses of 10.10.0-255.0-255 saved by ScanIpDao::saveBatchScanIp
//      (100-row transactions) against the same rows in one single transaction, which is
//      the floor for SQLite here;
//  (b) MachineLogDao::getMachineLogList, pages 1 and 300, over 65,536 status rows of
//      which a few hundred carry an abnormality code, log line included.
// Everything happens in a temporary directory (the log file too); nothing is sent
// anywhere: the addresses are only strings.

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "db/table_name.h"
#include "model/machine_log_model.h"
#include "model/scan_ip_model.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Stored in each address and status row built here, and returned by the place provider in main, so
// the page queries find the saved rows.
const QString kPlace = QStringLiteral("0f3c9a4e2b7d4c1e9a6b5d8e7f2a1c3b");
// Used as a label: farmAddresses counts the addresses out itself and does not parse this range.
const QString kSegment = QStringLiteral("10.10.0-255.0-255");
// Raised before it is used, so the first directory is db1 and no number comes twice in a run.
int g_dbCounter = 0;

// The clock counts the CPU time of the calling thread, so just the difference of two calls on the
// same thread means something; work done on other threads is not in it.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Both parts become milliseconds: 2 s and 500,000,000 ns give 2000 + 500 = 2500.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall time and this thread's CPU time: on a busy machine the wall time also holds
// the time that other processes had the cores, and the disk's waits.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

// Runs the work once, on the calling thread. An exception from it passes straight through and no
// timing is returned.
Timing timeIt(const std::function<void()> &work)
{
    const double cpuStart = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    work();
    // Braced values are evaluated left to right, so the wall time is read first and the CPU span
    // lies slightly around it. For pure computing the CPU figure can therefore come out a little
    // above the wall figure.
    return {double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
}

// Wall and CPU times are sorted apart, so the two medians may come from different runs. The list
// must not be empty; 3 timings give index 1, 21 give index 10.
Timing median(const std::vector<Timing> &timings)
{
    std::vector<double> wall, cpu;
    for (const Timing &t : timings) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

double maxWall(const std::vector<Timing> &timings)
{
    double m = 0;
    for (const Timing &t : timings)
        m = std::max(m, t.wallMs);
    return m;
}

// A fresh database file in its own directory.
HiDBManager *freshDatabase(const QString &root)
{
    // The directory is set before the manager is asked for, so that the new database is created
    // there. Managers of earlier rounds stay open until main closes them all.
    const QString dir = QDir(root).filePath(QStringLiteral("db%1").arg(++g_dbCounter));
    HiDBManager::setStorageDirectory(dir);
    return HiDBManager::instance(QStringLiteral("machine_log_table"));
}

QList<ScanIpModel> farmAddresses()
{
    QList<ScanIpModel> rows;
    rows.reserve(65536);
    for (int c = 0; c < 256; ++c) {
        for (int d = 0; d < 256; ++d) {
            ScanIpModel row;
            row.placeId = kPlace;
            row.ipSegment = kSegment;
            row.ip = QStringLiteral("10.10.%1.%2").arg(c).arg(d);
            row.port = 4028;
            rows.append(row);
        }
    }
    return rows;
}

// Creating the database and the DAO stays outside the timed part, as in storeSingleTransaction, so
// the two timings compare the inserts alone.
Timing storeBatched(const QString &root, const QList<ScanIpModel> &rows, bool rollbackJournal = false)
{
    HiDBManager *db = freshDatabase(root);
    ScanIpDao dao(db);
    // SQLite cannot leave WAL mode inside a transaction, so the switch comes before the save opens
    // its first one.
    if (rollbackJournal)
        db->execScript(QStringLiteral("PRAGMA journal_mode=DELETE;PRAGMA synchronous=FULL;"));
    return timeIt([&] { dao.saveBatchScanIp(rows); });
}

// The same inserts, all in one transaction: what SQLite needs at least on this disk.
Timing storeSingleTransaction(const QString &root, const QList<ScanIpModel> &rows)
{
    HiDBManager *db = freshDatabase(root);
    ScanIpDao dao(db);
    return timeIt([&] {
        // Prepared once and reused for all rows; this one preparation counts towards the floor
        // time.
        QSqlQuery insert = db->prepare(QStringLiteral("INSERT INTO ") + TableName::scanIp()
                                       + QStringLiteral(" (id, placeId, ipSegment, ip, port) VALUES (?, ?, ?, ?, ?)"));
        db->transaction([&] {
            for (const ScanIpModel &row : rows)
                HiDBManager::run(insert, {QVariant(), *row.placeId, *row.ipSegment, *row.ip, *row.port});
        });
    });
}

// The upper bound is exclusive: 0 and 9999 give numbers from 0 to 9998. A count of 0 gives an
// empty string.
QString numberList(QRandomGenerator &rng, int count, int low, int high)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QString::number(rng.bounded(low, high)));
    return parts.join(QLatin1Char(' '));
}

// A status row shaped like a real miner's: short codes, lists of per-board numbers.
MachineLogModel statusRow(QRandomGenerator &rng, int index)
{
    MachineLogModel m;
    // Gives every text column some content first. Keys without a text member yield null and are
    // skipped. The assignments below overwrite some of these columns, so they must come after the
    // loop.
    for (const QString &key : MachineLogModel::keys()) {
        if (MachineLogModel::TextMember member = MachineLogModel::textMember(key))
            m.*member = numberList(rng, 3, 0, 9999);
    }
    // Index 5980 becomes 23 and 92, so 10.10.23.92. Both parts stay within 0 to 255 up to index
    // 65,535.
    const int c = index / 256, d = index % 256;
    m.placeId = kPlace;
    m.ip = QStringLiteral("10.10.%1.%2").arg(c).arg(d);
    m.status = QStringLiteral("S");
    // The index is written as nine hex digits padded with zeros, so index 255 ends in 0000000ff
    // and no two rows share a value.
    m.dna = QStringLiteral("0201000%1").arg(index, 9, 16, QLatin1Char('0'));
    m.ver = QStringLiteral("KT10-A3-21092301_4ec6bb0_61407fa");
    m.ghsspd = QString::number(120000.0 + rng.bounded(20000.0), 'f', 2);
    m.mw = numberList(rng, 12, 100000, 200000);
    m.ecmm = numberList(rng, 6, 0, 99);
    m.pool1Url = QStringLiteral("stratum+tcp://pool.example.org:3333");
    m.pool2Url = QStringLiteral("stratum+tcp://pool2.example.org:3333");
    m.pool3Url = QStringLiteral("stratum+tcp://pool3.example.org:3333");
    m.updateAt = 1765792800000LL + index;
    m.pool1StratumActive = 1;
    m.pool2StratumActive = 0;
    m.pool3StratumActive = 0;
    // Clears the numbers that the loop above put here; otherwise every row would count as
    // abnormal. statusRows sets the real codes afterwards.
    m.execType = QString();
    return m;
}

// The fixed seed gives the same rows in every run, which keeps page timings comparable between
// runs.
QList<MachineLogModel> statusRows(int count, int abnormal)
{
    QRandomGenerator rng(20261215);
    QList<MachineLogModel> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(statusRow(rng, i));
    // The same row can be drawn twice, the later code replacing the earlier, so `abnormal` is an
    // upper limit. Of 300 draws, 100 set "12" and 200 set "1".
    for (int i = 0; i < abnormal; ++i)
        rows[rng.bounded(count)].execType = (i % 3 == 0) ? QStringLiteral("12") : QStringLiteral("1");
    return rows;
}

// Both pages lie well inside the table: page 300 starts at row 299 x 20 = 5980 of 65,536. A page
// of another size is reported on stderr but its timing is kept.
std::vector<Timing> timePage(MachineLogDao &dao, int page, int runs)
{
    dao.getMachineLogList(page, 20); // warm the page cache once
    std::vector<Timing> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(timeIt([&] {
            const auto rows = dao.getMachineLogList(page, 20);
            if (rows.size() != 20)
                std::fprintf(stderr, "unexpected page size %lld\n", qlonglong(rows.size()));
        }));
    }
    return times;
}

// One log line of a page query, console and file: part of every page's time.
Timing logLine()
{
    // The text is put together once, outside the timing, so the loop below measures the logger and
    // not the formatting.
    const QString line = QStringLiteral("要查询的SQL: ")
                         + HiDBManager::describe(QStringLiteral("SELECT * FROM tb_machine_log WHERE placeId = ? ORDER BY "
                                                                "(execType IS NULL OR execType = ''), id LIMIT ? OFFSET ?"),
                                                 {kPlace, 20, 5980});
    // A single line is too short to time well, so the total of 200 is divided by 200.
    const int n = 200;
    const Timing all = timeIt([&] {
        for (int i = 0; i < n; ++i)
            Logger::log(line);
    });
    return {all.wallMs / n, all.cpuMs / n};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    // Comes before the first database call, since those already write log lines.
    QDir::setCurrent(root.path()); // the log file goes there too

    try {
        const QList<ScanIpModel> addresses = farmAddresses();
        std::vector<Timing> batched, single;
        // The two ways take turns within each round, so a slow spell of the disk is less likely to
        // fall on just one of them. Each call gets its own new database.
        for (int round = 0; round < 3; ++round) {
            batched.push_back(storeBatched(root.path(), addresses));
            single.push_back(storeSingleTransaction(root.path(), addresses));
        }
        // Measured once, so this figure is a single run and not a median like the two above.
        const Timing rollback = storeBatched(root.path(), addresses, true);
        const Timing store = median(batched), floor = median(single);
        const double ratio = store.wallMs / floor.wallMs;

        const int statusCount = 65536, abnormal = 300;
        // Another new database, so the status table starts empty and the address rows are not in
        // its file.
        HiDBManager *db = freshDatabase(root.path());
        MachineLogDao dao(db);
        // Must return the place the rows are saved under, or the pages would come back empty.
        dao.setPlaceIdProvider([] { return kPlace; });
        const QList<MachineLogModel> rows = statusRows(statusCount, abnormal);
        const Timing saveStatus = timeIt([&] { dao.saveBatchMachineLog(rows); });
        const std::vector<Timing> page1Runs = timePage(dao, 1, 21);
        const std::vector<Timing> page300Runs = timePage(dao, 300, 21);
        const Timing page1 = median(page1Runs), page300 = median(page300Runs);
        const Timing log = logLine();

        // Printed after the last measurement, so the logger's console lines do not fall between
        // the figures.
        std::printf("\n                                                              wall ms    cpu ms\n");
        std::printf("(a) the 65,536 scan addresses of %s, median of 3\n", qPrintable(kSegment));
        std::printf("    saveBatchScanIp, 100-row transactions (WAL, sync=NORMAL) %9.1f %9.1f\n", store.wallMs,
                    store.cpuMs);
        std::printf("    same rows, one single transaction (floor)                %9.1f %9.1f\n", floor.wallMs,
                    floor.cpuMs);
        std::printf("    ratio (wall)                                             %9.2f\n", ratio);
        std::printf("    for comparison: 100-row transactions, rollback journal   %9.1f %9.1f\n", rollback.wallMs,
                    rollback.cpuMs);
        std::printf("      with synchronous=FULL (the SQLite defaults)\n");
        std::printf("(b) getMachineLogList, 20 rows, over %d status rows (%d abnormal), median of 21\n",
                    statusCount, abnormal);
        std::printf("    page 1                                                   %9.2f %9.2f   max %.2f\n",
                    page1.wallMs, page1.cpuMs, maxWall(page1Runs));
        std::printf("    page 300 (offset 5980)                                   %9.2f %9.2f   max %.2f\n",
                    page300.wallMs, page300.cpuMs, maxWall(page300Runs));
        std::printf("    of which its one log line (console + file)               %9.3f %9.3f\n", log.wallMs, log.cpuMs);
        std::printf("    (saving those %d rows, saveBatchMachineLog             %9.1f %9.1f)\n", statusCount,
                    saveStatus.wallMs, saveStatus.cpuMs);
        std::printf("RESULT store_ms=%.0f floor_ms=%.0f ratio=%.2f page1_ms=%.2f page300_ms=%.2f\n", store.wallMs,
                    floor.wallMs, ratio, page1.wallMs, page300.wallMs);
    } catch (const HiError &e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
        return 1;
    }
    // Closes the database files while the temporary directory still exists; it is removed when
    // main returns.
    HiDBManager::closeAll();
    return 0;
}
