/*
 * Checks how a mode change is sent to miners and how their answers are judged. One table feeds
 * reply texts straight to ModeAck::isAcknowledged; another runs BatchRunner::saveSwitchMode
 * against a simulated miner from MinerFarm and compares both the run summary and the state left on
 * the miner. The two can differ: a miner may have changed its mode while its reply does not count
 * as an acknowledgement. A fresh SettingsSandbox and BatchRunner surround every test function and
 * data row, so no runner carries over from one row to the next.
 */
#include "batch_test_rows.h"
#include "settings_sandbox.h"

#include "engine/batch_runner.h"
#include "engine/mode_ack.h"
#include "miner_farm.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

// Lets a MinerBehavior travel inside a QVariant, which addColumn and QFETCH need for the behavior
// column.
Q_DECLARE_METATYPE(MinerBehavior)

namespace {

MinerBehavior acking(MinerBehavior::ModeAck style)
{
    MinerBehavior b;
    b.modeAck = style;
    return b;
}

MinerBehavior refusing()
{
    MinerBehavior b;
    b.refuseModeChange = true;
    return b;
}

// The fixed reply replaces the answer, not the effect: the rows using it expect the miner to end
// in mode 1 although the run is reported as failed.
MinerBehavior canned(const QByteArray &reply)
{
    MinerBehavior b;
    b.cannedReply = reply;
    return b;
}

} // namespace

class TestModeSwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    // Declared after the sandbox, so it is also destroyed first if cleanup() has not already
    // released both.
    std::unique_ptr<BatchRunner> m_runner;

private slots:
    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        QVERIFY(m_box->isValid());
        m_runner = std::make_unique<BatchRunner>();
        // A zero delay keeps the configured pause from slowing down the rows.
        m_runner->setThreadDelayProvider([] { return 0.0; });
    }

    void cleanup()
    {
        // The runner goes first, so that it does not outlive the sandbox it was created in.
        m_runner.reset();
        m_box.reset();
    }

    void acknowledgement_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("acknowledged");
        const QString mode1 = QStringLiteral("ascset|0,workmode,1");
        const QString level5 = QStringLiteral("ascset|0,power-level-set,5");
        QTest::newRow("the word success")
            << mode1 << QStringLiteral("STATUS=I,When=1,Code=118,Msg=ASC 0 set info: success workmode:1,Description=d|")
            << true;
        QTest::newRow("success status") << mode1
                                        << QStringLiteral("STATUS=S,When=1,Code=119,Msg=ASC 0 set OK,Description=d|")
                                        << true;
        QTest::newRow("info with the mode set")
            << mode1 << QStringLiteral("STATUS=I,When=1,Code=118,Msg=ASC 0 set info: WORKMODE[1],Description=d|")
            << true;
        QTest::newRow("info with another mode")
            << mode1 << QStringLiteral("STATUS=I,When=1,Code=118,Msg=ASC 0 set info: WORKMODE[0],Description=d|")
            << false;
        QTest::newRow("info with the level set")
            << level5 << QStringLiteral("STATUS=I,When=1,Code=118,Msg=ASC 0 set info: LEVEL[5],Description=d|") << true;
        // Here the number 5 matches but the item is WORKMODE, not LEVEL, so the name has to fit
        // the command as well as the value.
        QTest::newRow("info about the mode for a level")
            << level5 << QStringLiteral("STATUS=I,When=1,Code=118,Msg=ASC 0 set info: WORKMODE[5],Description=d|")
            << false;
        QTest::newRow("error") << mode1
                               << QStringLiteral(
                                      "STATUS=E,When=1,Code=120,Msg=ASC 0 set failed: refused,Description=d|")
                               << false;
        // "unsuccessful" contains "success", so a plain search for that word would accept this
        // error.
        QTest::newRow("error that says unsuccessful")
            << mode1 << QStringLiteral("STATUS=E,When=1,Code=120,Msg=set unsuccessful,Description=d|") << false;
        QTest::newRow("unrelated text") << mode1 << QStringLiteral("hello there") << false;
        QTest::newRow("json success status")
            << mode1 << QStringLiteral("{\"STATUS\":[{\"STATUS\":\"S\",\"Code\":119,\"Msg\":\"ASC 0 set OK\"}]}")
            << true;
    }
    void acknowledgement()
    {
        QFETCH(QString, command);
        QFETCH(QString, reply);
        QFETCH(bool, acknowledged);
        QCOMPARE(ModeAck::isAcknowledged(command, reply), acknowledged);
    }

    void switchOnMiners_data()
    {
        QTest::addColumn<MinerBehavior>("behavior");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("restart");
        QTest::addColumn<bool>("success");
        // The mode argument is one higher than the value the miner stores: "2" leaves 1 and "3"
        // leaves 2.
        QTest::addColumn<int>("workMode");   // on the miner afterwards (it starts in 0)
        QTest::addColumn<int>("powerLevel"); // on the miner afterwards (it starts in 0)
        QTest::addColumn<int>("reboots");
        using Ack = MinerBehavior::ModeAck;
        QTest::newRow("success word") << acking(Ack::Success) << "2"
                                      << "" << 2 << true << 1 << 0 << 0;
        QTest::newRow("set OK") << acking(Ack::PlainOk) << "2"
                                << "" << 2 << true << 1 << 0 << 0;
        QTest::newRow("info item") << acking(Ack::Info) << "2"
                                   << "" << 2 << true << 1 << 0 << 0;
        QTest::newRow("error reply") << refusing() << "2"
                                     << "" << 2 << false << 0 << 0 << 0;
        // Restart 1 brings one reboot after a successful switch, while the successful rows with
        // restart 2 expect none.
        QTest::newRow("power mode, info acks, reboot") << acking(Ack::Info) << "3"
                                                       << "5" << 1 << true << 2 << 5 << 1;
        // Same input as the row above, but the refusal must end the sequence: level stays 0 and no
        // reboot follows, although restart is 1.
        QTest::newRow("power mode refused: no level, no reboot") << refusing() << "3"
                                                                 << "5" << 1 << false << 0 << 0 << 0;
        // The level may be a bare number or a whole command; this one ends with 3, and 3 is what
        // the miner must hold afterwards.
        QTest::newRow("level given as a command") << acking(Ack::PlainOk) << "3"
                                                  << "ascset|0,power-level-set,3" << 2 << true << 2 << 3 << 0;
        // The miner does move to mode 1, yet its reply names mode 0, so the run fails and the
        // restart asked for with 1 is withheld.
        QTest::newRow("info about another mode")
            << canned("STATUS=I,When=1,Code=118,Msg=ASC 0 set info: WORKMODE[0],Description=d|") << "2"
            << "" << 1 << false << 1 << 0 << 0;
        QTest::newRow("unrelated text") << canned("OK then") << "2"
                                        << "" << 2 << false << 1 << 0 << 0;
    }
    void switchOnMiners()
    {
        QFETCH(MinerBehavior, behavior);
        QFETCH(QString, mode);
        QFETCH(QString, level);
        QFETCH(int, restart);
        QFETCH(bool, success);
        QFETCH(int, workMode);
        QFETCH(int, powerLevel);
        QFETCH(int, reboots);
        static int row = 0;
        const QString ip = QStringLiteral("127.55.10.%1").arg(++row);
        MinerFarm farm;
        farm.addMiners(ip, behavior);
        // Known starting values make a 0 afterwards mean that the command had no effect.
        farm.updateState(ip, [](MinerState &s) {
            s.workMode = 0;
            s.powerLevel = 0;
        });
        farm.start();
        // The spy has to be connected before the run starts, or an early summary would be missed.
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);

        QVERIFY(m_runner->saveSwitchMode(mode, level, restart, {selectedRow(ip, 1)}));
        // wait() runs the event loop and returns as soon as the signal arrives; the 20 seconds are
        // just the upper limit before the row fails.
        QVERIFY(summary.wait(20000));
        const BatchRunSummary ended = summary.first().at(0).value<BatchRunSummary>();
        const QStringList successList = ended.successList;
        const QStringList failList = ended.failList;
        // The address must appear in exactly one of the two lists, so both are compared in full,
        // including the empty one.
        QCOMPARE(successList, success ? QStringList{ip} : QStringList{});
        QCOMPARE(failList, success ? QStringList{} : QStringList{ip});

        const MinerState state = farm.state(ip);
        QCOMPARE(state.workMode, workMode);
        QCOMPARE(state.powerLevel, powerLevel);
        QCOMPARE(state.rebootCount, reboots);
        if (!success && mode == QLatin1String("3")) // the list stopped at the mode command
            QCOMPARE(state.history.size(), 1);
    }

    // With no rows selected the call must return false and announce no run, even though the mode
    // itself is one a run could use.
    void noSelectionStartsNothing()
    {
        QSignalSpy started(m_runner.get(), &BatchRunner::runStarted);
        QVERIFY(!m_runner->saveSwitchMode(QStringLiteral("1"), QString(), 1, {}));
        QCOMPARE(started.count(), 0);
    }
};

// Provides an application object without a GUI, whose event loop the signal waiting depends on.
// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestModeSwitch)
#include "test_mode_switch.moc"
