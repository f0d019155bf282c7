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
#include <functional>
#include <vector>

namespace {

const QString kPlace = QStringLiteral("0f3c9a4e2b7d4c1e9a6b5d8e7f2a1c3b");
const QString kSegment = QStringLiteral("10.10.0-255.0-255");
int g_dbCounter = 0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A fresh database file in its own directory.
HiDBManager *freshDatabase(const QString &root)
{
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

double storeBatched(const QString &root, const QList<ScanIpModel> &rows, bool rollbackJournal = false)
{
    HiDBManager *db = freshDatabase(root);
    ScanIpDao dao(db);
    if (rollbackJournal)
        db->execScript(QStringLiteral("PRAGMA journal_mode=DELETE;PRAGMA synchronous=FULL;"));
    return timeMs([&] { dao.saveBatchScanIp(rows); });
}

// The same inserts, all in one transaction: what SQLite needs at least on this disk.
double storeSingleTransaction(const QString &root, const QList<ScanIpModel> &rows)
{
    HiDBManager *db = freshDatabase(root);
    ScanIpDao dao(db);
    return timeMs([&] {
        QSqlQuery insert = db->prepare(QStringLiteral("INSERT INTO ") + TableName::scanIp()
                                       + QStringLiteral(" (id, placeId, ipSegment, ip, port) VALUES (?, ?, ?, ?, ?)"));
        db->transaction([&] {
            for (const ScanIpModel &row : rows)
                HiDBManager::run(insert, {QVariant(), *row.placeId, *row.ipSegment, *row.ip, *row.port});
        });
    });
}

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
    for (const QString &key : MachineLogModel::keys()) {
        if (MachineLogModel::TextMember member = MachineLogModel::textMember(key))
            m.*member = numberList(rng, 3, 0, 9999);
    }
    const int c = index / 256, d = index % 256;
    m.placeId = kPlace;
    m.ip = QStringLiteral("10.10.%1.%2").arg(c).arg(d);
    m.status = QStringLiteral("S");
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
    m.execType = QString();
    return m;
}

QList<MachineLogModel> statusRows(int count, int abnormal)
{
    QRandomGenerator rng(20261215);
    QList<MachineLogModel> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(statusRow(rng, i));
    for (int i = 0; i < abnormal; ++i)
        rows[rng.bounded(count)].execType = (i % 3 == 0) ? QStringLiteral("12") : QStringLiteral("1");
    return rows;
}

struct PageTimes {
    double medianMs;
    double maxMs;
};

PageTimes timePage(MachineLogDao &dao, int page, int runs)
{
    dao.getMachineLogList(page, 20); // warm the page cache once
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(timeMs([&] {
            const auto rows = dao.getMachineLogList(page, 20);
            if (rows.size() != 20)
                std::fprintf(stderr, "unexpected page size %lld\n", qlonglong(rows.size()));
        }));
    }
    return {median(times), *std::max_element(times.begin(), times.end())};
}

double logLineUs()
{
    const QString line = QStringLiteral("要查询的SQL: ")
                         + HiDBManager::describe(QStringLiteral("SELECT * FROM tb_machine_log WHERE placeId = ? ORDER BY "
                                                                "(execType IS NULL OR execType = ''), id LIMIT ? OFFSET ?"),
                                                 {kPlace, 20, 5980});
    const int n = 200;
    return timeMs([&] {
               for (int i = 0; i < n; ++i)
                   Logger::log(line);
           })
           * 1000.0 / n;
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
    QDir::setCurrent(root.path()); // the log file goes there too

    try {
        const QList<ScanIpModel> addresses = farmAddresses();
        std::vector<double> batched, single;
        for (int round = 0; round < 3; ++round) {
            batched.push_back(storeBatched(root.path(), addresses));
            single.push_back(storeSingleTransaction(root.path(), addresses));
        }
        const double rollbackMs = storeBatched(root.path(), addresses, true);
        const double storeMs = median(batched), floorMs = median(single);
        const double ratio = storeMs / floorMs;

        const int statusCount = 65536, abnormal = 300;
        HiDBManager *db = freshDatabase(root.path());
        MachineLogDao dao(db);
        dao.setPlaceIdProvider([] { return kPlace; });
        const QList<MachineLogModel> rows = statusRows(statusCount, abnormal);
        const double saveStatusMs = timeMs([&] { dao.saveBatchMachineLog(rows); });
        const PageTimes page1 = timePage(dao, 1, 21);
        const PageTimes page300 = timePage(dao, 300, 21);
        const double logUs = logLineUs();

        std::printf("\n(a) 65,536 scan addresses of %s                  median of 3\n", qPrintable(kSegment));
        std::printf("    saveBatchScanIp, 100-row transactions (WAL, synchronous=NORMAL)  %8.1f ms\n", storeMs);
        std::printf("    same rows, one single transaction (floor)                       %8.1f ms\n", floorMs);
        std::printf("    ratio                                                            %8.2f\n", ratio);
        std::printf("    for comparison: 100-row transactions, rollback journal + FULL   %8.1f ms\n", rollbackMs);
        std::printf("(b) getMachineLogList over %d status rows, %d abnormal    median (max) of 21\n", statusCount,
                    abnormal);
        std::printf("    page 1   (20 rows)                                      %8.2f ms (%.2f)\n", page1.medianMs,
                    page1.maxMs);
        std::printf("    page 300 (20 rows, offset 5980)                         %8.2f ms (%.2f)\n", page300.medianMs,
                    page300.maxMs);
        std::printf("    of which one log line (console + file)                  %8.3f ms\n", logUs / 1000.0);
        std::printf("    saving the %d status rows (saveBatchMachineLog)       %8.1f ms\n", statusCount, saveStatusMs);
        std::printf("RESULT store_ms=%.0f floor_ms=%.0f ratio=%.2f page1_ms=%.2f page300_ms=%.2f\n", storeMs, floorMs,
                    ratio, page1.medianMs, page300.medianMs);
    } catch (const HiError &e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
        return 1;
    }
    HiDBManager::closeAll();
    return 0;
}
