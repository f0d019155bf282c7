#include "engine/scan_pace.h"

#include "engine/neighbour_table.h"

#include <QFile>
#include <QTest>

// The sweep's pace from the kernel's limits: what a network attached to us may take before
// its neighbour table overflows, and what the open-file limit allows.
class TestScanPace : public QObject {
    Q_OBJECT

    static ScanPace::NeighbourLimits limits(int table, int solicit, int retransMs)
    {
        ScanPace::NeighbourLimits l;
        l.gcThresh3 = table;
        l.mcastSolicit = solicit;
        l.appSolicit = 0;
        l.retransTimeMs = retransMs;
        return l;
    }

private slots:
    void attachedPace_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("solicit");
        QTest::addColumn<int>("retransMs");
        QTest::addColumn<int>("openFiles");
        QTest::addColumn<double>("perSecond");
        QTest::addColumn<int>("inFlight");
        QTest::addColumn<bool>("tableBound");
        // 0.75 × 1024 ÷ (3 × 1 s) = 256 new addresses a second.
        QTest::newRow("defaults") << 1024 << 3 << 1000 << 20000 << 256.0 << 1024 << true;
        // 0.75 × 16384 ÷ 3 s = 4096/s wanted, but 1024 in flight over 300 ms allow 3413.
        QTest::newRow("raised table") << 16384 << 3 << 1000 << 20000 << 3413.0 << 1024 << false;
        // A quarter of 400 open files: 100 in flight, 333/s; the table still bounds at 256.
        QTest::newRow("low open-file limit") << 1024 << 3 << 1000 << 400 << 256.0 << 100 << true;
        // 200 open files: 50 in flight, 166/s, below what the table allows.
        QTest::newRow("very low open-file limit") << 1024 << 3 << 1000 << 200 << 166.0 << 50 << false;
        // Faster retries free the table sooner: 0.75 × 1024 ÷ (3 × 0.5 s) = 512.
        QTest::newRow("short retransmit") << 1024 << 3 << 500 << 20000 << 512.0 << 1024 << true;
    }

    void attachedPace()
    {
        QFETCH(int, table);
        QFETCH(int, solicit);
        QFETCH(int, retransMs);
        QFETCH(int, openFiles);
        QFETCH(double, perSecond);
        QFETCH(int, inFlight);
        QFETCH(bool, tableBound);
        const ScanPace::Pace pace = ScanPace::attachedPace(limits(table, solicit, retransMs), openFiles, {}, 300);
        QVERIFY(pace.attached);
        QCOMPARE(pace.newPerSecond, perSecond);
        QCOMPARE(pace.maxInFlight, inFlight);
        QCOMPARE(pace.tableBound, tableBound);
        QVERIFY(pace.why.contains(QString::number(table)));
        // The budget: three quarters of the table; an unanswered address holds an entry for the
        // resolution's lifetime, an answering one while it may still be REACHABLE.
        QCOMPARE(pace.budgetEntries, table * 3 / 4);
        QCOMPARE(pace.holdMs, solicit * retransMs);
        QCOMPARE(pace.resolvedHoldMs, 45000);
    }

    void routedAndFallbacks()
    {
        // Routed: no rate, in flight min(1024, files ÷ 4).
        ScanPace::Pace routed = ScanPace::routedPace(20000, {});
        QVERIFY(!routed.attached);
        QCOMPARE(routed.newPerSecond, 0.0);
        QCOMPARE(routed.maxInFlight, 1024);
        QCOMPARE(ScanPace::routedPace(1000, {}).maxInFlight, 250);
        QCOMPARE(ScanPace::routedPace(2, {}).maxInFlight, 1);

        // Limits that cannot be read: the conservative fixed pace, said in the log text.
        ScanPace::NeighbourLimits unknown;
        const ScanPace::Pace fallback = ScanPace::attachedPace(unknown, 20000, {}, 300);
        QCOMPARE(fallback.newPerSecond, ScanPace::kFallbackPerSecond);
        QVERIFY(!fallback.tableBound);
        QVERIFY(!fallback.why.isEmpty());

        // The operator's settings win.
        ScanPace::Overrides overrides;
        overrides.lanPerSecond = 40.0;
        overrides.maxInFlight = 64;
        const ScanPace::Pace chosen = ScanPace::attachedPace(limits(1024, 3, 1000), 20000, overrides, 300);
        QCOMPARE(chosen.newPerSecond, 40.0);
        QCOMPARE(chosen.maxInFlight, 64);
        QCOMPARE(ScanPace::routedPace(20000, overrides).maxInFlight, 64);
    }

    void networkOfAnAddress()
    {
        const QList<ScanPace::AttachedNetwork> networks{
            {QStringLiteral("lo"), 0x7f000001, 0xff000000, true},
            {QStringLiteral("eth0"), 0xc6120001, 0xffff0000, false}, // 198.18.0.1/16
        };
        QCOMPARE(ScanPace::networkOf(0xc612ff07, networks)->interfaceName, QStringLiteral("eth0"));
        QVERIFY(ScanPace::networkOf(0x7f2a0101, networks)->loopback);
        QVERIFY(!ScanPace::networkOf(0xc6130001, networks)); // 198.19.0.1: through a gateway
    }

    // On Linux the kernel's table is seen through netlink, which answers in every network
    // namespace; it must agree with /proc where /proc shows the threshold.
    void kernelNeighbourTable()
    {
#ifdef Q_OS_LINUX
        const std::optional<int> thresh3 = NeighbourTable::gcThresh3();
        QVERIFY(thresh3.has_value());
        QFile proc(QStringLiteral("/proc/sys/net/ipv4/neigh/default/gc_thresh3"));
        if (proc.open(QIODevice::ReadOnly))
            QCOMPARE(*thresh3, proc.readAll().trimmed().toInt());
        const std::optional<int> pinned = NeighbourTable::pinnedEntries();
        QVERIFY(pinned.has_value());
        QVERIFY(*pinned >= 0);
        QVERIFY(ScanPace::readNeighbourLimits(QString()).gcThresh3.has_value());
#else
        QVERIFY(!NeighbourTable::gcThresh3().has_value());
        QVERIFY(!NeighbourTable::pinnedEntries().has_value());
#endif
    }
};

QTEST_MAIN(TestScanPace)
#include "test_scan_pace.moc"
