// A whole scan of a simulated farm, measured as the operator would feel it: how long it
// takes against the best the shards allow, how long the UI thread's event loop ever stood
// still, and how much memory the run took.
//
//   tallow-bench-scan                      1,000 miners (estats 20 ms, others 5 ms) interleaved
//                                          with 1,000 addresses without a listener, 30 threads
//   tallow-bench-scan --scenario slash22   1,024 addresses: 441 miners (estats 150 ms, others
//                                          30 ms) and 583 addresses that never answer a
//                                          connection, 30 threads
//   --scenario slash16-lan                 198.18.0.0/16 on a real LAN (two network namespaces
//                                          and a veth pair, LanLab): 2,000 miners spread over
//                                          65,536 addresses, the rest unanswered ARP; the miners
//                                          answered a previous scan; root only
//   --scenario slash16-routed              the same /16 in one namespace where nftables drops
//                                          the SYNs to every address but the miners' (RoutedLab);
//                                          root only
//
// The loopback farms run in-process on their own threads on 127.43.x.y / 127.44.x.y. The
// database, settings and log file live in a temporary directory.

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/abnormal_classifier.h"
#include "engine/scan_engine.h"
#include "engine/scan_entry_parser.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_utils.h"
#include "utils/tcp_utils.h"

#include "miner_farm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "scan_bench_breakdown.h"
#include "scan_bench_lab.h"
#include "scan_bench_scenarios.h"
#include "scan_bench_support.h"
#include "ui_thread_pulse.h"

#include <cstdio>

namespace {

// The slowest shard's sum of what its addresses cost at best: a miner its four simulated
// reply delays, an empty address nothing (refused at once), a blackhole the connect limit.
qint64 idealMs(const Scenario &s, const QList<QList<int>> &shards)
{
    // The shards run side by side, so a scan can't end before its dearest shard: the sums are
    // compared, not added. With replies of 20 ms and 5 ms a miner costs 20 + 3 x 5 = 35 ms, and a
    // shard holding 34 miners and 33 refused addresses costs 34 x 35 = 1190 ms. The result is 0
    // when the layout has neither miners nor blackholes, which main() checks before dividing by
    // it.
    qint64 worst = 0;
    for (const QList<int> &shard : shards) {
        qint64 sum = 0;
        for (int index : shard) {
            if (s.layout.at(index) == AddressKind::Miner)
                sum += s.estatsMs + 3 * s.otherMs;
            else if (s.layout.at(index) == AddressKind::Blackhole)
                sum += TcpUtils::connectTimeoutMs;
        }
        worst = qMax(worst, sum);
    }
    return worst;
}

// Builds the rows of both the previous scan and the measured one, so the two differ in their
// addresses and not in port, place or segment.
ScanIpModel scanRow(const QString &ip, const QString &placeId, const QString &segment)
{
    return ScanIpModel{std::nullopt, placeId, segment, ip, 4028, {}, {}, {}};
}

// Filled by measureScan() and read by printRun() and the target and RESULT lines in main(). Fields
// ending in Ms are milliseconds, those ending in Us microseconds, and the two rss figures are
// megabytes.
struct ScanFigures {
    bool started = false;
    qint64 wallMs = 0;
    // Stays -1 when no row was ever stored; main() therefore tests for >= 0 before holding it
    // against the 2000 ms target, which -1 would otherwise meet.
    qint64 firstRowsMs = -1; // until the first status rows were stored
    int messages = 0;        // results messages handled
    int found = 0;           // rows stored
    double reScanMs = 0;
    double reScanCpuMs = 0;
    double processCpuMs = 0;
    double rssBefore = 0;
    double rssPeak = 0;
    qint64 stallMs = 0;
    UiThreadPulse::Gap maxGap;
    int pulseMs = 0;
    qint64 maxCpuInGapUs = 0;
};

// One scan run from reScan() to scanFinished, with the UI thread's pulse beating throughout.
ScanFigures measureScan(QCoreApplication &app, ScanEngine &engine, MachineLogDao &logDao)
{
    // The lambdas below write into this object and into locals of this function by reference, so
    // they must not fire after it returns.
    ScanFigures f;
    // Receiver of the connections made here. Its destruction on return disconnects them, which
    // matters because main() may call this function twice on the same engine: without it the first
    // call's lambdas would run during the second scan on dead locals.
    QObject context;
    QElapsedTimer wall;
    // What the home page does after every saved message: reload page 1.
    QObject::connect(&engine, &ScanEngine::rowsStored, &context, [&] {
        // Runs on the UI thread inside the measured time, so the cost of the page reload counts
        // towards the stalls.
        logDao.getMachineLogList(1, 15);
        // The order of the tests matters: once the first rows have been seen, the count query is
        // no longer run for later messages, and the timer is not read before it has been started.
        if (f.firstRowsMs < 0 && wall.isValid() && logDao.selectCount() > 0)
            f.firstRowsMs = wall.elapsed();
    });
    // Progress signalled while nothing is done yet is not a results message and is left out of the
    // count.
    QObject::connect(&engine, &ScanEngine::progressChanged, &context, [&] {
        if (engine.scanDone() > 0)
            ++f.messages;
    });
    // Ends app.exec() below with code 0, which is how the caller learns that the scan ran to its
    // end; a refused start ends it with 1.
    QObject::connect(&engine, &ScanEngine::scanFinished, &context, [&app] { app.exit(0); });

    // The UI thread's pulse: a 5 ms timer whose late ticks are the stalls.
    UiThreadPulse pulse;
    // Taken before the pulse and the scan begin, so the growth printed later covers the start of
    // the scan as well.
    f.rssBefore = rssMb();
    f.rssPeak = f.rssBefore;
    int ticks = 0;
    pulse.setOnTick([&] {
        // Memory is read on one tick in 20, roughly each 100 ms at 5 ms a tick, to keep the probe
        // itself from loading the UI thread. A peak between two readings can be missed.
        if (++ticks % 20 == 0)
            f.rssPeak = qMax(f.rssPeak, rssMb());
    });
    // Lives outside the lambda because the closing subtraction needs it after the event loop has
    // ended.
    qint64 processCpu0 = 0;
    // The scan is started from inside the running event loop: app.exit() called before exec()
    // would have no effect, so a refused or very quick scan would leave the loop running for good.
    // The pulse starts first, so that time reScan() blocks the thread shows up as a gap between
    // ticks.
    QTimer::singleShot(0, &context, [&] {
        pulse.start();
        wall.start();
        // CPU time is taken beside the wall time so that the two can be told apart: a wall figure
        // far above the CPU figure means that reScan() waited rather than worked.
        const qint64 cpu0 = threadCpuUs();
        processCpu0 = processCpuUs();
        if (!engine.reScan())
            app.exit(1);
        f.reScanMs = wall.nsecsElapsed() / 1e6;
        f.reScanCpuMs = (threadCpuUs() - cpu0) / 1000.0;
    });
    f.started = app.exec() == 0;
    f.wallMs = wall.elapsed();
    f.processCpuMs = (processCpuUs() - processCpu0) / 1000.0;
    pulse.stop();
    // One last reading, since the run may have ended up to 19 ticks after the previous one, or
    // before the first.
    f.rssPeak = qMax(f.rssPeak, rssMb());
    f.found = logDao.selectCount();
    f.maxGap = pulse.longest();
    f.stallMs = pulse.stallMs(f.maxGap);
    f.pulseMs = pulse.intervalMs();
    f.maxCpuInGapUs = pulse.maxCpuInGapUs();
    return f;
}

// One full results message of answering miners (replies fetched again, without delays): its
// parsing (the parse thread's part of a run) and its transaction plus page reload (the UI
// thread's part).
void reportOneMessage(const Scenario &scenario, MinerFarm &farm, PlaceService &places, MachineLogDao &logDao)
{
    // The farm keeps these zero delays afterwards, so this function has to run after the scan
    // whose timing depends on them.
    farm.setDelays(0, 0);
    QStringList entries;
    // Stops at one full batch or at the end of the layout, whichever comes first. A farm with
    // fewer miners than kBatchSize gives a smaller message, which is why the printed line states
    // the real number of entries.
    for (int i = 0; i < scenario.layout.size() && entries.size() < ScanEngine::kBatchSize; ++i) {
        if (scenario.layout.at(i) != AddressKind::Miner)
            continue;
        ScanIpModel row;
        row.ip = addressAt(scenario.firstAddress, i);
        row.port = 4028;
        // Fetches the reply through the engine's own per-address function, here on the calling
        // thread. An address that gives nothing still adds an empty entry, so the count stays that
        // of the miners asked.
        entries.append(ScanEngine::_pingAddress(row).value_or(QString()));
    }
    ScanEntryParser entryParser(places.currentPlaceId(), AbnormalClassifier());
    QList<MachineLogModel> parsed;
    qint64 parseUs = 0;
    qint64 saveWallUs = 0;
    qint64 saveCpuUs = 0;
    // Each figure keeps its own worst round, so the parse, wall and CPU maxima may come from
    // different rounds and need not add up. An entry that does not parse becomes a default row,
    // which keeps the batch the same size in each round.
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        parsed.clear();
        for (const QString &entry : entries)
            parsed.append(entryParser.parse(entry).value_or(MachineLogModel()));
        parseUs = qMax(parseUs, t.nsecsElapsed() / 1000);
        const qint64 cpu0 = threadCpuUs();
        // Restarts the timer, so that the save and reload are measured without the parsing before
        // them.
        t.start();
        logDao.saveBatchMachineLog(parsed);
        logDao.getMachineLogList(1, 15);
        saveWallUs = qMax(saveWallUs, t.nsecsElapsed() / 1000);
        saveCpuUs = qMax(saveCpuUs, threadCpuUs() - cpu0);
    }
    std::printf("one results message of %lld answering miners (worst of 5): parsing %.1f ms (parse thread); one "
                "transaction + page reload %.1f ms wall, %.1f ms CPU (UI thread)\n",
                qlonglong(entries.size()), parseUs / 1000.0, saveWallUs / 1000.0, saveCpuUs / 1000.0);
}

void printRun(const ScanFigures &f, const QString &loadBefore)
{
    std::printf("longest event-loop stall %lld ms (largest gap between %d ms ticks: %lld ms, ending %lld ms into the "
                "scan, of which the UI thread ran %.1f ms; the most it ran in any gap: %.1f ms)\n",
                qlonglong(f.stallMs), f.pulseMs, qlonglong(f.maxGap.ms), qlonglong(f.maxGap.endMs),
                f.maxGap.cpuUs / 1000.0, f.maxCpuInGapUs / 1000.0);
    // Cores are CPU time over wall time: 6000 ms of CPU in a 2000 ms scan is 3.00 cores. The
    // divisor is at least 1 so that a scan of 0 ms does not divide by zero.
    std::printf("CPU used by the whole process during the scan (workers, simulated farm, UI): %.0f ms = %.2f cores; "
                "machine load average before: %s\n",
                f.processCpuMs, f.processCpuMs / double(qMax<qint64>(1, f.wallMs)), qPrintable(loadBefore));
    std::printf("reScan() until the workers run (UI thread): %.1f ms wall, %.1f ms CPU; first rows stored after "
                "%lld ms\n",
                f.reScanMs, f.reScanCpuMs, qlonglong(f.firstRowsMs));
    std::printf("RSS before %.1f MB, peak %.1f MB, growth %.1f MB\n", f.rssBefore, f.rssPeak, f.rssPeak - f.rssBefore);
}

// Wording for the report alone: a missed target does not change the exit code, which depends on
// the number of rows found.
const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

// Sets up in an order that later steps rely on: the lab, the storage directories, the simulated
// farm, the scanner's side of the network, then the database, place and engine. It then stores the
// addresses, measures the scan and prints the figures for its kind of scenario.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("scenario"), QStringLiteral("default, slash22, slash16-lan or slash16-routed"),
                      QStringLiteral("name"), QStringLiteral("default")});
    // Has no default value, so that the scenario's own thread count stands unless the option is
    // given.
    parser.addOption(
        {QStringLiteral("threads"), QStringLiteral("scan thread count (default 30)"), QStringLiteral("n")});
    parser.addOption({QStringLiteral("sim-threads"),
                      QStringLiteral("network threads of the simulated farm (default 2)"), QStringLiteral("n"),
                      QStringLiteral("2")});
    parser.addOption({QStringLiteral("addresses"),
                      QStringLiteral("slash16 scenarios: only the first n addresses, miners in proportion (a quick "
                                     "try; the figures are for 65536)"),
                      QStringLiteral("n"), QStringLiteral("65536")});
    parser.addOption({QStringLiteral("lan-pace"),
                      QStringLiteral("slash16-lan: set the operator's pace override (new addresses per second) "
                                     "instead of letting the scan read the kernel's limits"),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("no-sweep"),
                      QStringLiteral("scan without the liveness sweep (every worker asks every address itself)")});
    parser.process(app);
    const QString name = parser.value(QStringLiteral("scenario"));
    Scenario scenario;
    if (name == QLatin1String("default"))
        scenario = defaultScenario();
    else if (name == QLatin1String("slash22"))
        scenario = slash22Scenario();
    else if (name == QLatin1String("slash16-lan") || name == QLatin1String("slash16-routed"))
        scenario = slash16Scenario(name.endsWith(QLatin1String("lan")) ? BenchLab::Kind::Lan : BenchLab::Kind::Routed,
                                   parser.value(QStringLiteral("addresses")).toInt());
    else {
        std::fprintf(stderr, "unknown scenario %s\n", qPrintable(name));
        // Code 2 means that the scenario is unknown or can't be run on this machine; code 1 is a
        // setup that failed, a scan that did not start or a wrong number of rows.
        return 2;
    }
    if (parser.isSet(QStringLiteral("threads")))
        scenario.threads = parser.value(QStringLiteral("threads")).toInt();

    // Read where the machine's own settings show (a lab namespace hides the table's size).
    const NeighbourSettings neighbours = NeighbourSettings::host();
    // Its count is read before and after a scan and the difference is printed, so overflows from
    // earlier activity are not charged to the scan.
    const NeighbourOverflows overflows;
    QStringList miners;
    for (int i = 0; i < scenario.layout.size(); ++i) {
        if (scenario.layout.at(i) == AddressKind::Miner)
            miners.append(addressAt(scenario.firstAddress, i));
    }
    // Declared before the farm and the engine: the namespaces go last.
    BenchLab lab(scenario.lab);
    QString error;
    if (!lab.available(&error)) {
        std::fprintf(stderr, "scenario %s needs its network lab: %s\n", qPrintable(scenario.name), qPrintable(error));
        return 2;
    }
    if (!lab.setUp(miners, &error) || !lab.enterFarm(&error)) {
        std::fprintf(stderr, "cannot set up the network lab: %s\n", qPrintable(error));
        return 1;
    }

    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // the log file
    // Both directories are set before the first use of the settings and the database below, which
    // keeps the run away from the user's own data.
    HiCache::setStorageDirectory(dir.path());
    HiDBManager::setStorageDirectory(dir.path());
    const int fileLimit = MinerFarm::raiseOpenFileLimit();

    FarmOptions options;
    options.estatsDelayMs = scenario.estatsMs;
    options.otherDelayMs = scenario.otherMs;
    options.threads = parser.value(QStringLiteral("sim-threads")).toInt();
    MinerFarm farm(options);
    // Addresses that are neither miner nor blackhole get nothing in the farm.
    for (int i = 0; i < scenario.layout.size(); ++i) {
        if (scenario.layout.at(i) == AddressKind::Miner)
            farm.addMiners(addressAt(scenario.firstAddress, i));
        else if (scenario.layout.at(i) == AddressKind::Blackhole)
            farm.addBlackholes(addressAt(scenario.firstAddress, i));
    }
    // Must stand between enterFarm() and enterScanner(). On Linux a thread's network namespace is
    // inherited by the threads it creates, and a socket stays in the namespace it was opened in,
    // so the farm keeps its side while this thread moves on to the scanner's.
    farm.start();
    if (!lab.enterScanner(&error)) {
        std::fprintf(stderr, "cannot enter the scanner's namespace: %s\n", qPrintable(error));
        return 1;
    }

    if (parser.isSet(QStringLiteral("lan-pace")))
        HiCache::getInstance()->setString(QString(HiCache::scanLanPaceKey), parser.value(QStringLiteral("lan-pace")));
    HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
    ScanIpDao scanIpDao(db);
    MachineLogDao logDao(db);
    PlaceService places(&scanIpDao);
    places.init();
    // The place is looked up at each call through a reference, so logDao must not be used once
    // places is gone.
    logDao.setPlaceIdProvider([&places] { return places.currentPlaceId(); });
    // Has to come before the shards are computed below, because their number is read back from the
    // scan settings.
    places.scanSettings()->changeAutoScanThreadCount(scenario.threads);
    const QString segment = scenario.segment.isEmpty() ? QStringLiteral("bench") : scenario.segment;
    places.addNetworkSegment(*places.currentPlace(), segment, QString());
    QList<ScanIpModel> rows;
    for (int i = 0; i < scenario.layout.size(); ++i)
        rows.append(scanRow(addressAt(scenario.firstAddress, i), places.currentPlaceId(), segment));

    // Positions in the layout are split rather than addresses, so that idealMs() can look up the
    // kind of each one.
    QList<int> indexes;
    for (int i = 0; i < scenario.layout.size(); ++i)
        indexes.append(i);
    // There are never more shards asked for than addresses: 2000 addresses with 30 threads ask for
    // 30, while 10 addresses ask for 10.
    const QList<QList<int>> shards =
        HiUtils::splitList(indexes, int(qMin<qsizetype>(indexes.size(), ScanSettings::threadCount())));
    const qint64 ideal = idealMs(scenario, shards);
    // Read before the engine starts, so that it tells of the machine's other load and not of the
    // scan.
    const QString loadBefore = loadAverage();
    ScanEngine engine(&places, &logDao, &scanIpDao);
    engine.setSweepEnabled(!parser.isSet(QStringLiteral("no-sweep")));

    if (scenario.previousScan) {
        // The scan before: the same place and segment holding only the miners' addresses, so
        // its status rows are exactly those a whole scan that found every miner leaves.
        QList<ScanIpModel> minerRows;
        for (const QString &miner : std::as_const(miners))
            minerRows.append(scanRow(miner, places.currentPlaceId(), segment));
        scanIpDao.saveBatchScanIp(minerRows);
        const qint64 fulls0 = overflows.count();
        const ScanFigures before = measureScan(app, engine, logDao);
        std::printf("previous scan (the miners' addresses only): %d rows stored in %lld ms; neighbour table "
                    "overflows %lld\n",
                    before.found, qlonglong(before.wallMs), qlonglong(overflows.count() - fulls0));
        // The full list saved next contains the miners' addresses too, so the short list is
        // removed first. The status rows are left alone: they are what the measured scan finds as
        // its past.
        scanIpDao.delScanIp(places.currentPlaceId(), segment);
    }
    scanIpDao.saveBatchScanIp(rows);
    const qint64 fulls0 = overflows.count();
    const ScanFigures run = measureScan(app, engine, logDao);
    const qint64 tableFulls = overflows.count() - fulls0;
    if (!run.started) {
        std::fprintf(stderr, "the scan did not start\n");
        return 1;
    }

    const int addresses = int(scenario.layout.size());
    const int minerCount = scenario.minerCount();
    std::printf("scenario %s: %d addresses, %d miners, %d threads, %lld shards, open-file limit %d\n",
                qPrintable(scenario.name), addresses, minerCount, scenario.threads, qlonglong(shards.size()),
                fileLimit);
    std::printf("rows stored %d (expected %d), results messages %d; neighbour table overflows during the scan "
                "%lld\n",
                run.found, minerCount, run.messages, qlonglong(tableFulls));
    printRun(run, loadBefore);
    const double growth = run.rssPeak - run.rssBefore;
    if (!scenario.isSlash16()) {
        // A ratio of 1 means the scan took just as long as its slowest shard: 1300 ms against an
        // ideal of 1190 ms gives 1.092. An ideal of 0 reports 0.
        const double ratio = ideal > 0 ? double(run.wallMs) / double(ideal) : 0;
        std::printf("wall %lld ms, ideal %lld ms (slowest shard), ratio %.3f\n", qlonglong(run.wallMs),
                    qlonglong(ideal), ratio);
        reportOneMessage(scenario, farm, places, logDao);
        if (scenario.targetRatio > 0)
            std::printf("target ratio < %.2f: %s\n", scenario.targetRatio, verdict(ratio < scenario.targetRatio));
        // A target of 0 means that the scenario sets none, and no verdict is printed.
        if (scenario.targetWallMs > 0)
            std::printf("target wall < %lld ms: %s\n", qlonglong(scenario.targetWallMs),
                        verdict(run.wallMs < scenario.targetWallMs));
        std::printf("target stall < 30 ms: %s; target growth < 50 MB: %s\n", verdict(run.stallMs < 30),
                    verdict(growth < 50));
        std::printf("RESULT wall_ms=%lld ideal_ms=%lld ratio=%.3f max_stall_ms=%lld mem_growth_mb=%.1f\n",
                    qlonglong(run.wallMs), qlonglong(ideal), ratio, qlonglong(run.stallMs), growth);
    } else {
        // One address after another per thread, every empty one waiting out the connect limit.
        const qint64 sequentialMs = qint64(addresses - minerCount) * TcpUtils::connectTimeoutMs / scenario.threads;
        // With 63,536 empty addresses, 30 threads and a connect limit of, say, 1000 ms, the model
        // gives 2,117,866 ms; a scan of 60,000 ms is then a speedup of 35.3.
        const double speedup = double(sequentialMs) / double(qMax<qint64>(1, run.wallMs));
        std::printf("sequential model %lld ms, speedup %.1f\n", qlonglong(sequentialMs), speedup);
        printStartBreakdown(run.reScanMs, places, scanIpDao, logDao);
        std::printf("target found = %d: %s; target stall < 30 ms: %s; target growth < 200 MB: %s\n", minerCount,
                    verdict(run.found == minerCount), verdict(run.stallMs < 30), verdict(growth < 200));
        if (scenario.lab == BenchLab::Kind::Lan) {
            const double pace = neighbours.pacePerSecond();
            // No scan can meet new addresses faster than the pace allows: 65,536 addresses at 512
            // a second need at least 128,000 ms. Without a known pace the floor is 0.
            const qint64 floorMs = pace > 0 ? qint64(addresses * 1000.0 / pace) : 0;
            std::printf("neighbour table (host): %s; pace %.0f new addresses/s, floor %lld ms\n",
                        qPrintable(neighbours.text()), pace, qlonglong(floorMs));
            // The factor 1.3 is applied in whole numbers, so the multiplication must come before
            // the division: 128,000 x 13 / 10 = 166,400, whereas 13 / 10 on its own would be 1.
            std::printf("target wall <= 1.3 x floor (%lld ms): %s; target first rows < 2000 ms: %s\n",
                        qlonglong(floorMs * 13 / 10), verdict(run.wallMs <= floorMs * 13 / 10),
                        verdict(run.firstRowsMs >= 0 && run.firstRowsMs < 2000));
            std::printf("RESULT found=%d wall_ms=%lld first_rows_ms=%lld pace_per_s=%.0f floor_ms=%lld "
                        "sequential_model_ms=%lld max_stall_ms=%lld mem_growth_mb=%.1f\n",
                        run.found, qlonglong(run.wallMs), qlonglong(run.firstRowsMs), pace, qlonglong(floorMs),
                        qlonglong(sequentialMs), qlonglong(run.stallMs), growth);
        } else {
            std::printf("target wall < %lld ms: %s; target speedup >= 20: %s\n", qlonglong(scenario.targetWallMs),
                        verdict(run.wallMs < scenario.targetWallMs), verdict(speedup >= 20));
            std::printf("RESULT found=%d wall_ms=%lld speedup=%.1f sequential_model_ms=%lld first_rows_ms=%lld "
                        "max_stall_ms=%lld mem_growth_mb=%.1f\n",
                        run.found, qlonglong(run.wallMs), speedup, qlonglong(sequentialMs), qlonglong(run.firstRowsMs),
                        qlonglong(run.stallMs), growth);
        }
    }
    // The database is closed while its temporary directory still exists; the directory is removed
    // when main() returns.
    HiDBManager::closeAll();
    return run.found == minerCount ? 0 : 1;
}
