// The machine table as the operator feels it, on the UI thread: opening a page, jumping far
// into a large table, showing 200 rows per page, and how long the event loop stands still
// while a scan saves its batches and the table reloads page 1 after each.
//
//   tallow-bench-table [--rows 65536] [--runs 21] [--miners 2000] [--threads 30]
//
// Each page measure is one load through PcTableDataSource plus the grid laying the rows out
// and painting them (the pending layout and paint run, then the whole grid rendered once more
// with grab()), on the offscreen platform. The scan runs against a simulated farm in-process on
// loopback addresses 127.46.x.y. The database, settings and log file live in a temporary
// directory.

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/scan_engine.h"
#include "i18n/app_locale.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"
#include "service/place_service.h"
#include "style/theme.h"
#include "utils/hi_cache.h"

#include "miner_farm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "ui_thread_pulse.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Keeps the first three fields: "0.52 0.58 0.59 1/467 12345" becomes "0.52 0.58 0.59". If the file
// cannot be opened, the result is empty.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

// The slowest run is kept beside the median because a single long run would not show in the median
// at all.
struct Summary {
    Sample median;
    double maxWallMs = 0;
};

// Calls `op` once untimed and then `runs` times, on the calling thread. At least one run is
// needed, as the median is read by index; main raises smaller values to 1.
Summary measure(int runs, const std::function<void()> &op)
{
    op(); // warm caches once
    std::vector<Sample> samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        // The CPU clock is read just before the timer starts and again after the wall time is
        // taken, so its span encloses the wall span.
        const qint64 cpu0 = threadCpuUs();
        t.start();
        op();
        samples.push_back({t.nsecsElapsed() / 1e6, (threadCpuUs() - cpu0) / 1000.0});
    }
    Summary s;
    std::vector<double> wall, cpu;
    for (const Sample &x : samples) {
        wall.push_back(x.wallMs);
        cpu.push_back(x.cpuMs);
        s.maxWallMs = std::max(s.maxWallMs, x.wallMs);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // The two medians are picked separately and may belong to different runs. With 21 runs index
    // 10 is the true middle; with 4 runs index 2 is the upper of the two middle values.
    s.median = {wall[wall.size() / 2], cpu[cpu.size() / 2]};
    return s;
}

// A status row shaped like a real miner's; every 200th is abnormal (pool or temperature).
MachineLogModel statusRow(QRandomGenerator &rng, int index, const QString &placeId)
{
    MachineLogModel m;
    m.placeId = placeId;
    // Index 300 becomes 10.10.1.44. Up to 65,536 rows, both parts stay within 0 to 255.
    m.ip = QStringLiteral("10.10.%1.%2").arg(index / 256).arg(index % 256);
    m.dna = QStringLiteral("0201000%1").arg(index, 9, 16, QLatin1Char('0'));
    m.type = QStringLiteral("K7");
    m.ghsavg = QString::number(90000.0 + rng.bounded(38000.0), 'f', 2);
    m.temp = QString::number(20 + rng.bounded(10));
    m.tmax = QString::number(70 + rng.bounded(12));
    m.tavg = QString::number(64 + rng.bounded(8));
    m.mtmax = QStringLiteral("%1 %2 %3").arg(78 + rng.bounded(8)).arg(78 + rng.bounded(8)).arg(78 + rng.bounded(8));
    m.elapsed = QString::number(86400 + rng.bounded(900000));
    m.status = QStringLiteral("S");
    // The second percent sign has no digit after it, so arg() leaves it in the text: "57%".
    m.fanr = QStringLiteral("%1%").arg(40 + rng.bounded(40));
    m.fanstatus = QStringLiteral("OK");
    m.ps = QStringLiteral("[0 1214 1248 205 2532 1247 2636]");
    m.ver = QStringLiteral("KT10-A3-21092301_4ec6bb0_61407fa");
    m.bootby = QStringLiteral("0x01.00000000");
    m.workmode = QString::number(index % 3);
    m.ipProtocol = index % 4 ? QStringLiteral("S") : QStringLiteral("D");
    m.mask = QStringLiteral("255.255.0.0");
    m.gateway = QStringLiteral("10.10.0.1");
    m.pool1Url = QStringLiteral("stratum+tcp://pool.example.org:3333");
    m.pool1StratumActive = 1;
    m.updateAt = 1765792800000LL + index;
    // Rows 7, 407, 807 get "1" and rows 207, 607, 1007 get "2". Of 65,536 rows that makes 328,
    // half of each code; the others keep the column as the model starts it.
    if (index % 200 == 7)
        m.execType = index % 400 == 7 ? QStringLiteral("1") : QStringLiteral("2");
    return m;
}

// The application, timing every event it delivers on the UI thread while `watching` is set,
// so that a stall can be pinned on what ran in it.
class TimingApplication final : public QApplication {
public:
    using QApplication::QApplication;
    // Switched on around the scan's event loop alone, so the page measures before it do not enter
    // the list.
    bool watching = false;
    struct Slow {
        double ms = 0;
        QString what;
    };
    std::vector<Slow> slowest; // the five slowest, longest first

    // Qt calls this for events of other threads' objects too. Those pass through untimed, which
    // keeps `slowest` on the UI thread and free of locks.
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!watching || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // The description is made before delivery, because handling the event may delete the
        // receiver.
        const QString what = QStringLiteral("%1 \"%2\" event %3")
                                 .arg(QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName())
                                 .arg(int(event->type()));
        QElapsedTimer t;
        t.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = t.nsecsElapsed() / 1e6;
        // Once five are held, a new time must beat the shortest. With 9, 7, 5, 4, 3 in the list, a
        // 6 goes in, the sort moves it to third place and the 3 drops out.
        if (slowest.size() < 5 || ms > slowest.back().ms) {
            slowest.push_back({ms, what});
            std::sort(slowest.begin(), slowest.end(), [](const Slow &a, const Slow &b) { return a.ms > b.ms; });
            if (slowest.size() > 5)
                slowest.pop_back();
        }
        return result;
    }
};

QString addressAt(int offset)
{
    return QStringLiteral("127.46.%1.%2").arg(offset / 250).arg(offset % 250 + 1);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("status rows (65536)"), QStringLiteral("n"),
                      QStringLiteral("65536")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("runs per page measure (21)"), QStringLiteral("n"),
                      QStringLiteral("21")});
    parser.addOption({QStringLiteral("miners"), QStringLiteral("miners of the scan (2000)"), QStringLiteral("n"),
                      QStringLiteral("2000")});
    parser.addOption({QStringLiteral("threads"), QStringLiteral("scan thread count (30)"), QStringLiteral("n"),
                      QStringLiteral("30")});
    parser.addOption({QStringLiteral("detached"), QStringLiteral("scan with the grid detached from the data source "
                                                                 "(to tell the grid's share of a stall)")});
    parser.process(app);
    const int rowCount = parser.value(QStringLiteral("rows")).toInt();
    // Text that is not a number reads as 0 and so becomes 1 run, which measure needs for its
    // median.
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const int minerCount = parser.value(QStringLiteral("miners")).toInt();
    const int threads = parser.value(QStringLiteral("threads")).toInt();

    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    // This and the two storage directories are set before the database is opened, so that its
    // files and the log land in the temporary directory.
    QDir::setCurrent(dir.path()); // the log file
    HiCache::setStorageDirectory(dir.path());
    HiDBManager::setStorageDirectory(dir.path());
    const int fileLimit = MinerFarm::raiseOpenFileLimit();
    Theme::instance()->apply(ThemeMode::Light);
    AppLocale::apply(QStringLiteral("en"));

    HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
    ScanIpDao scanIpDao(db);
    MachineLogDao logDao(db);
    PlaceService places(&scanIpDao);
    // Has to run before the first use of the current place, whose id goes into every status row
    // below.
    places.init();
    // The provider holds a reference to `places`, so no table read may happen after that object is
    // gone.
    logDao.setPlaceIdProvider([&places] { return places.currentPlaceId(); });

    std::printf("storing %d status rows ...\n", rowCount);
    std::fflush(stdout);
    {
        // The fixed seed repeats the same table in every run. The enclosing block frees the row
        // list before anything is measured.
        QRandomGenerator rng(20261215);
        QList<MachineLogModel> rows;
        rows.reserve(rowCount);
        for (int i = 0; i < rowCount; ++i)
            rows.append(statusRow(rng, i, places.currentPlaceId()));
        logDao.saveBatchMachineLog(rows);
    }
    const int stored = logDao.selectCount();

    // The grid as the home page holds it: a data source, a selection model, a window-sized grid.
    PcTableDataSource source;
    source.setMachineLogDao(&logDao);
    QItemSelectionModel selection(&source);
    PcDataGrid grid;
    grid.setDataSource(&source);
    grid.setSelectionModel(&selection);
    grid.resize(1240, 720);
    grid.show();
    // Handles the events of the first show here, so that they do not fall into the first measure.
    QApplication::processEvents();

    auto showPage = [&](int page, int size) {
        source.loadPage(page, size);
        QApplication::processEvents(); // the views' layout and the pending paint
        grid.grab();                   // the whole grid rendered once more, synchronously
    };
    // Costs of the parts, for the report.
    const Summary loadOnly = measure(runs, [&] { source.loadPage(1, 15); });
    // The loads above never returned to the event loop, so their layout and paint are still
    // pending. They are worked off here to keep them out of the repaint measure.
    QApplication::processEvents();
    const Summary paintOnly = measure(runs, [&] { grid.grab(); });

    const Summary page = measure(runs, [&] { showPage(1, 15); });
    // Page 2,000 starts at row 1999 x 15 = 29,985, so the table needs more rows than that for the
    // page to have content.
    const Summary jump = measure(runs, [&] { showPage(2000, 15); });
    // Read before the next measure replaces the page. An empty page would load quickly and look
    // like a good result, so the report says whether there were rows.
    const int jumpFirstIp = source.rowCount() > 0 ? 1 : 0;
    const Summary rows200 = measure(runs, [&] { showPage(1, 200); });
    // Taken while the 200-row page is still the one laid out.
    const int widthIp = grid.mainView()->columnWidth(PcTableDataSource::Ip);
    const Summary loadOnly200 = measure(runs, [&] { source.loadPage(1, 200); });
    QApplication::processEvents();
    // Puts the grid back on the page that the scan's reloads will show.
    showPage(1, 15);

    // The scan: page 1 reloads after every saved batch while the grid is on screen.
    std::printf("scanning %d simulated miners with %d threads ...\n", minerCount, threads);
    std::fflush(stdout);
    FarmOptions options;
    options.estatsDelayMs = 20;
    options.otherDelayMs = 5;
    options.threads = 2;
    MinerFarm farm(options);
    for (int i = 0; i < minerCount; ++i)
        farm.addMiners(addressAt(i));
    farm.start();
    // Set before the engine is created and the scan is started.
    places.scanSettings()->changeAutoScanThreadCount(threads);
    const QString segment = QStringLiteral("bench");
    // The segment is just a name here. Its addresses are not expanded from a range but saved
    // below, one row per simulated miner, under the same place and segment name.
    places.addNetworkSegment(*places.currentPlace(), segment, QString());
    QList<ScanIpModel> addresses;
    for (int i = 0; i < minerCount; ++i)
        addresses.append(ScanIpModel{std::nullopt, places.currentPlaceId(), segment, addressAt(i), 4028, {}, {}, {}});
    scanIpDao.saveBatchScanIp(addresses);

    // The source still reloads after every batch, but the grid no longer follows it. Comparing
    // this run with a normal one shows how much of a stall is the grid's.
    if (parser.isSet(QStringLiteral("detached")))
        grid.setDataSource(nullptr);
    ScanEngine engine(&places, &logDao, &scanIpDao);
    int reloads = 0;
    double reloadMaxMs = 0;
    // With the engine as context, the slot runs on the UI thread the engine lives in, so the
    // counters need no lock. The time covers the load alone; layout and paint follow later from
    // the event loop and show up in the pulse.
    QObject::connect(&engine, &ScanEngine::rowsStored, &engine, [&] {
        QElapsedTimer t;
        t.start();
        source.loadPage(1, 15);
        reloadMaxMs = std::max(reloadMaxMs, t.nsecsElapsed() / 1e6);
        ++reloads;
    });
    QObject::connect(&engine, &ScanEngine::runLaunched, &selection, &QItemSelectionModel::clear);

    UiThreadPulse pulse;
    QEventLoop loop;
    QObject::connect(&engine, &ScanEngine::scanFinished, &loop, &QEventLoop::quit);
    const QString loadBefore = loadAverage();
    QElapsedTimer scanWall;
    bool started = false;
    double reScanMs = 0;
    double reScanCpuMs = 0;
    // Runs once the loop is going. The work of reScan() then falls between two ticks of the pulse
    // and counts as a stall, and quit() takes effect if no scan starts; called before exec() it
    // would be lost.
    QTimer::singleShot(0, &loop, [&] {
        // Started before reScan(), so that the gap which the call itself causes is seen.
        pulse.start();
        scanWall.start();
        const qint64 cpu0 = threadCpuUs();
        started = engine.reScan();
        reScanMs = scanWall.nsecsElapsed() / 1e6;
        reScanCpuMs = (threadCpuUs() - cpu0) / 1000.0;
        // Separates the stall of the start from those of the running scan, which the report lists
        // on their own.
        pulse.mark();
        if (!started)
            loop.quit();
    });
    app.watching = true;
    loop.exec();
    app.watching = false;
    pulse.stop();
    const qint64 scanMs = scanWall.elapsed();
    const UiThreadPulse::Gap maxGap = pulse.longest();
    const UiThreadPulse::Gap maxGapAfter = pulse.longestAfterMark();
    // Taken from the longest gap of the whole scan, reScan() included, and compared with the
    // target below.
    const qint64 stall = pulse.stallMs(maxGap);
    // Counted again after the scan: with the default options it has to go from 65,536 rows to
    // 2,000 for the run to succeed.
    const int scanned = logDao.selectCount();

    // Prints one row of the table; the widths match the heading line below, so a label longer than
    // 58 characters would push its figures out of line.
    auto line = [](const char *what, const Summary &s) {
        std::printf("  %-58s %8.2f %8.2f   max %7.2f\n", what, s.median.wallMs, s.median.cpuMs, s.maxWallMs);
    };
    std::printf("\nmachine load average before the scan: %s; open-file limit %d\n", qPrintable(loadBefore), fileLimit);
    std::printf("status rows stored: %d; grid 1240 x 720 (offscreen), %d runs per measure, median\n", stored, runs);
    std::printf("  %-58s %8s %8s\n", "UI thread", "wall ms", "cpu ms");
    line("page 1 of 15 rows: load + layout + paint", page);
    line("  of which the load (query + rows + model reset)", loadOnly);
    line("  of which one full repaint of the grid", paintOnly);
    line("page 2,000 of 15 rows (offset 29,985): load + layout + paint", jump);
    line("page 1 of 200 rows: load + layout + paint", rows200);
    line("  of which the load", loadOnly200);
    std::printf("  (IP column width after the 200-row page: %d px; page 2,000 had rows: %s)\n", widthIp,
                jumpFirstIp ? "yes" : "NO");
    std::printf("scan of %d miners, %d threads: %s, %lld ms wall, rows stored %d, page-1 reloads %d (slowest %.2f ms)\n",
                minerCount, threads, started ? "ran" : "DID NOT START", qlonglong(scanMs), scanned, reloads,
                reloadMaxMs);
    std::printf("  reScan() on the UI thread (plans over the %d rows of the last scan, starts the workers): %.1f ms wall, %.1f ms CPU\n",
                stored, reScanMs, reScanCpuMs);
    std::printf("  longest UI-thread stall %lld ms (largest gap between %d ms ticks: %lld ms, ending %lld ms into the "
                "scan, of which the UI thread ran %.1f ms)%s\n",
                qlonglong(stall), pulse.intervalMs(), qlonglong(maxGap.ms), qlonglong(maxGap.endMs), maxGap.cpuUs / 1000.0,
                parser.isSet(QStringLiteral("detached")) ? " [grid detached]" : "");
    std::printf("  longest stall once the workers ran (saves + page-1 reloads + repaints): %lld ms (gap %lld ms, of "
                "which the UI thread ran %.1f ms)\n",
                qlonglong(pulse.stallMs(maxGapAfter)), qlonglong(maxGapAfter.ms), maxGapAfter.cpuUs / 1000.0);
    std::printf("  slowest events delivered on the UI thread during the scan (nested events count in their parents):\n");
    for (const auto &slow : app.slowest)
        std::printf("    %7.2f ms  %s\n", slow.ms, qPrintable(slow.what));
    // Page targets are held against the median, the scan target against the single longest stall.
    // A missed target is printed but does not change the exit code.
    std::printf("targets < 30 ms: page %s, jump %s, 200 rows %s, scan stall %s\n",
                page.median.wallMs < 30 ? "met" : "MISSED", jump.median.wallMs < 30 ? "met" : "MISSED",
                rows200.median.wallMs < 30 ? "met" : "MISSED", stall < 30 ? "met" : "MISSED");
    std::printf("RESULT page_ms=%.1f jump_ms=%.1f rows200_ms=%.1f scan_max_stall_ms=%lld\n", page.median.wallMs,
                jump.median.wallMs, rows200.median.wallMs, qlonglong(stall));
    // Done while the temporary directory still exists. The DAOs and the data source are still
    // alive here, so nothing after this line may read the table.
    HiDBManager::closeAll();
    // Succeeds if the scan started and the table then holds exactly one row per simulated miner.
    return started && scanned == minerCount ? 0 : 1;
}
