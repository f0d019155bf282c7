#include "engine/liveness_sweep.h"

#include "miner_farm.h"

#include <QElapsedTimer>
#include <atomic>
#include <QTest>

// The sweep on its own against a simulated farm on loopback (127.42.95.x): what it says of
// a miner, an address without a listener and one that never answers, and its pace.
class TestLivenessSweep : public QObject {
    Q_OBJECT

    static LivenessSweep::Target target(const QString &ip, int lane = 0)
    {
        return {LivenessSweep::ipv4(ip), 4028, lane};
    }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void verdicts()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.42.95.1"));
        farm.addBlackholes(QStringLiteral("127.42.95.2"));
        farm.start();
        LivenessSweep sweep({target(QStringLiteral("127.42.95.1")), target(QStringLiteral("127.42.95.2")),
                             target(QStringLiteral("127.42.95.3"))},
                            {LivenessSweep::Lane{}}, 16, 300);
        QVERIFY(sweep.start());
        QCOMPARE(sweep.waitFor(0), LivenessSweep::Verdict::Alive);
        QCOMPARE(sweep.waitFor(1), LivenessSweep::Verdict::Silent);
        QCOMPARE(sweep.waitFor(2), LivenessSweep::Verdict::Refused);
        QTRY_VERIFY(sweep.isFinished());
        QCOMPARE(sweep.doneCount(), 3);
        QCOMPARE(sweep.aliveCount(), 1);
        // The probe sends no command: the miner saw none.
        QCOMPARE(farm.state(QStringLiteral("127.42.95.1")).count(QStringLiteral("estats")), 0);
    }

    // A paced lane starts at most its rate of new addresses a second; an unpaced lane beside it
    // is not held up.
    void pace()
    {
        QList<LivenessSweep::Target> targets;
        for (int i = 10; i < 40; ++i)
            targets << target(QStringLiteral("127.42.95.%1").arg(i), 1); // nothing listens: refused at once
        for (int i = 40; i < 70; ++i)
            targets << target(QStringLiteral("127.42.95.%1").arg(i), 0);
        LivenessSweep sweep(targets, {LivenessSweep::Lane{0}, LivenessSweep::Lane{100}}, 64, 300);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sweep.start());
        QCOMPARE(sweep.waitFor(59), LivenessSweep::Verdict::Refused);
        QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(sweep.waitFor(29), LivenessSweep::Verdict::Refused);
        QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed()))); // 30 at 100/s
    }

    // Lanes that resolve addresses share the neighbour-table budget: with room for five
    // entries held half a second each, fifteen addresses take two rounds of waiting; a routed
    // lane beside them is not held up.
    void neighbourBudget()
    {
        QList<LivenessSweep::Target> targets;
        for (int i = 100; i < 115; ++i)
            targets << target(QStringLiteral("127.42.95.%1").arg(i), 0);
        for (int i = 115; i < 130; ++i)
            targets << target(QStringLiteral("127.42.95.%1").arg(i), 1);
        LivenessSweep sweep(targets, {LivenessSweep::Lane{0, 500}, LivenessSweep::Lane{}}, 64, 300,
                            LivenessSweep::NeighbourBudget{5, 2000, 0, {}});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sweep.start());
        QCOMPARE(sweep.waitFor(29), LivenessSweep::Verdict::Refused);
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(sweep.waitFor(4), LivenessSweep::Verdict::Refused);
        QCOMPARE(sweep.verdict(5), LivenessSweep::Verdict::Unknown); // waits for room
        QCOMPARE(sweep.waitFor(14), LivenessSweep::Verdict::Refused);
        QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    }

    // Where the kernel's table can be looked at, what it holds decides, not the model: a table
    // that reports itself full holds every resolving address back (however long the model says
    // entries live), the sweep's own starts count until it looks again, and room reported later
    // lets the rest go.
    void neighbourGauge()
    {
        QList<LivenessSweep::Target> targets;
        for (int i = 130; i < 140; ++i)
            targets << target(QStringLiteral("127.42.95.%1").arg(i), 0);
        // The kernel counts the sweep's own attempts too: here, every one it has made.
        std::atomic<int> others{3};
        std::atomic<int> looks{0};
        LivenessSweep *sweeping = nullptr;
        const auto pinned = [&]() -> std::optional<int> {
            ++looks;
            return others.load() + (sweeping ? sweeping->doneCount() : 0);
        };
        LivenessSweep sweep(targets, {LivenessSweep::Lane{0, 1}}, 64, 300,
                            LivenessSweep::NeighbourBudget{5, 1, 0, pinned});
        sweeping = &sweep;
        QVERIFY(sweep.start());
        QCOMPARE(sweep.waitFor(1), LivenessSweep::Verdict::Refused); // room for two
        QTest::qWait(150);
        QCOMPARE(sweep.verdict(2), LivenessSweep::Verdict::Unknown);
        QVERIFY(looks.load() >= 3); // it keeps looking while it waits
        others.store(0);
        QCOMPARE(sweep.waitFor(4), LivenessSweep::Verdict::Refused);
        QTest::qWait(100);
        QCOMPARE(sweep.verdict(5), LivenessSweep::Verdict::Unknown); // its own five fill it again
        others.store(-100);
        QCOMPARE(sweep.waitFor(9), LivenessSweep::Verdict::Refused);
    }

    // Waiting ends when the waiter is told to stop, or when the sweep is stopped.
    void waitingEnds()
    {
        MinerFarm farm;
        farm.addBlackholes(QStringLiteral("127.42.95.80"));
        farm.start();
        LivenessSweep sweep({target(QStringLiteral("127.42.95.80"))}, {LivenessSweep::Lane{}}, 4, 60000);
        QVERIFY(sweep.start());
        QCOMPARE(sweep.waitFor(0, [] { return true; }), LivenessSweep::Verdict::Unknown);
        sweep.stop();
        QCOMPARE(sweep.waitFor(0), LivenessSweep::Verdict::Unknown);
        QCOMPARE(sweep.waitFor(7), LivenessSweep::Verdict::Unknown); // no such target
    }
};

QTEST_MAIN(TestLivenessSweep)
#include "test_liveness_sweep.moc"
