/*
 * Runs batch commands against simulated miners and checks the read-back, the stage in which the
 * runner asks the miners afterwards whether a change really took hold. Each test builds its own
 * farm, starts a run on m_runner and waits for summaryReady; the handler connected in init()
 * copies the read-back part of that summary into m_readback, where the test looks for its
 * verdicts. A miner's acknowledgement and its verdict are separate things: it can be in the
 * success list and still count as not applied. The spy must exist before the run is started, and
 * m_readback must be reset before a second run in the same test.
 */
#include "batch_test_rows.h"
#include "settings_sandbox.h"

#include "engine/batch_commands.h"
#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "miner_farm.h"
#include "model/pool_model.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

// Lets a MinerBehavior be stored in a QVariant, which the data table of directChanges() needs for
// its column.
Q_DECLARE_METATYPE(MinerBehavior)

namespace {

constexpr int kRunLimitMs = 30000;
// A prefix that ends after the slot number, so it matches commands for slot 0 only, and one pool
// change counts once although it sends three slots.
const QString kSetPool0 = QStringLiteral("ascset|0,setpool,root,root,0,");
// Compared as a whole command, unlike the prefix above.
const QString kReboot = QStringLiteral("ascset|0,reboot,1");

PoolModel newPools()
{
    PoolModel pool;
    pool.pool1 = QStringLiteral("stratum+tcp://new1.example:3333");
    pool.pool2 = QStringLiteral("stratum+tcp://new2.example:3333");
    pool.pool3 = QStringLiteral("stratum+tcp://new3.example:3333");
    pool.worker = QStringLiteral("farm");
    pool.password = QStringLiteral("x");
    return pool;
}

// How often the miner was sent the first pool slot's command, whatever its URL and worker.
int setPoolCount(const MinerState &state)
{
    int n = 0;
    for (const QString &command : state.history)
        n += command.startsWith(kSetPool0) ? 1 : 0;
    return n;
}

// Workers report in the order they finish: lists are compared in address order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Acknowledges a pool change and restarts, but still reports its old pools.
MinerBehavior stickyPools()
{
    MinerBehavior b;
    b.keepPoolsOnChange = true;
    return b;
}

// The downtime matters only in relation to the rebootWaitMs set in init(): 600 ms ends well within
// the 3000 ms wait, 120000 ms far outside it.
MinerBehavior downAfterReboot(int ms)
{
    MinerBehavior b;
    b.rebootDowntimeMs = ms;
    return b;
}

} // namespace

class TestBatchReadback : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    std::unique_ptr<BatchRunner> m_runner;
    std::optional<ReadbackSummary> m_readback;
    // Read through the provider given to the runner, so a test can change it after init() and
    // before it starts a run.
    bool m_readbackOn = true;

    // The read-back of the next run to finish, and its summary.
    bool waitForRun(QSignalSpy &summary) { return summary.wait(kRunLimitMs); }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void init()
    {
        // The sandbox is created before the runner and, in cleanup(), released after it, so the
        // runner never exists without it.
        m_box = std::make_unique<SettingsSandbox>();
        QVERIFY(m_box->isValid());
        m_runner = std::make_unique<BatchRunner>();
        m_runner->setThreadDelayProvider([] { return 0.0; });
        m_runner->setThreadCountProvider([] { return 3; });
        m_readbackOn = true;
        m_runner->setReadbackEnabledProvider([this] { return m_readbackOn; });
        // Short times keep the tests quick. The wait must stay longer than the downtimes of miners
        // expected to return (500 and 600 ms) and shorter than that of the one expected to stay
        // away.
        ReadbackTiming quick;
        quick.rebootWaitMs = 3000;
        quick.pollPauseMs = 100;
        quick.replyTimeoutMs = 1000;
        m_runner->setReadbackTiming(quick);
        // Without this, a verdict of the previous test could pass for one of the next.
        m_readback.reset();
        // Connected before a test creates its spy. Qt calls slots in the order of connection, so
        // m_readback is filled before the spy records the signal.
        connect(m_runner.get(), &BatchRunner::summaryReady, this,
                [this](const BatchRunSummary &summary) { m_readback = summary.readback; });
    }

    void cleanup()
    {
        m_runner.reset();
        m_box.reset();
    }

    // Miners that acknowledge the pool change but keep their old pools are not applied, a
    // miner that never comes back from its restart is unreachable, one that comes back
    // within the wait is judged; the retry goes to the not-applied and unreachable miners only.
    void stickyPoolsAreReportedAndRetriedAlone()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.98.1.1-2"));
        farm.addMiners(QStringLiteral("127.98.1.3-4"), stickyPools());
        farm.addMiners(QStringLiteral("127.98.1.5"), downAfterReboot(600));
        farm.addMiners(QStringLiteral("127.98.1.6"), downAfterReboot(120000));
        farm.start();
        const QStringList all = farm.minerAddresses();
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);

        QVERIFY(m_runner->changePool(newPools(), 1, selectedRows(all)));
        QVERIFY(waitForRun(summary));
        QCOMPARE(summary.first().at(0).value<BatchRunSummary>().successList.size(), all.size()); // every miner acknowledged
        QVERIFY(m_readback);
        // A copy, because m_readback is emptied before the retry while these lists are still
        // needed to judge it.
        const ReadbackSummary first = *m_readback;
        QCOMPARE(sorted(first.applied), (QStringList{QStringLiteral("127.98.1.1"), QStringLiteral("127.98.1.2"),
                                                     QStringLiteral("127.98.1.5")}));
        QCOMPARE(sorted(first.notApplied), (QStringList{QStringLiteral("127.98.1.3"), QStringLiteral("127.98.1.4")}));
        QCOMPARE(first.unreachable, QStringList{QStringLiteral("127.98.1.6")});
        QVERIFY(farm.state(QStringLiteral("127.98.1.1")).pools.at(0).url.contains(QStringLiteral("new1")));

        // Both are emptied so that summary.first() and m_readback can only come from the second
        // run.
        m_readback.reset();
        summary.clear();
        QCOMPARE(first.retryable(), (QStringList{QStringLiteral("127.98.1.3"), QStringLiteral("127.98.1.4"),
                                                 QStringLiteral("127.98.1.6")}));
        QVERIFY(m_runner->retryReadback(first));
        QVERIFY(waitForRun(summary));
        const BatchRunSummary second = summary.first().at(0).value<BatchRunSummary>();
        // Only the two sticky miners acknowledge the retry; the three applied ones are not in it
        // at all.
        QCOMPARE(sorted(second.successList), sorted(first.notApplied));
        QCOMPARE(second.failList, first.unreachable); // still restarting: it was sent the change again
        QVERIFY(m_readback);
        QCOMPARE(sorted(m_readback->notApplied), sorted(first.notApplied)); // still sticky
        for (const QString &ip : all) {
            const MinerState state = farm.state(ip);
            // For the miner that stays down only a lower bound is checked, and the exact counts
            // below are skipped for it.
            if (first.unreachable.contains(ip)) {
                QVERIFY(setPoolCount(state) > 1);
                continue;
            }
            const int sends = first.notApplied.contains(ip) ? 2 : 1;
            QCOMPARE(setPoolCount(state), sends);
            QCOMPARE(state.count(kReboot), sends);
        }
    }

    // The command list is filled, but no miner is not applied or unreachable, so the retry is
    // turned down with false and there is no run to wait for.
    void retryWithNothingNotApplied()
    {
        ReadbackSummary summary;
        summary.applied = {QStringLiteral("127.98.9.1")};
        summary.cmdList = {QStringLiteral("ascset|0,led,1-1")};
        QVERIFY(!m_runner->retryReadback(summary));
    }

    void directChanges_data()
    {
        QTest::addColumn<QString>("operation"); // a common command code, "pools", "mode" or "mode+restart"
        QTest::addColumn<MinerBehavior>("behavior");
        QTest::addColumn<QString>("verdict");
        MinerBehavior stickyMode;
        stickyMode.keepModeOnChange = true;
        QTest::newRow("led on") << QStringLiteral("1") << MinerBehavior() << QStringLiteral("applied");
        QTest::newRow("sleep") << QStringLiteral("11") << MinerBehavior() << QStringLiteral("applied");
        QTest::newRow("mode") << QStringLiteral("mode") << MinerBehavior() << QStringLiteral("applied");
        QTest::newRow("mode kept") << QStringLiteral("mode") << stickyMode << QStringLiteral("not applied");
        QTest::newRow("mode kept, restart")
            << QStringLiteral("mode+restart") << stickyMode << QStringLiteral("not applied");
        // The restart takes 500 ms of the 3000 ms wait, so the miner is judged after it is back
        // and not given up as unreachable.
        QTest::newRow("wake after a slow restart")
            << QStringLiteral("12") << downAfterReboot(500) << QStringLiteral("applied");
        // New pools in place, but the restart they need never came: judged at the end of the wait.
        MinerBehavior noRestart;
        // The miner answers all the time, so it does not count as unreachable; what it lacks is
        // the restart.
        noRestart.ignoreReboot = true;
        QTest::newRow("pools without the restart")
            << QStringLiteral("pools") << noRestart << QStringLiteral("not applied");
        // A firmware whose status report lacks the sleep flag answers, but cannot prove the sleep.
        MinerBehavior noSleepItem;
        noSleepItem.cannedReply = QByteArray("STATUS=S,When=1,Code=70,Msg=CGMiner stats,Description=x|STATS=0,"
                                             "ID=AVA100,MM ID0=Ver[1246-x] DNA[0201] Elapsed[42] Led[0]|");
        // The QByteArray made from the literal ends before the literal's terminating zero, so the
        // zero byte that closes the reply is added by hand.
        noSleepItem.cannedReply->append('\0');
        QTest::newRow("sleep, no sleep item")
            << QStringLiteral("11") << noSleepItem << QStringLiteral("not verifiable");
    }
    // Picks the runner call by the text in operation: "pools" and the two "mode" forms have their
    // own calls, anything else is passed on as a common command code.
    void directChanges()
    {
        QFETCH(QString, operation);
        QFETCH(MinerBehavior, behavior);
        QFETCH(QString, verdict);
        MinerFarm farm;
        const QString ip = farm.addMiners(QStringLiteral("127.98.2.1"), behavior).value(0);
        // The miner starts asleep, which gives the wake row something to change.
        farm.updateState(ip, [](MinerState &s) {
            s.workMode = 1;
            s.sleeping = true;
        });
        farm.start();
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        if (operation == QLatin1String("pools")) {
            QVERIFY(m_runner->changePool(newPools(), 1, selectedRows({ip})));
        } else if (operation.startsWith(QLatin1String("mode"))) {
            // "mode+restart" ends in "restart" and asks for one; plain "mode" does not.
            const int restart =
                operation.endsWith(QLatin1String("restart")) ? BatchCommands::kRestartYes : BatchCommands::kRestartNo;
            QVERIFY(m_runner->saveSwitchMode(QStringLiteral("1"), QString(), restart, selectedRows({ip})));
        } else {
            QVERIFY(m_runner->commonCommandAction(operation, selectedRows({ip})));
        }
        QVERIFY(waitForRun(summary));
        QVERIFY(m_readback);
        const QStringList expected{ip};
        // All lists are compared, so the miner must be in the expected one and in no other.
        QCOMPARE(m_readback->applied, verdict == QLatin1String("applied") ? expected : QStringList());
        QCOMPARE(m_readback->notApplied, verdict == QLatin1String("not applied") ? expected : QStringList());
        QCOMPARE(m_readback->notVerifiable, verdict == QLatin1String("not verifiable") ? expected : QStringList());
        QVERIFY(m_readback->unreachable.isEmpty());
    }

    // New static addresses: a miner that restarted and reports exactly the address, mask and
    // gateway sent has them, also while the network still reaches it at its old address; one
    // that never restarted has not.
    void newAddressesAreJudgedByWhatTheMinersReport()
    {
        MinerFarm farm;
        const QString moved = farm.addMiners(QStringLiteral("127.98.4.1")).value(0);
        MinerBehavior noRestart;
        noRestart.ignoreReboot = true;
        const QString stuck = farm.addMiners(QStringLiteral("127.98.4.2"), noRestart).value(0);
        farm.start();
        QList<ScanIpModel> targets;
        for (const QString &ip : {moved, stuck}) {
            ScanIpModel device;
            device.ip = ip;
            device.port = 4028;
            device.targetIp = QStringLiteral("127.98.14.") + ip.section(QLatin1Char('.'), 3);
            targets << device;
        }
        const QString mask = QStringLiteral("255.255.0.0");
        const QString gateway = QStringLiteral("127.98.0.1");
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        QVERIFY(m_runner->_multiChangePoolAction(
            BatchCommands::splitDevices(targets, 2),
            BatchCommands::changeIpCommands(mask, gateway, QStringLiteral("8.8.8.8"), QStringLiteral("1.1.1.1"))));
        QVERIFY(waitForRun(summary));
        // The miner has taken the new address, yet the read-back below lists it under the old one,
        // by which the run addressed it.
        QCOMPARE(farm.state(moved).network.ip, QStringLiteral("127.98.14.1"));
        QCOMPARE(farm.state(moved).network.gateway, gateway);
        QVERIFY(m_readback);
        QCOMPARE(m_readback->applied, QStringList{moved});
        QCOMPARE(m_readback->notApplied, QStringList{stuck});
        QVERIFY(m_readback->unreachable.isEmpty());
    }

    void switchedOffAsksNothing()
    {
        // The miner is a sticky one: a read-back would have reported it as not applied, so an
        // empty m_readback shows that none took place.
        m_readbackOn = false;
        MinerFarm farm;
        const QString ip = farm.addMiners(QStringLiteral("127.98.3.1"), stickyPools()).value(0);
        farm.start();
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        QVERIFY(m_runner->changePool(newPools(), 1, selectedRows({ip})));
        // The summary still arrives with the read-back off; only its read-back part is empty.
        QVERIFY(waitForRun(summary));
        QVERIFY(!m_readback);
        const MinerState state = farm.state(ip);
        QCOMPARE(state.history.size(), 4); // the three pool slots and the restart, nothing more
        QCOMPARE(state.history.last(), kReboot);
    }
};

QTEST_MAIN(TestBatchReadback)
#include "test_batch_readback.moc"
