/*
 * Runs LedWatch against simulated miners on loopback addresses: it builds a list of miners,
 * listens for the ones whose LED is lit, numbers them in the order found and pairs them with
 * addresses from a range. The tests play the operator by lighting LEDs in the farm, then wait for
 * the row to change. Listening happens in worker threads, so results are polled with a time limit
 * instead of read at once. Each test has a fresh sandbox and BatchRunner; the LedWatch objects
 * borrow the runner and are local to the test, so they are gone before cleanup() frees it.
 */
#include "batch_test_rows.h"
#include "settings_sandbox.h"

#include "engine/batch_runner.h"
#include "engine/led_watch.h"
#include "engine/worker_thread.h"
#include "miner_farm.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper limit for one wait, not a fixed delay: the QTRY macros and QSignalSpy::wait go on as soon
// as the condition holds or the signal comes.
constexpr int kLimitMs = 15000;

std::optional<ChangeIpModel> rowOf(const LedWatch &watch, const QString &ip)
{
    for (const ChangeIpModel &row : watch.changeIpList()) {
        if (row.ip == ip)
            return row;
    }
    return std::nullopt;
}

// Tells a missing row (-1) from a row not found yet (0). Neither equals a real order, which starts
// at 1, so a wait for an order cannot end too early.
qint64 orderOf(const LedWatch &watch, const QString &ip)
{
    const std::optional<ChangeIpModel> row = rowOf(watch, ip);
    return row ? row->order.value_or(0) : -1;
}

void light(MinerFarm &farm, const QString &ip)
{
    farm.updateState(ip, [](MinerState &s) { s.led = true; });
}

} // namespace

class TestLedWatch : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    std::unique_ptr<BatchRunner> m_runner;

private slots:
    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        QVERIFY(m_box->isValid());
        m_runner = std::make_unique<BatchRunner>();
        // No pause between thread starts keeps the tests quick. The count of 2 is what the tests
        // rely on when they expect two listen workers and two stop ports.
        m_runner->setThreadDelayProvider([] { return 0.0; });
        m_runner->setThreadCountProvider([] { return 2; });
    }

    void cleanup()
    {
        // The runner goes first, while the sandbox it was created in still exists.
        m_runner.reset();
        m_box.reset();
    }

    void rowRecordForms()
    {
        const ChangeIpModel found{QStringLiteral("10.0.0.5"), 2, QStringLiteral("on"), QStringLiteral("10.0.0.11")};
        QCOMPARE(found.toString(),
                 QStringLiteral("ChangeIpModel{ip: 10.0.0.5, order: 2, led: on, targetIp: 10.0.0.11}"));
        QCOMPARE(ChangeIpModel::fromJson(found.toJson()), found);
        const ChangeIpModel unfound = ChangeIpModel::unfound(QStringLiteral("10.0.0.6"));
        QCOMPARE(unfound.toString(),
                 QStringLiteral("ChangeIpModel{ip: 10.0.0.6, order: null, led: off, targetIp: null}"));
        QVERIFY(unfound.toJson().value(QStringLiteral("order")).isNull());
    }

    void ordersFollowTheLightingOrder()
    {
        const QString a = QStringLiteral("127.55.12.1");
        const QString b = QStringLiteral("127.55.12.2");
        const QString c = QStringLiteral("127.55.12.3");
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.12.1-3"));
        farm.start();
        LedWatch watch(m_runner.get());
        watch.buildChangeIpList(selectedRows({a, b, c, a})); // a selected twice: one row
        QCOMPARE(watch.changeIpList().size(), 3);

        // The range holds two addresses: the third miner found gets no target.
        QVERIFY(watch.changeIpListenStart(QStringLiteral("10.0.0.10-11")));
        QVERIFY(watch.isListening());
        QVERIFY(!watch.changeIpListenStart(QStringLiteral("10.0.0.10-11")));
        // Two workers share three miners, as the thread count provider says. The stop ports appear
        // some time after the start, hence the wait before any LED is lit.
        QCOMPARE(watch.listenWorkerList().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(watch.listenStopPortList().size(), 2, kLimitMs);

        // The LEDs are lit as b, a, c, unlike the list order a, b, c, so that the two orders can
        // be told apart. Each order is awaited before the next LED is lit; with two lit together,
        // either could be found first.
        light(farm, b);
        QTRY_COMPARE_WITH_TIMEOUT(orderOf(watch, b), 1, kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!farm.state(b).led, kLimitMs); // switched off again
        light(farm, a);
        QTRY_COMPARE_WITH_TIMEOUT(orderOf(watch, a), 2, kLimitMs);
        light(farm, c);
        QTRY_COMPARE_WITH_TIMEOUT(orderOf(watch, c), 3, kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!watch.isListening(), kLimitMs); // every miner found: over by itself
        QVERIFY(watch.listenStopPortList().isEmpty());

        const QList<ChangeIpModel> list = watch.changeIpList();
        QCOMPARE(list.at(0), (ChangeIpModel{b, 1, QStringLiteral("on"), QStringLiteral("10.0.0.10")}));
        QCOMPARE(list.at(1), (ChangeIpModel{a, 2, QStringLiteral("on"), QStringLiteral("10.0.0.11")}));
        QCOMPARE(list.at(2), (ChangeIpModel{c, 3, QStringLiteral("on"), QString()}));

        const QList<ScanIpModel> targets = watch.changeIpTargets();
        // c has no target address and is left out, so only two miners are to be changed.
        QCOMPARE(targets.size(), 2);
        // The spy is connected before the save, so a summary that arrives early is still counted.
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        QVERIFY(watch.changeIpSave(targets, QStringLiteral("255.255.255.0"), QStringLiteral("10.0.0.1"),
                                   QStringLiteral("8.8.8.8"), QStringLiteral("8.8.4.4")));
        QVERIFY(summary.wait(kLimitMs));
        QCOMPARE(summary.first().at(0).value<BatchRunSummary>().successList.size(), 2);

        const MinerState changed = farm.state(b);
        QCOMPARE(changed.network.ip, QStringLiteral("10.0.0.10"));
        QVERIFY(!changed.network.dhcp);
        QCOMPARE(changed.network.mask, QStringLiteral("255.255.255.0"));
        QCOMPARE(changed.network.gateway, QStringLiteral("10.0.0.1"));
        QCOMPARE(changed.network.dns1, QStringLiteral("8.8.8.8"));
        QCOMPARE(changed.network.dns2, QStringLiteral("8.8.4.4"));
        QCOMPARE(changed.rebootCount, 1);
        QCOMPARE(farm.state(a).network.ip, QStringLiteral("10.0.0.11"));
        // c keeps its address and is not rebooted, while b above was switched from DHCP to the
        // static settings and rebooted once.
        QCOMPARE(farm.state(c).network.ip, c);
        QCOMPARE(farm.state(c).rebootCount, 0);
    }

    void stopDiscardsWhatWasFound()
    {
        const QStringList ips{QStringLiteral("127.55.13.1"), QStringLiteral("127.55.13.2"),
                              QStringLiteral("127.55.13.3")};
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.13.1-3"));
        farm.start();
        LedWatch watch(m_runner.get());
        watch.buildChangeIpList(selectedRows(ips));
        QVERIFY(watch.changeIpListenStart(QStringLiteral("10.0.0.20-22")));
        QTRY_COMPARE_WITH_TIMEOUT(watch.listenStopPortList().size(), 2, kLimitMs);
        // Both lists are copied before the stop, which empties them in the watch. The shared
        // pointers also keep the workers alive, so the test can wait for them further down.
        const QList<StopPortHandle> ports = watch.listenStopPortList();
        const QList<std::shared_ptr<WorkerThread>> workers = watch.listenWorkerList();
        // One miner has to be found first, otherwise the stop would have nothing to discard.
        light(farm, ips.at(2));
        QTRY_COMPARE_WITH_TIMEOUT(orderOf(watch, ips.at(2)), 1, kLimitMs);

        watch.changeIpListenStop(selectedRows(ips));
        QVERIFY(!watch.isListening());
        QVERIFY(watch.listenStopPortList().isEmpty());
        QVERIFY(watch.listenWorkerList().isEmpty());
        for (const StopPortHandle &port : ports)
            QVERIFY(port->isOver());
        // The rows stay in the list, but each one, the found one included, goes back to its
        // unfound form with neither order nor target.
        for (const ChangeIpModel &row : watch.changeIpList())
            QCOMPARE(row, ChangeIpModel::unfound(*row.ip));
        QVERIFY(watch.changeIpTargets().isEmpty());

        // Stopped workers poll no more: once they have ended (a question already on the wire
        // when the stop came may still finish), a miner lit now stays lit.
        for (const std::shared_ptr<WorkerThread> &worker : workers)
            QVERIFY(worker->wait(kLimitMs));
        // Counted only after the workers have ended, so a late question cannot raise the number
        // between this reading and the comparison at the end.
        const int polls = farm.state(ips.at(0)).count(QStringLiteral("ascset|0,led,0-5"));
        light(farm, ips.at(0));
        QTest::qWait(300);
        QVERIFY(farm.state(ips.at(0)).led);
        QCOMPARE(farm.state(ips.at(0)).count(QStringLiteral("ascset|0,led,0-5")), polls);
    }

    void oneMinerTakesASingleAddress()
    {
        LedWatch watch(m_runner.get());
        watch.buildChangeIpList(selectedRows({QStringLiteral("127.55.13.9")}));
        // A range is refused even with a single miner; this way in takes exactly one address.
        QVERIFY(!watch.applyOneMinerTarget(QStringLiteral("10.0.0.50-51")));
        const std::optional<ScanIpModel> target = watch.applyOneMinerTarget(QStringLiteral("10.0.0.50"));
        QVERIFY(target);
        QCOMPARE(target->ip, QStringLiteral("127.55.13.9"));
        QCOMPARE(target->targetIp, QStringLiteral("10.0.0.50"));
        QCOMPARE(watch.changeIpList().first().targetIp, QStringLiteral("10.0.0.50"));

        LedWatch two(m_runner.get());
        two.buildChangeIpList(selectedRows({QStringLiteral("127.55.13.9"), QStringLiteral("127.55.13.8")}));
        // With two rows, one address cannot serve both, so the same call that worked above gives
        // nothing.
        QVERIFY(!two.applyOneMinerTarget(QStringLiteral("10.0.0.50")));
        QSignalSpy alert(&two, &LedWatch::alert);
        QVERIFY(!two.changeIpListenStart(QStringLiteral("10.0.0.1-10.0.0.9")));
        QCOMPARE(alert.count(), 1);
        QVERIFY(!two.changeIpListenStart(QStringLiteral("10.0.0.9-5"))); // backward: no address
        QCOMPARE(alert.count(), 2);
        QVERIFY(!two.isListening());
    }
};

QTEST_GUILESS_MAIN(TestLedWatch)
#include "test_led_watch.moc"
