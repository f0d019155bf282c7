// A whole scan of a simulated farm, measured as the operator would feel it: how long it
// takes against the best the shards allow, how long the UI thread's event loop ever stood
// still, and how much memory the run took.
//
//   tallow-bench-scan                      1,000 miners (estats 20 ms, others 5 ms) interleaved
//                                          with 1,000 addresses without a listener, 30 threads
//   tallow-bench-scan --scenario slash22   1,024 addresses: 441 miners (estats 150 ms, others
//                                          30 ms) and 583 addresses that never answer a
//                                          connection, 30 threads
//
// The farm runs in-process on its own threads, on loopback addresses 127.43.x.y / 127.44.x.y.
// The database, settings and log file live in a temporary directory.

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/abnormal_classifier.h"
#include "engine/scan_engine.h"
#include "engine/scan_entry_parser.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_utils.h"
#include "utils/tcp_utils.h"

#include "miner_farm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "ui_thread_pulse.h"

#include <cstdio>
#include <ctime>

#include <memory>
#include <sys/resource.h>

namespace {

enum class Kind { Miner, Empty, Blackhole };

struct Scenario {
    QString name;
    QList<Kind> layout; // one per address, in scan order
    QString firstAddress;
    int estatsMs = 0;
    int otherMs = 0;
    int threads = 30;
    double targetRatio = 0;  // 0: no ratio target
    qint64 targetWallMs = 0; // 0: no wall target
};

Scenario defaultScenario()
{
    Scenario s{QStringLiteral("default"), {}, QStringLiteral("127.43.0.1"), 20, 5, 30, 1.3, 0};
    for (int i = 0; i < 2000; ++i)
        s.layout.append(i % 2 == 0 ? Kind::Miner : Kind::Empty);
    return s;
}

Scenario slash22Scenario()
{
    Scenario s{QStringLiteral("slash22"), {}, QStringLiteral("127.44.0.1"), 150, 30, 30, 0, 11700};
    // 441 miners spread evenly over the 1,024 addresses, the rest never answering.
    for (int i = 0; i < 1024; ++i)
        s.layout.append((i + 1) * 441 / 1024 > i * 441 / 1024 ? Kind::Miner : Kind::Blackhole);
    return s;
}

QString addressAt(const QString &first, int offset)
{
    const QStringList parts = first.split(QLatin1Char('.'));
    const quint32 base =
        (parts[0].toUInt() << 24) | (parts[1].toUInt() << 16) | (parts[2].toUInt() << 8) | parts[3].toUInt();
    const quint32 a = base + quint32(offset);
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xff).arg((a >> 8) & 0xff).arg(a & 0xff);
}

qint64 processCpuUs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The slowest shard's sum of what its addresses cost at best: a miner its four simulated
// reply delays, an empty address nothing (refused at once), a blackhole the connect limit.
qint64 idealMs(const Scenario &s, const QList<QList<int>> &shards)
{
    qint64 worst = 0;
    for (const QList<int> &shard : shards) {
        qint64 sum = 0;
        for (int index : shard) {
            switch (s.layout.at(index)) {
            case Kind::Miner:
                sum += s.estatsMs + 3 * s.otherMs;
                break;
            case Kind::Blackhole:
                sum += TcpUtils::connectTimeoutMs;
                break;
            case Kind::Empty:
                break;
            }
        }
        worst = qMax(worst, sum);
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("scenario"), QStringLiteral("default or slash22"), QStringLiteral("name"),
                      QStringLiteral("default")});
    parser.addOption(
        {QStringLiteral("threads"), QStringLiteral("scan thread count (default 30)"), QStringLiteral("n")});
    parser.addOption({QStringLiteral("sim-threads"),
                      QStringLiteral("network threads of the simulated farm (default 2)"), QStringLiteral("n"),
                      QStringLiteral("2")});
    parser.process(app);
    const QString name = parser.value(QStringLiteral("scenario"));
    if (name != QLatin1String("default") && name != QLatin1String("slash22")) {
        std::fprintf(stderr, "unknown scenario %s\n", qPrintable(name));
        return 2;
    }
    Scenario scenario = name == QLatin1String("slash22") ? slash22Scenario() : defaultScenario();
    if (parser.isSet(QStringLiteral("threads")))
        scenario.threads = parser.value(QStringLiteral("threads")).toInt();

    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // the log file
    HiCache::setStorageDirectory(dir.path());
    HiDBManager::setStorageDirectory(dir.path());
    const int fileLimit = MinerFarm::raiseOpenFileLimit();

    FarmOptions options;
    options.estatsDelayMs = scenario.estatsMs;
    options.otherDelayMs = scenario.otherMs;
    options.threads = parser.value(QStringLiteral("sim-threads")).toInt();
    MinerFarm farm(options);
    int miners = 0;
    for (int i = 0; i < scenario.layout.size(); ++i) {
        const QString address = addressAt(scenario.firstAddress, i);
        if (scenario.layout.at(i) == Kind::Miner) {
            farm.addMiners(address);
            ++miners;
        } else if (scenario.layout.at(i) == Kind::Blackhole) {
            farm.addBlackholes(address);
        }
    }
    farm.start();

    HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
    ScanIpDao scanIpDao(db);
    MachineLogDao logDao(db);
    PlaceService places(&scanIpDao);
    places.init();
    logDao.setPlaceIdProvider([&places] { return places.currentPlaceId(); });
    places.changeAutoScanThreadCount(scenario.threads);
    const QString segment = QStringLiteral("bench");
    places.addNetworkSegment(*places.currentPlace(), segment, QString());
    QList<ScanIpModel> rows;
    for (int i = 0; i < scenario.layout.size(); ++i)
        rows.append(ScanIpModel{
            std::nullopt, places.currentPlaceId(), segment, addressAt(scenario.firstAddress, i), 4028, {}, {}, {}});
    scanIpDao.saveBatchScanIp(rows);

    QList<int> indexes;
    for (int i = 0; i < scenario.layout.size(); ++i)
        indexes.append(i);
    const QList<QList<int>> shards =
        HiUtils::splitList(indexes, int(qMin<qsizetype>(indexes.size(), PlaceService::threadCount())));
    const qint64 ideal = idealMs(scenario, shards);

    ScanEngine engine(&places, &logDao, &scanIpDao);
    QObject::connect(&engine, &ScanEngine::reloadFirstPage, &engine, [&logDao] { logDao.getMachineLogList(1, 15); });
    int messages = 0;
    QObject::connect(&engine, &ScanEngine::refresh, &engine, [&](const QStringList &ids) {
        if (ids.contains(QStringLiteral("scan_progress_indicator")) && engine.scanDone() > 0)
            ++messages;
    });

    // The UI thread's pulse: a 5 ms timer whose late ticks are the stalls.
    UiThreadPulse pulse;
    const double rssBefore = rssMb();
    double rssPeak = rssBefore;
    int ticks = 0;
    pulse.setOnTick([&] {
        if (++ticks % 20 == 0)
            rssPeak = qMax(rssPeak, rssMb());
    });
    QObject::connect(&engine, &ScanEngine::scanFinished, &app, &QCoreApplication::quit);

    QElapsedTimer wall;
    double reScanMs = 0;
    double reScanCpuMs = 0;
    qint64 processCpu0 = 0;
    const QString loadBefore = loadAverage();
    QTimer::singleShot(0, &app, [&] {
        pulse.start();
        wall.start();
        const qint64 cpu0 = threadCpuUs();
        processCpu0 = processCpuUs();
        if (!engine.reScan())
            app.exit(1);
        reScanMs = wall.nsecsElapsed() / 1e6;
        reScanCpuMs = (threadCpuUs() - cpu0) / 1000.0;
    });
    const int rc = app.exec();
    const qint64 wallMs = wall.elapsed();
    const double processCpuMs = (processCpuUs() - processCpu0) / 1000.0;
    pulse.stop();
    rssPeak = qMax(rssPeak, rssMb());
    if (rc != 0) {
        std::fprintf(stderr, "the scan did not start\n");
        return 1;
    }

    const int stored = logDao.selectCount();
    const int runMessages = messages;

    // One full results message: 100 answering miners (replies fetched again, without delays).
    farm.setDelays(0, 0);
    QStringList entries;
    for (int i = 0; i < scenario.layout.size() && entries.size() < ScanEngine::kBatchSize; ++i) {
        if (scenario.layout.at(i) != Kind::Miner)
            continue;
        ScanIpModel row;
        row.ip = addressAt(scenario.firstAddress, i);
        row.port = 4028;
        entries.append(ScanEngine::_pingAddress(row).value_or(QString()));
    }
    // Parsing runs on the engine's parse thread during a scan; saving and reloading on the UI thread.
    ScanEntryParser entryParser(places.currentPlaceId(), AbnormalClassifier());
    QList<MachineLogModel> parsed;
    qint64 parseUs = 0;
    qint64 saveWallUs = 0;
    qint64 saveCpuUs = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        parsed.clear();
        for (const QString &entry : entries)
            parsed.append(entryParser.parse(entry).value_or(MachineLogModel()));
        parseUs = qMax(parseUs, t.nsecsElapsed() / 1000);
        const qint64 cpu0 = threadCpuUs();
        t.start();
        logDao.saveBatchMachineLog(parsed);
        logDao.getMachineLogList(1, 15);
        saveWallUs = qMax(saveWallUs, t.nsecsElapsed() / 1000);
        saveCpuUs = qMax(saveCpuUs, threadCpuUs() - cpu0);
    }

    const double ratio = ideal > 0 ? double(wallMs) / double(ideal) : 0;
    const UiThreadPulse::Gap maxGap = pulse.longest();
    const qint64 stall = pulse.stallMs(maxGap);
    const double growth = rssPeak - rssBefore;
    std::printf("scenario %s: %lld addresses, %d miners, %d threads, %lld shards, open-file limit %d\n",
                qPrintable(scenario.name), qlonglong(scenario.layout.size()), miners, scenario.threads,
                qlonglong(shards.size()), fileLimit);
    std::printf("rows stored %d (expected %d), results messages %d\n", stored, miners, runMessages);
    std::printf("wall %lld ms, ideal %lld ms (slowest shard), ratio %.3f\n", qlonglong(wallMs), qlonglong(ideal),
                ratio);
    std::printf("longest event-loop stall %lld ms (largest gap between %d ms ticks: %lld ms, ending %lld ms into the "
                "scan, of which the UI thread ran %.1f ms; the most it ran in any gap: %.1f ms)\n",
                qlonglong(stall), pulse.intervalMs(), qlonglong(maxGap.ms), qlonglong(maxGap.endMs),
                maxGap.cpuUs / 1000.0, pulse.maxCpuInGapUs() / 1000.0);
    std::printf("CPU used by the whole process during the scan (workers, simulated farm, UI): %.0f ms = %.2f cores; "
                "machine load average before: %s\n",
                processCpuMs, processCpuMs / double(qMax<qint64>(1, wallMs)), qPrintable(loadBefore));
    std::printf("reScan() until the workers run (UI thread): %.1f ms wall, %.1f ms CPU\n", reScanMs, reScanCpuMs);
    std::printf("one results message of %lld answering miners (worst of 5): parsing %.1f ms (parse thread); one "
                "transaction + page reload %.1f ms wall, %.1f ms CPU (UI thread)\n",
                qlonglong(entries.size()), parseUs / 1000.0, saveWallUs / 1000.0, saveCpuUs / 1000.0);
    std::printf("RSS before %.1f MB, peak %.1f MB, growth %.1f MB\n", rssBefore, rssPeak, growth);
    if (scenario.targetRatio > 0)
        std::printf("target ratio < %.2f: %s\n", scenario.targetRatio, ratio < scenario.targetRatio ? "met" : "MISSED");
    if (scenario.targetWallMs > 0)
        std::printf("target wall < %lld ms: %s\n", qlonglong(scenario.targetWallMs),
                    wallMs < scenario.targetWallMs ? "met" : "MISSED");
    std::printf("target stall < 30 ms: %s; target growth < 50 MB: %s\n", stall < 30 ? "met" : "MISSED",
                growth < 50 ? "met" : "MISSED");
    std::printf("RESULT wall_ms=%lld ideal_ms=%lld ratio=%.3f max_stall_ms=%lld mem_growth_mb=%.1f\n",
                qlonglong(wallMs), qlonglong(ideal), ratio, qlonglong(stall), growth);
    HiDBManager::closeAll();
    return stored == miners ? 0 : 1;
}
