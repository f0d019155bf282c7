/*
 * Runs batch operations of BatchRunner against simulated miners on loopback addresses and checks
 * both ends. A typical test starts a MinerFarm, attaches signal spies, starts an operation and
 * waits for the run's summary. It then compares that summary with what the farm's miners recorded:
 * commands received, settings changed, reboots. Some tests also read the log, for pauses and for
 * passwords that must not appear there. Others feed reply texts straight to the parsing functions,
 * and the last one sends a raw command twice through SendCommandRun.
 */
#include "batch_test_rows.h"
#include "settings_sandbox.h"

#include "engine/batch_result.h"
#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/send_command_run.h"
#include "miner_farm.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// An upper bound for one wait, not an expected duration; a run that ends sooner ends the wait at
// once.
constexpr int kRunLimitMs = 30000;

// A miner that exists in the farm but gives no reply. Other tests use an address with no miner
// behind it instead; both end up as failed.
MinerBehavior silent()
{
    MinerBehavior b;
    b.replyMode = MinerBehavior::ReplyMode::Silent;
    return b;
}

using Summary = BatchRunSummary;

// Waits for the one summary of a run started on the runner.
std::optional<Summary> waitForSummary(QSignalSpy &spy)
{
    // The check for an empty spy matters: wait() looks for a new emission, so a summary that had
    // already arrived would otherwise be missed until the timeout.
    if (spy.isEmpty() && !spy.wait(kRunLimitMs))
        return std::nullopt;
    // Taking the entry out leaves the spy ready for the next run's summary.
    return spy.takeFirst().at(0).value<BatchRunSummary>();
}

int occurrences(const QString &text, const QString &what)
{
    return int(text.count(what));
}

} // namespace

// Each test gets a new runner and sandbox, so a thread count or delay changed by one test does not
// carry over to the next.
class TestBatchRunner : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    std::unique_ptr<BatchRunner> m_runner;

    // The runner is given a function rather than a number. The count is captured by value because
    // the function outlives this call.
    void useThreads(int count)
    {
        m_runner->setThreadCountProvider([count] { return count; });
    }

private slots:
    // Runs once, before the first test. The limit applies to the whole process, and the largest
    // farm below has 250 miners.
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        // A failed check in init() makes QtTest skip the test function itself, while cleanup()
        // still runs.
        QVERIFY(m_box->isValid());
        m_runner = std::make_unique<BatchRunner>();
        // Without a delay the tests finish quickly; rebootRunsArePaced() sets its own.
        m_runner->setThreadDelayProvider([] { return 0.0; });
        // These cases check what each operation sends; the questions that follow it are
        // covered by test_batch_readback.
        m_runner->setReadbackEnabledProvider([] { return false; });
        // Eight is a ceiling: a run with three miners gets three workers, as the first test
        // checks.
        useThreads(8);
    }

    void cleanup()
    {
        // The runner goes first, so that its work has ended before the sandbox with settings and
        // log is taken away.
        m_runner.reset();
        m_box.reset();
    }

    void ledOnCountsTheSilentMinerAsFailed()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.1.1-2"));
        farm.addMiners(QStringLiteral("127.55.1.3"), silent());
        farm.start();
        // Both spies have to exist before the action: runStarted is emitted during the call
        // itself, and its count is checked right after it.
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        QSignalSpy started(m_runner.get(), &BatchRunner::runStarted);

        BatchRun *run = m_runner->commonCommandAction(
            QStringLiteral("1"),
            selectedRows({QStringLiteral("127.55.1.1"), QStringLiteral("127.55.1.2"), QStringLiteral("127.55.1.3")}));
        QVERIFY(run);
        QCOMPARE(started.count(), 1);
        QCOMPARE(run->workerCount(), 3);
        // Attached when the run has already begun, which works as long as progress arrives through
        // the event loop; that loop does not turn before waitForSummary().
        QSignalSpy progress(run, &BatchRun::progress);

        const std::optional<Summary> result = waitForSummary(summary);
        QVERIFY(result);
        QCOMPARE(result->successList.size(), 2);
        QCOMPARE(result->failList, QStringList{QStringLiteral("127.55.1.3")});
        QCOMPARE(result->failReasons.value(QStringLiteral("127.55.1.3")), HiConstant::resultNoResponse());
        // The arguments are miners finished and miners in total. The silent miner counts as
        // finished, so the last report is 3 of 3.
        QCOMPARE(progress.last().at(0).toInt(), 3);
        QCOMPARE(progress.last().at(1).toInt(), 3);
        QVERIFY(farm.state(QStringLiteral("127.55.1.1")).led);
        QVERIFY(farm.state(QStringLiteral("127.55.1.2")).led);
        // The silent miner's LED stays off, so listing it as failed agrees with its state.
        QVERIFY(!farm.state(QStringLiteral("127.55.1.3")).led);
    }

    void dhcpWithoutAnswerGetsNoReboot()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.2.1"));
        MinerBehavior late;
        late.answerOnAttempt = 4; // all three attempts of the first command go unanswered
        farm.addMiners(QStringLiteral("127.55.2.2"), late);
        // This miner starts with DHCP off, so finding it on afterwards proves that the command
        // took effect.
        farm.updateState(QStringLiteral("127.55.2.1"), [](MinerState &s) { s.network.dhcp = false; });
        farm.start();
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);

        QVERIFY(m_runner->commonCommandAction(
            QStringLiteral("8"), selectedRows({QStringLiteral("127.55.2.1"), QStringLiteral("127.55.2.2")})));
        const std::optional<Summary> result = waitForSummary(summary);
        QVERIFY(result);
        QCOMPARE(result->successList, QStringList{QStringLiteral("127.55.2.1")});
        QCOMPARE(result->failList, QStringList{QStringLiteral("127.55.2.2")});

        const MinerState answered = farm.state(QStringLiteral("127.55.2.1"));
        QVERIFY(answered.network.dhcp);
        // The order matters as much as the content: the reboot has to follow the network change.
        QCOMPARE(answered.history,
                 (QStringList{QStringLiteral("ascset|0,ip,dhcp"), QStringLiteral("ascset|0,reboot,1")}));
        const MinerState unanswered = farm.state(QStringLiteral("127.55.2.2"));
        // The first command is sent three times without an answer. After that the miner's list is
        // given up, so the reboot is not sent even once.
        QCOMPARE(unanswered.count(QStringLiteral("ascset|0,ip,dhcp")), 3);
        QCOMPARE(unanswered.count(QStringLiteral("ascset|0,reboot,1")), 0);
        QCOMPARE(unanswered.rebootCount, 0);
    }

    void staticLeavesOutMinersWithoutNetworkSettings()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.3.1-3"));
        farm.start();
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        QSignalSpy skipped(m_runner.get(), &BatchRunner::devicesSkipped);
        // The second row has a mask but an empty gateway, which is enough to leave that miner out.
        // The third has other values than the first, to show that each miner gets its own.
        const QList<MachineLogModel> rows{
            selectedRow(QStringLiteral("127.55.3.1"), 1, QStringLiteral("255.255.255.0"),
                        QStringLiteral("127.55.3.254")),
            selectedRow(QStringLiteral("127.55.3.2"), 2, QStringLiteral("255.255.255.0"), QString()),
            selectedRow(QStringLiteral("127.55.3.3"), 3, QStringLiteral("255.255.0.0"), QStringLiteral("127.55.0.1")),
        };

        QVERIFY(m_runner->commonCommandAction(QStringLiteral("10"), rows));
        // Reported during the call, before the run has finished, so no waiting is needed.
        QCOMPARE(skipped.count(), 1);
        QCOMPARE(skipped.first().at(0).toStringList(), QStringList{QStringLiteral("127.55.3.2")});
        const std::optional<Summary> result = waitForSummary(summary);
        QVERIFY(result);
        // The miner left out is in neither list: two of three rows succeed and none fails.
        QCOMPARE(result->successList.size(), 2);
        QVERIFY(result->failList.isEmpty());

        QCOMPARE(farm.state(QStringLiteral("127.55.3.1")).history,
                 (QStringList{QStringLiteral("ascset|0,ip,static,127.55.3.1,255.255.255.0,127.55.3.254"),
                              QStringLiteral("ascset|0,reboot,1")}));
        const MinerState other = farm.state(QStringLiteral("127.55.3.3"));
        QVERIFY(!other.network.dhcp);
        QCOMPARE(other.network.mask, QStringLiteral("255.255.0.0"));
        QCOMPARE(other.network.gateway, QStringLiteral("127.55.0.1"));
        // Being left out means that no connection was opened to the miner, not merely that no
        // command was sent.
        QCOMPARE(farm.state(QStringLiteral("127.55.3.2")).connections, 0);

        // Nobody left: nothing starts, so no summary will come.
        QVERIFY(!m_runner->commonCommandAction(QStringLiteral("10"), {rows.at(1)}));
        // The skipped signal comes even when no run starts, so the user can still be told why.
        QCOMPARE(skipped.count(), 2);
    }

    void refusals()
    {
        QSignalSpy refused(m_runner.get(), &BatchRunner::refused);
        QVERIFY(!m_runner->commonCommandAction(QStringLiteral("1"), {}));
        // takeFirst() empties the spy, so the next check sees the reason of its own call.
        QCOMPARE(refused.takeFirst().at(0).value<BatchRunner::Refusal>(), BatchRunner::Refusal::NoMiners);
        ScanIpModel device;
        device.ip = QStringLiteral("127.55.3.9");
        device.port = 4028;
        // One shard with one device but an empty command list: here the commands are the reason
        // for the refusal.
        QVERIFY(!m_runner->multiCommonAction({{device}}, {}));
        QCOMPARE(refused.takeFirst().at(0).value<BatchRunner::Refusal>(), BatchRunner::Refusal::NoCommands);
        // No shards: no worker, no end.
        QSignalSpy started(m_runner.get(), &BatchRunner::runStarted);
        QVERIFY(!m_runner->multiCommonAction({}, {QString(HiConstant::CMD_LED_ON)}));
        QCOMPARE(started.count(), 0);
    }

    void rebootRunsArePaced_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("delaySeconds"); // < 0: the setting cannot be read
        QTest::addColumn<int>("pauseMs");         // 0: no pause expected
        // The setting is in seconds and the log in milliseconds, so 0.3 is expected as 300.
        QTest::newRow("reboot") << QStringLiteral("3") << 0.3 << 300;
        // When the setting cannot be read, a pause of 200 ms is used instead of none; the run
        // itself goes on.
        QTest::newRow("wake, setting unreadable") << QStringLiteral("12") << -1.0 << 200;
        QTest::newRow("led on is not paced") << QStringLiteral("1") << 0.3 << 0;
    }
    void rebootRunsArePaced()
    {
        QFETCH(QString, code);
        QFETCH(double, delaySeconds);
        QFETCH(int, pauseMs);
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.4.1-2"));
        farm.start();
        useThreads(1); // one worker: the pauses add up
        // Stands in for the setting. Throwing HiError imitates one that cannot be read, and the
        // error is expected in the log three times, once for each miner.
        m_runner->setThreadDelayProvider([delaySeconds]() -> double {
            if (delaySeconds < 0)
                throw HiError(QStringLiteral("no setting"));
            return delaySeconds;
        });
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        QElapsedTimer elapsed;
        // Started before the action, so that no pause can fall outside the measured time.
        elapsed.start();

        // The middle address has no miner: it is paced like the others.
        QVERIFY(m_runner->commonCommandAction(
            code,
            selectedRows({QStringLiteral("127.55.4.1"), QStringLiteral("127.55.4.9"), QStringLiteral("127.55.4.2")})));
        const std::optional<Summary> result = waitForSummary(summary);
        QVERIFY(result);
        QCOMPARE(result->failList, QStringList{QStringLiteral("127.55.4.9")});
        QCOMPARE(result->successList.size(), 2);

        const QString log = m_box->logText();
        const bool reboot = code != QLatin1String("1");
        // The fixed pause of 100 ms is logged separately from the configurable one, once for each
        // of the three addresses and not at all for the LED command.
        QCOMPARE(occurrences(log, QStringLiteral("[指令] - 最后一条指令是重启, 延时100毫秒")), reboot ? 3 : 0);
        if (delaySeconds < 0)
            QCOMPARE(occurrences(log, QStringLiteral("[错误] - 获取延迟时间失败: no setting")), 3);
        else
            QCOMPARE(occurrences(log, QStringLiteral("延时%1毫秒: ascset|0,reboot,1").arg(pauseMs)), pauseMs ? 3 : 0);
        if (reboot) {
            // With one worker the pauses follow one another: 3 x (100 + 300) = 1200 ms for the
            // reboot and 3 x (100 + 200) = 900 ms for the unreadable setting. This is a lower
            // bound only, since the network takes extra time.
            QVERIFY2(elapsed.elapsed() >= 3 * (100 + pauseMs), qPrintable(QString::number(elapsed.elapsed())));
            QCOMPARE(farm.state(QStringLiteral("127.55.4.1")).rebootCount, 1);
        }
    }

    void resultsArriveInBlocksOfAHundred()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.5.1-250"));
        farm.start();
        // Two threads for 250 miners give two shares of 125, large enough for a full block of 100
        // and a remainder.
        useThreads(2);
        QStringList ips = farm.minerAddresses();
        QCOMPARE(ips.size(), 250);
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);

        BatchRun *run = m_runner->commonCommandAction(QStringLiteral("1"), selectedRows(ips));
        QVERIFY(run);
        QCOMPARE(run->workerCount(), 2);
        QSignalSpy progress(run, &BatchRun::progress);
        const std::optional<Summary> result = waitForSummary(summary);
        QVERIFY(result);
        QCOMPARE(result->successList.size(), 250);

        // Two workers of 125 miners, each reporting after 100 and after 25 more.
        QCOMPARE(progress.count(), 4);
        // The first progress argument is a running total over both workers, so the size of a block
        // is the difference from the report before. Totals of 100, 200, 225, 250 give steps of
        // 100, 100, 25, 25.
        QList<int> steps;
        int before = 0;
        for (const QList<QVariant> &args : std::as_const(progress)) {
            steps << args.at(0).toInt() - before;
            before = args.at(0).toInt();
        }
        // Which worker reports first varies from run to run, so the steps are sorted before they
        // are compared.
        std::sort(steps.begin(), steps.end());
        QCOMPARE(steps, (QList<int>{25, 25, 100, 100}));
    }

    void parseResultSortsUntilABadText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("success");
        QTest::addColumn<QStringList>("fail");
        // Each text is a small JSON object with the miner's address as key and its reply, or a
        // marker for a failed exchange, as value.
        const QString ok = QStringLiteral("{\"key\":\"a\",\"value\":\"STATUS=S,Msg=ASC 0 set OK\"}");
        const QString error = QStringLiteral("{\"key\":\"b\",\"value\":\"STATUS=E,Msg=ASC 0 set failed: x\"}");
        const QString none = QStringLiteral("{\"key\":\"c\",\"value\":\"未响应\"}");
        const QString refused = QStringLiteral("{\"key\":\"d\",\"value\":\"失败\"}");
        // A warning is still an answer to the command, so this one is expected among the
        // successes.
        const QString warning = QStringLiteral("{\"key\":\"f\",\"value\":\"STATUS=W,Msg=careful\"}");
        QTest::newRow("markers and refusals fail, other replies succeed")
            << QStringList{ok, error, none, refused, warning} << QStringList{QStringLiteral("a"), QStringLiteral("f")}
            << QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        // What was read before the bad text is kept and what comes after is dropped: c stays
        // failed, while the valid reply of a appears in neither list.
        QTest::newRow("garbage ends the message")
            << QStringList{none, QStringLiteral("not json"), ok} << QStringList{} << QStringList{QStringLiteral("c")};
        // This text is valid JSON, but its value is the number 1. It ends the message just like
        // garbage, so the refusal of d after it is not counted.
        QTest::newRow("a value that is not text ends it")
            << QStringList{ok, QStringLiteral("{\"key\":\"e\",\"value\":1}"), refused}
            << QStringList{QStringLiteral("a")} << QStringList{};
    }
    void parseResultSortsUntilABadText()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, success);
        QFETCH(QStringList, fail);
        QStringList successList;
        QStringList failList;
        // The function fills the two lists passed to it, so both start out empty here.
        BatchRunner::_parseResult(texts, successList, failList);
        QCOMPARE(successList, success);
        QCOMPARE(failList, fail);
    }

    void minerRefusals_data()
    {
        QTest::addColumn<QString>("reply");
        // Absent means that the reply is no refusal; an empty text means a refusal that gave no
        // reason.
        QTest::addColumn<std::optional<QString>>("message");
        using M = std::optional<QString>;
        QTest::newRow("text error")
            << QStringLiteral(
                   "STATUS=E,When=1,Code=120,Msg=ASC 0 set failed: invalid username or password,Description=d|")
            << M(QStringLiteral("ASC 0 set failed: invalid username or password"));
        QTest::newRow("text fatal") << QStringLiteral("STATUS=F,When=1,Code=1,Msg=gone|") << M(QStringLiteral("gone"));
        QTest::newRow("json error")
            << QStringLiteral(R"({"STATUS":[{"STATUS":"E","When":1,"Code":45,"Msg":"Access denied"}],"id":1})")
            << M(QStringLiteral("Access denied"));
        // Still a failure although there is no Msg part: the optional holds an empty text, so
        // has_value() is true.
        QTest::newRow("text without message") << QStringLiteral("STATUS=E,When=1|") << M(QString());
        QTest::newRow("success") << QStringLiteral("STATUS=S,When=1,Code=119,Msg=ASC 0 set OK|") << M();
        QTest::newRow("info") << QStringLiteral("STATUS=I,When=1,Msg=WORKMODE[1]|") << M();
        QTest::newRow("warning") << QStringLiteral("STATUS=W,When=1,Msg=careful|") << M();
        // The E here is the message and not the status, so searching the reply for a bare E would
        // give a wrong answer.
        QTest::newRow("json success") << QStringLiteral(R"({"STATUS":[{"STATUS":"S","Msg":"E"}]})") << M();
        // The status at the start of the reply decides; a STATUS=E further on, inside the report,
        // does not turn it into a refusal.
        QTest::newRow("a status report mentioning E later")
            << QStringLiteral("STATUS=S,When=1,Msg=estats|ID=0,STATUS=E inside text") << M();
        QTest::newRow("no status") << QStringLiteral("hello") << M();
    }
    void minerRefusals()
    {
        QFETCH(QString, reply);
        QFETCH(std::optional<QString>, message);
        QCOMPARE(BatchResult::refusalMessage(reply), message);
        // Keeps the two functions in agreement: a reply is a failure exactly when it yields a
        // refusal message, even an empty one.
        QCOMPARE(BatchResult::isFailure(reply), message.has_value());
    }

    // A miner that refuses a command of its list (here: the pool commands, with another
    // administrator password) is a failure, gets none of the rest (no reboot after a refused
    // pool change), and its message is logged with its address - the credentials are not.
    void aRefusalEndsTheMinersListAndCountsAsAFailure()
    {
        MinerFarm accepting;
        accepting.addMiners(QStringLiteral("127.55.7.1"));
        accepting.start();
        // The administrator password is an option of a whole farm, so the refusing miner needs a
        // farm of its own beside the accepting one.
        FarmOptions other;
        other.adminPassword = QStringLiteral("n0t-ours");
        MinerFarm refusing(other);
        refusing.addMiners(QStringLiteral("127.55.7.2"));
        refusing.start();
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        const PoolModel pool{QStringLiteral("p1"),
                             QStringLiteral("main"),
                             QStringLiteral("w1"),
                             QStringLiteral("stratum+tcp://a.example:3333"),
                             QStringLiteral("stratum+tcp://b.example:3333"),
                             QStringLiteral("stratum+tcp://c.example:3333"),
                             QStringLiteral("po0lSecret")};

        QVERIFY(
            m_runner->changePool(pool, 2, selectedRows({QStringLiteral("127.55.7.1"), QStringLiteral("127.55.7.2")})));
        const std::optional<Summary> result = waitForSummary(summary);
        QVERIFY(result);
        QCOMPARE(result->successList, QStringList{QStringLiteral("127.55.7.1")});
        QCOMPARE(result->failList, QStringList{QStringLiteral("127.55.7.2")});
        // The summary says why, as the miner put it.
        QCOMPARE(result->failReasons,
                 (QHash<QString, QString>{{QStringLiteral("127.55.7.2"),
                                           QStringLiteral("ASC 0 set failed: invalid username or password")}}));
        // The other miner in the same run is rebooted as usual, so a refusal ends one miner's list
        // and not the run.
        QCOMPARE(accepting.state(QStringLiteral("127.55.7.1")).rebootCount, 1);
        const MinerState refused = refusing.state(QStringLiteral("127.55.7.2"));
        QCOMPARE(refused.rebootCount, 0);
        // One entry means that the refused command was not repeated, unlike an unanswered one,
        // which is tried three times.
        QCOMPARE(refused.history.size(), 1);
        QVERIFY(refused.history.first().startsWith(QStringLiteral("ascset|0,setpool,")));
        const QString log = m_box->logText();
        QVERIFY(log.contains(QStringLiteral("127.55.7.2 指令: ascset|0,setpool,")));
        QVERIFY(log.contains(QStringLiteral("信息: ASC 0 set failed: invalid username or password")));
        // The setpool command carries this password and is logged, so the log has to hold the
        // command without it.
        QVERIFY(!log.contains(QStringLiteral("po0lSecret")));
    }

    void poolChangeGivesEachMinerItsWorkerName_data()
    {
        QTest::addColumn<int>("workType");
        QTest::addColumn<QString>("worker");
        QTest::newRow("worker.ip") << 1 << QStringLiteral("w1.127x0x1x5");
        QTest::newRow("worker") << 2 << QStringLiteral("w1");
    }
    void poolChangeGivesEachMinerItsWorkerName()
    {
        QFETCH(int, workType);
        QFETCH(QString, worker);
        // Distinctive texts, so that finding either one in the log can mean nothing but a leak.
        const QString adminSecret = QStringLiteral("adm1nSecret");
        const QString poolSecret = QStringLiteral("po0lSecret");
        // The runner has to send the password that the farm expects; with a different one the
        // miners would refuse the pool change.
        HiCache::getInstance()->setString(QString(HiCache::deviceAdminPasswordKey), adminSecret);
        FarmOptions options;
        options.adminPassword = adminSecret;
        MinerFarm farm(options);
        farm.addMiners(QStringLiteral("127.0.1.5-6"));
        farm.start();
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        // The second address is left empty to show that the third keeps its slot and does not move
        // up.
        const PoolModel pool{QStringLiteral("p1"),
                             QStringLiteral("main"),
                             QStringLiteral("w1"),
                             QStringLiteral("stratum+tcp://a.example:3333"),
                             QString(),
                             QStringLiteral("stratum+tcp://c.example:3333"),
                             poolSecret};

        QVERIFY(m_runner->changePool(pool, workType,
                                     selectedRows({QStringLiteral("127.0.1.5"), QStringLiteral("127.0.1.6")})));
        const std::optional<Summary> result = waitForSummary(summary);
        QVERIFY(result);
        QCOMPARE(result->successList.size(), 2);

        const MinerState state = farm.state(QStringLiteral("127.0.1.5"));
        QCOMPARE(state.pools.at(0).user, worker);
        QCOMPARE(state.pools.at(0).url, QStringLiteral("stratum+tcp://a.example:3333"));
        QCOMPARE(state.pools.at(0).password, poolSecret);
        // An empty address is passed on as empty, so the miner ends up with no second pool.
        QCOMPARE(state.pools.at(1).url, QString());
        QCOMPARE(state.pools.at(2).url, QStringLiteral("stratum+tcp://c.example:3333"));
        QCOMPARE(state.rebootCount, 1);
        // Looks at another miner and another slot, so a name computed once for the whole run, or
        // set for the first pool alone, would be noticed.
        if (workType == 1)
            QCOMPARE(farm.state(QStringLiteral("127.0.1.6")).pools.at(2).user, QStringLiteral("w1.127x0x1x6"));

        const QString log = m_box->logText();
        QVERIFY(log.contains(QStringLiteral("ascset|0,setpool,")));
        QVERIFY2(!log.contains(adminSecret), "the device administrator password reached the log");
        QVERIFY2(!log.contains(poolSecret), "the pool password reached the log");
    }

    void rawCommandKeepsEachMinersReply()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.55.6.1-2"));
        farm.start();
        // Built on the same runner, so it uses the thread count and delay set in init().
        SendCommandRun send(m_runner.get());
        QSignalSpy sending(&send, &SendCommandRun::isSendingChanged);
        const QList<MachineLogModel> rows =
            selectedRows({QStringLiteral("127.55.6.1"), QStringLiteral("127.55.6.9"), QStringLiteral("127.55.6.2")});

        // A command of blanks and an empty selection are both turned down without a run.
        QVERIFY(!send.sendCommand(QStringLiteral("  "), rows));
        QVERIFY(!send.sendCommand(QStringLiteral("estats"), {}));
        QVERIFY(send.sendCommand(QStringLiteral("estats"), rows));
        QVERIFY(send.isSending());
        QTRY_VERIFY_WITH_TIMEOUT(!send.isSending(), kRunLimitMs);
        // Two changes, on and off. The two refused calls above must not have touched the sending
        // state, or the count would be higher.
        QCOMPARE(sending.count(), 2);
        // Held as a reference, so the checks after the second send read the updated replies
        // through the same name.
        const OrderedResultMap &map = send.commandResultMap();
        QCOMPARE(map.size(), 3);
        QVERIFY(map.value(QStringLiteral("127.55.6.1")).contains(QStringLiteral("STATS=0")));
        QVERIFY(map.value(QStringLiteral("127.55.6.2")).contains(QStringLiteral("STATS=0")));
        // The address without a miner still gets an entry, with the no-response text in place of a
        // reply.
        QCOMPARE(map.value(QStringLiteral("127.55.6.9")), QStringLiteral("未响应"));

        // A second send replaces the replies in place.
        QStringList order;
        for (const KeyValueModel &e : map.entries())
            order << e.key;
        // The same rows are sent a different command, so a reply left over from the first send
        // would be recognised by its content.
        QVERIFY(send.sendCommand(QStringLiteral("ascset|0,led,1-1"), rows));
        QTRY_VERIFY_WITH_TIMEOUT(!send.isSending(), kRunLimitMs);
        QStringList after;
        for (const KeyValueModel &e : map.entries())
            after << e.key;
        // The keys keep their places from the first send even if the miners answer in a different
        // order this time.
        QCOMPARE(after, order);
        QVERIFY(map.value(QStringLiteral("127.55.6.1")).contains(QStringLiteral("ASC 0 set OK")));
        // Checks the miner's own state as well, so success does not rest on the reply text alone.
        QVERIFY(farm.state(QStringLiteral("127.55.6.2")).led);
        send.clear();
        QVERIFY(send.commandResultMap().isEmpty());
    }
};

// Supplies a main() with a core application, whose event loop delivers the signals that the spies
// wait for.
QTEST_GUILESS_MAIN(TestBatchRunner)
#include "test_batch_runner.moc"
