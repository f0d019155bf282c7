// A long day of the program, squeezed: auto-scans of a simulated farm one after the other on a fast
// clock, with an LED batch (on, then off) every ten scans, as an operator who leaves the
// window open all week would run it. What must stay flat: memory, open files and threads.
//
//   tallow-bench-soak                  200 auto-scans of 300 miners, the auto-scan minute 1 s
//   --scans <n> --miners <n> --minute-ms <n>
//
// At a 1 s minute a scan of 300 miners (about a quarter of a second) is followed by an idle
// pause, as with a real interval, in which the database's write-ahead log is moved into the
// file. Far shorter minutes run the scans back to back, which a real interval never does.
//
// The farm runs in-process on its own threads on 127.94.20.x-127.94.23.x. Each simulated miner
// keeps the commands it received (thousands per miner); that record is the simulator's, not the
// program's, and is emptied every ten scans so that it does not count as the program's memory.
// The figures at the start are taken after the warm-up scans, the end ones after the last scan;
// both at the same moment of a scan's end (before the batch that follows it starts).
//
//   RESULT scans=<n> rss_start_mb=<n> rss_end_mb=<n> fd_start=<n> fd_end=<n> threads_end=<n> db_mb=<n>

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "engine/auto_scan_timer.h"
#include "engine/batch_runner.h"
#include "engine/scan_engine.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_profile.h"

#include "miner_farm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "scan_bench_support.h"

#include <cstdio>

namespace {

// Up to the first batch included: its first run sets up what every later run reuses.
constexpr int kWarmUpScans = 20;
constexpr int kBatchEvery = 10;

int entriesOf(const char *directory)
{
    return int(QDir(QLatin1String(directory)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

struct Figures {
    double memoryMb = 0;
    int fds = 0;
    int threads = 0;

    static Figures now() { return {::rssMb(), entriesOf("/proc/self/fd"), entriesOf("/proc/self/task")}; }
};

double fileMb(const QString &path)
{
    return QFileInfo(path).size() / (1024.0 * 1024.0);
}

// The farm's miners as ranges of at most 250 addresses, one /24 after the other.
QStringList farmRanges(int miners)
{
    QStringList ranges;
    for (int third = 20; miners > 0; ++third) {
        const int here = qMin(250, miners);
        ranges << QStringLiteral("127.94.%1.1-%2").arg(third).arg(here);
        miners -= here;
    }
    return ranges;
}

double growthPercent(double start, double end)
{
    return start > 0 ? (end - start) * 100.0 / start : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("scans"), QStringLiteral("Auto-scans to run."), QStringLiteral("n"), QStringLiteral("200")});
    parser.addOption(
        {QStringLiteral("miners"), QStringLiteral("Simulated miners."), QStringLiteral("n"), QStringLiteral("300")});
    parser.addOption({QStringLiteral("minute-ms"), QStringLiteral("Milliseconds of the auto-scan minute."),
                      QStringLiteral("n"), QStringLiteral("1000")});
    parser.process(app);
    const int scans = qMax(kWarmUpScans + 1, parser.value(QStringLiteral("scans")).toInt());
    const int miners = qBound(1, parser.value(QStringLiteral("miners")).toInt(), 1000);
    const int minuteMs = qMax(1, parser.value(QStringLiteral("minute-ms")).toInt());

    QStandardPaths::setTestModeEnabled(true);
    MinerFarm::raiseOpenFileLimit();
    QTemporaryDir profile;
    if (!profile.isValid())
        return 1;
    HiProfile::use(profile.path());
    QDir::setCurrent(profile.path());

    MinerFarm farm;
    const QStringList ranges = farmRanges(miners);
    for (const QString &range : ranges)
        farm.addMiners(range);
    farm.start();

    HiCache::preInit();
    DbService db;
    db.init();
    PlaceService places(db.scanIpDao());
    places.init();
    for (const QString &range : ranges)
        places.addNetworkSegmentAndExpand(*places.currentPlace(), range, QString());
    places.scanSettings()->changeThreadDelay(0);
    // Table reads are limited to the current place, as start-up sets it.
    db.machineLogDao()->setPlaceIdProvider([&places] { return places.currentPlaceId(); });
    places.scanSettings()->changeAutoScan(1);
    places.scanSettings()->updateScanLoop(true);

    ScanEngine engine(&places, db.machineLogDao(), db.scanIpDao());
    BatchRunner batches;
    batches.setThreadDelayProvider([] { return 0.0; });
    AutoScanTimer timer(&places);
    timer.setMinuteMs(minuteMs);
    QObject context;
    QObject::connect(&timer, &AutoScanTimer::scanRequested, &engine, [&engine] { engine.reScan(); });
    // What the home page does after every saved message.
    QObject::connect(&engine, &ScanEngine::rowsStored, &context,
                     [&db] { db.machineLogDao()->getMachineLogList(1, 15); });

    int done = 0;
    int batchesRun = 0;
    int batchFailures = 0;
    int lastFound = 0;
    bool ledOn = false;
    Figures start;
    Figures end;
    QElapsedTimer wall;
    QObject::connect(&batches, &BatchRunner::summaryReady, &context,
                     [&](const BatchRunSummary &summary) { batchFailures += int(summary.failList.size()); });
    QObject::connect(&engine, &ScanEngine::scanFinished, &context, [&] {
        ++done;
        lastFound = db.machineLogDao()->selectCount();
        if (done % kBatchEvery == 0) {
            for (const QString &ip : farm.minerAddresses())
                farm.updateState(ip, [](MinerState &miner) { miner.history = {}; });
        }
        if (done == kWarmUpScans)
            start = Figures::now();
        if (done % 20 == 0 || done == kWarmUpScans) {
            const Figures f = Figures::now();
            std::printf("scan %d/%d after %.1f s: %d miners stored, RSS %.1f MB, %d open files, %d threads\n", done,
                        scans, wall.elapsed() / 1000.0, lastFound, f.memoryMb, f.fds, f.threads);
            std::fflush(stdout);
        }
        if (done >= scans) {
            end = Figures::now();
            timer.stopScanTimer();
            app.exit(0);
            return;
        }
        if (done % kBatchEvery == 0) {
            ledOn = !ledOn;
            const QList<MachineLogModel> rows = db.machineLogDao()->getMachineLogList(1, miners);
            if (batches.commonCommandAction(ledOn ? QStringLiteral("1") : QStringLiteral("2"), rows))
                ++batchesRun;
        }
    });

    wall.start();
    timer.startScanTimer();
    QTimer::singleShot(0, &engine, [&engine] { engine.reScan(); });
    app.exec();

    const QString dbPath = db.manager()->path();
    const double walMb = fileMb(dbPath + QStringLiteral("-wal"));
    const double dbMb = fileMb(dbPath) + walMb + fileMb(dbPath + QStringLiteral("-shm"));
    std::printf("database on disk %.1f MB, of which the write-ahead log %.1f MB\n", dbMb, walMb);
    std::printf("%d scans in %.1f s (%.0f ms each), %d LED batches (%d miners failed), %d of %d miners in the last "
                "scan\n",
                done, wall.elapsed() / 1000.0, wall.elapsed() / double(qMax(1, done)), batchesRun, batchFailures,
                lastFound, miners);
    const double rssGrowth = growthPercent(start.memoryMb, end.memoryMb);
    const double fdGrowth = growthPercent(start.fds, end.fds);
    const double threadGrowth = growthPercent(start.threads, end.threads);
    std::printf("growth from scan %d to scan %d: memory %+.1f %%, open files %+.1f %%, threads %d -> %d (%+.1f %%); "
                "target under 10 %% each: %s\n",
                kWarmUpScans, done, rssGrowth, fdGrowth, start.threads, end.threads, threadGrowth,
                rssGrowth < 10 && fdGrowth < 10 && threadGrowth < 10 ? "met" : "MISSED");
    std::printf("RESULT scans=%d rss_start_mb=%.1f rss_end_mb=%.1f fd_start=%d fd_end=%d threads_end=%d db_mb=%.1f\n",
                done, start.memoryMb, end.memoryMb, start.fds, end.fds, end.threads, dbMb);
    return lastFound == miners ? 0 : 2;
}
