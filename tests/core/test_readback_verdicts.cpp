/*
 * Checks how the effect of a batch command is read back from a miner. A plan is derived from the
 * commands, it decides what to query and at which address, and the reply is then judged against
 * it. The replies are plain text put together by the helpers here, so no miner is contacted. The
 * verdicts keep four outcomes apart: the setting is there, it is not, the answer does not tell, or
 * no answer came.
 */
#include "engine/batch_commands.h"
#include "engine/readback_plan.h"
#include "engine/readback_verifier.h"
#include "model/pool_model.h"
#include "utils/hi_constant.h"

#include <QTest>

#include <optional>

// Test columns find their type through Qt's meta type system. These macros have to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ReadbackVerifier::Verdict)
Q_DECLARE_METATYPE(ReadbackPlan::Kind)
Q_DECLARE_METATYPE(ReadbackPlan)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Verdict = ReadbackVerifier::Verdict;
using Kind = ReadbackPlan::Kind;

const QString kMinerIp = QStringLiteral("10.1.2.3");

// The present address is fixed and only the target varies. By default the two are equal, which
// suits plans that do not move the miner.
ScanIpModel device(const QString &targetIp = kMinerIp)
{
    ScanIpModel d;
    d.ip = kMinerIp;
    d.port = 4028;
    d.targetIp = targetIp;
    d.mask = QStringLiteral("255.255.255.0");
    d.gateway = QStringLiteral("10.1.2.254");
    return d;
}

// The third slot stays empty, and the verdict rows rely on that: a pool reported there means the
// change did not take.
PoolModel pools(const QString &second = QStringLiteral("stratum+tcp://b.example:3333"))
{
    PoolModel p;
    p.pool1 = QStringLiteral("stratum+tcp://a.example:3333");
    p.pool2 = second;
    p.pool3 = QString();
    p.worker = QStringLiteral("farm");
    p.password = QStringLiteral("x");
    return p;
}

// Goes through the command text instead of filling a plan by hand, so the pool rows also depend on
// the plan reading back what the command builder wrote. With kWorkerWithIp the worker "farm" has
// to be reported as farm.10x1x2x3 by the miner at 10.1.2.3.
ReadbackPlan poolPlan(const QString &second = QStringLiteral("stratum+tcp://b.example:3333"))
{
    return ReadbackPlan::fromCommands(BatchCommands::poolCommands(pools(second), BatchCommands::kWorkerWithIp,
                                                                  QStringLiteral("root"), QStringLiteral("root")));
}

// Slots count from 0 here, so pool1 of the model is POOL 0. URL and user are filled in by one
// arg() call, so a percent sign in the URL is not taken for the user's placeholder.
QString poolEntry(int slot, const QString &url, const QString &user)
{
    return QString::fromUtf8(R"j({"POOL":%1,"URL":"%2","Status":"Alive","User":"%3"})j").arg(slot).arg(url, user);
}

QString poolsReply(const QStringList &entries)
{
    // The raw string needs its j delimiter, because the text has a closing bracket followed by a
    // quote after "Pool(s", which would end a plain raw string. The entries are filled in last, so
    // nothing inside them is expanded.
    return QString::fromUtf8(
               R"j({"STATUS":[{"STATUS":"S","When":1,"Code":7,"Msg":"%1 Pool(s)"}],"POOLS":[%2],"id":1})j")
        .arg(entries.size())
        .arg(entries.join(QLatin1Char(',')));
}

// A row passes only the item it is about; empty braces give a report without it. The fixed parts
// matter as well: Elapsed[42] is what the uptime test reads, and Led[0] is what the LED query must
// not mistake for its answer.
QString estats(const QString &items)
{
    return QStringLiteral("STATUS=S,When=1,Code=70,Msg=CGMiner stats,Description=x|STATS=0,ID=AVA100,"
                          "MM ID0=Ver[1246-x] DNA[0201] Elapsed[42] ") +
           items + QStringLiteral(" Led[0]|");
}

// The reply form of the LED and address rows. It has no Elapsed item, so the uptime test uses it
// as a text without an uptime.
QString ascInfo(const QString &payload)
{
    return QStringLiteral("STATUS=I,When=1,Code=118,Msg=ASC 0 set info: ") + payload +
           QStringLiteral(",Description=x|");
}

} // namespace

// Qt Test calls a _data slot first and then the slot of the same name once for each row. The slots
// share no state, so each can be run alone.
class TestReadbackVerdicts : public QObject {
    Q_OBJECT

private slots:
    void plansOfTheOperations_data()
    {
        QTest::addColumn<QStringList>("cmdList");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("reboots");
        const QString mask = QStringLiteral("255.255.255.0");
        const QString gateway = QStringLiteral("10.0.0.1");
        QTest::newRow("pool change") << BatchCommands::poolCommands(pools(), 1, QStringLiteral("u"),
                                                                    QStringLiteral("p"))
                                     << Kind::Pools << true;
        // This row and the next have the same kind but differ in the restart option, so the flag
        // must come from the commands and not from the kind.
        QTest::newRow("power mode, no restart")
            << BatchCommands::switchModeCommands(QStringLiteral("3"), QStringLiteral("5"), BatchCommands::kRestartNo)
            << Kind::WorkMode << false;
        QTest::newRow("normal mode, restart")
            << BatchCommands::switchModeCommands(QStringLiteral("1"), QString(), BatchCommands::kRestartYes)
            << Kind::WorkMode << true;
        QTest::newRow("sleep") << BatchCommands::commonCommands(QStringLiteral("11")) << Kind::Sleep << false;
        QTest::newRow("led on") << BatchCommands::commonCommands(QStringLiteral("1")) << Kind::LedOn << false;
        QTest::newRow("led off") << BatchCommands::commonCommands(QStringLiteral("2")) << Kind::LedOff << false;
        QTest::newRow("dhcp") << BatchCommands::commonCommands(QStringLiteral("8")) << Kind::Dhcp << true;
        QTest::newRow("static") << BatchCommands::commonCommands(QStringLiteral("10")) << Kind::Static << true;
        QTest::newRow("new addresses") << BatchCommands::changeIpCommands(mask, gateway, gateway, gateway)
                                       << Kind::Static << true;
        // The flag is false although the command restarts the miner: with nothing to read back,
        // the plan stays empty.
        QTest::newRow("bare reboot: nothing to read")
            << BatchCommands::commonCommands(QStringLiteral("3")) << Kind::None << false;
        QTest::newRow("raw command") << QStringList{QStringLiteral("estats")} << Kind::None << false;
    }
    void plansOfTheOperations()
    {
        QFETCH(QStringList, cmdList);
        QFETCH(Kind, kind);
        QFETCH(bool, reboots);
        const ReadbackPlan plan = ReadbackPlan::fromCommands(cmdList);
        QCOMPARE(plan.kind, kind);
        QCOMPARE(plan.reboots, reboots);
        // Compares two truth values: the query must be empty for None and must not be empty for
        // the other kinds.
        QCOMPARE(ReadbackVerifier::queryCommand(plan).isEmpty(), kind == Kind::None);
    }

    void verdicts_data()
    {
        QTest::addColumn<ReadbackPlan>("plan");
        QTest::addColumn<QString>("targetIp");
        // Optional, so that no answer at all stays apart from an answer that says nothing useful.
        // The first has to give Unreachable, the second NotVerifiable.
        QTest::addColumn<std::optional<QString>>("reply");
        QTest::addColumn<Verdict>("verdict");

        const QString a = QStringLiteral("stratum+tcp://a.example:3333");
        const QString b = QStringLiteral("stratum+tcp://b.example:3333");
        const QString old = QStringLiteral("stratum+tcp://old.example:3333");
        const QString user = QStringLiteral("farm.10x1x2x3"); // the worker field, filled for this miner
        const std::optional<QString> none;

        QTest::newRow("pools: both slots as sent, third empty")
            << poolPlan() << kMinerIp << std::optional(poolsReply({poolEntry(0, a, user), poolEntry(1, b, user)}))
            << Verdict::Applied;
        // The user is right in both slots, so the URLs alone decide.
        QTest::newRow("pools: the old pools stayed")
            << poolPlan() << kMinerIp << std::optional(poolsReply({poolEntry(0, old, user), poolEntry(1, old, user)}))
            << Verdict::NotApplied;
        // Slot 1 is fully right; one wrong user in slot 0 is enough to fail the whole change.
        QTest::newRow("pools: worker without the miner's address")
            << poolPlan() << kMinerIp
            << std::optional(poolsReply({poolEntry(0, a, QStringLiteral("farm")), poolEntry(1, b, user)}))
            << Verdict::NotApplied;
        // Slots 0 and 1 match, so the leftover at index 2 decides. An empty pool in the plan means
        // that the slot must be empty, not that it may hold whatever it likes.
        QTest::newRow("pools: a cleared slot still holds a pool")
            << poolPlan() << kMinerIp
            << std::optional(poolsReply({poolEntry(0, a, user), poolEntry(1, b, user), poolEntry(2, old, user)}))
            << Verdict::NotApplied;
        // The list could be read, so a slot that was sent but is absent counts as a failed change
        // and not as doubt.
        QTest::newRow("pools: second slot missing")
            << poolPlan() << kMinerIp << std::optional(poolsReply({poolEntry(0, a, user)})) << Verdict::NotApplied;
        QTest::newRow("pools: not a pool list")
            << poolPlan() << kMinerIp << std::optional(estats({})) << Verdict::NotVerifiable;
        QTest::newRow("pools: no answer") << poolPlan() << kMinerIp << none << Verdict::Unreachable;
        QTest::newRow("pools: refused") << poolPlan() << kMinerIp
                                        << std::optional(QString::fromUtf8(
                                               R"j({"STATUS":[{"STATUS":"E","Msg":"Access denied"}],"id":1})j"))
                                        << Verdict::NotVerifiable;

        // The number sent and the number reported differ: option 3 is confirmed by WORKMODE[2].
        // Comparing the two directly would reject a mode that was applied.
        const ReadbackPlan power = ReadbackPlan::fromCommands(
            BatchCommands::switchModeCommands(QStringLiteral("3"), QStringLiteral("4"), BatchCommands::kRestartYes));
        QTest::newRow("mode: power mode reported")
            << power << kMinerIp << std::optional(estats(QStringLiteral("WORKMODE[2]"))) << Verdict::Applied;
        QTest::newRow("mode: still high performance")
            << power << kMinerIp << std::optional(estats(QStringLiteral("WORKMODE[1]"))) << Verdict::NotApplied;
        QTest::newRow("mode: not reported") << power << kMinerIp << std::optional(estats({})) << Verdict::NotVerifiable;

        // The same item serves both directions: SoftOFF[1] confirms a sleep and refutes a wake,
        // SoftOFF[0] does the reverse. The wake plan has its own factory and is not derived from
        // commands.
        const ReadbackPlan sleep = ReadbackPlan::fromCommands(BatchCommands::commonCommands(QStringLiteral("11")));
        QTest::newRow("sleep: asleep") << sleep << kMinerIp << std::optional(estats(QStringLiteral("SoftOFF[1]")))
                                       << Verdict::Applied;
        QTest::newRow("sleep: awake") << sleep << kMinerIp << std::optional(estats(QStringLiteral("SoftOFF[0]")))
                                      << Verdict::NotApplied;
        QTest::newRow("wake: awake") << ReadbackPlan::wake() << kMinerIp
                                     << std::optional(estats(QStringLiteral("SoftOFF[0]"))) << Verdict::Applied;
        QTest::newRow("sleep: a status report without the sleep item")
            << sleep << kMinerIp << std::optional(estats(QStringLiteral("WORKMODE[1]"))) << Verdict::NotVerifiable;
        QTest::newRow("sleep: no answer") << sleep << kMinerIp << none << Verdict::Unreachable;
        QTest::newRow("wake: still asleep")
            << ReadbackPlan::wake() << kMinerIp << std::optional(estats(QStringLiteral("SoftOFF[1]")))
            << Verdict::NotApplied;

        const ReadbackPlan ledOn = ReadbackPlan::fromCommands(BatchCommands::commonCommands(QStringLiteral("1")));
        const ReadbackPlan ledOff = ReadbackPlan::fromCommands(BatchCommands::commonCommands(QStringLiteral("2")));
        QTest::newRow("led on: lit") << ledOn << kMinerIp << std::optional(ascInfo(QStringLiteral("LED[1]")))
                                     << Verdict::Applied;
        QTest::newRow("led on: dark") << ledOn << kMinerIp << std::optional(ascInfo(QStringLiteral("LED[0]")))
                                      << Verdict::NotApplied;
        QTest::newRow("led off: dark") << ledOff << kMinerIp << std::optional(ascInfo(QStringLiteral("LED[0]")))
                                       << Verdict::Applied;
        // The status report's "Led" item is not the answer to the LED query.
        QTest::newRow("led on: answer without the LED item")
            << ledOn << kMinerIp << std::optional(estats({})) << Verdict::NotVerifiable;

        // No addresses are passed in for the first two plans. The third is given mask, gateway and
        // two more addresses, while the miner's new address comes from the targetIp column.
        const ReadbackPlan dhcp = ReadbackPlan::fromCommands(BatchCommands::commonCommands(QStringLiteral("8")));
        const ReadbackPlan fixed = ReadbackPlan::fromCommands(BatchCommands::commonCommands(QStringLiteral("10")));
        const ReadbackPlan moved = ReadbackPlan::fromCommands(
            BatchCommands::changeIpCommands(QStringLiteral("255.255.0.0"), QStringLiteral("10.1.0.1"),
                                            QStringLiteral("8.8.8.8"), QStringLiteral("1.1.1.1")));
        // S marks a static address and D a dynamic one; address, mask and gateway follow.
        const QString fixedItem = QStringLiteral("IP[S 10.1.2.3 255.255.255.0 10.1.2.254 8.8.8.8 1.1.1.1]");
        // The fields x y z are not addresses, so a DHCP plan has to be judged without needing
        // them.
        QTest::newRow("dhcp: dynamic") << dhcp << kMinerIp
                                       << std::optional(ascInfo(QStringLiteral("IP[D 10.1.2.3 255.255.255.0 x y z]")))
                                       << Verdict::Applied;
        QTest::newRow("dhcp: still static")
            << dhcp << kMinerIp << std::optional(ascInfo(fixedItem)) << Verdict::NotApplied;
        QTest::newRow("static: as sent") << fixed << kMinerIp << std::optional(ascInfo(fixedItem)) << Verdict::Applied;
        // Address, mask and gateway equal the device's, so the D has to decide. The item also ends
        // after the gateway, which must not turn the verdict into NotVerifiable.
        QTest::newRow("static: still dynamic")
            << fixed << kMinerIp << std::optional(ascInfo(QStringLiteral("IP[D 10.1.2.3 255.255.255.0 10.1.2.254]")))
            << Verdict::NotApplied;
        QTest::newRow("new address: answered with it")
            << moved << QStringLiteral("10.1.9.9")
            << std::optional(ascInfo(QStringLiteral("IP[S 10.1.9.9 255.255.0.0 10.1.0.1 8.8.8.8 1.1.1.1]")))
            << Verdict::Applied;
        QTest::newRow("new address: other gateway")
            << moved << QStringLiteral("10.1.9.9")
            << std::optional(ascInfo(QStringLiteral("IP[S 10.1.9.9 255.255.0.0 10.1.9.1 8.8.8.8 1.1.1.1]")))
            << Verdict::NotApplied;
        // The item is there but has no fields to compare, so nothing is known about the address
        // and the change must not be called failed.
        QTest::newRow("address: item unreadable")
            << fixed << kMinerIp << std::optional(ascInfo(QStringLiteral("IP[]"))) << Verdict::NotVerifiable;
    }
    void verdicts()
    {
        QFETCH(ReadbackPlan, plan);
        QFETCH(QString, targetIp);
        QFETCH(std::optional<QString>, reply);
        QFETCH(Verdict, verdict);
        QCOMPARE(ReadbackVerifier::judge(plan, device(targetIp), reply), verdict);
    }

    void newAddressIsAskedThere()
    {
        const ReadbackPlan moved = ReadbackPlan::fromCommands(
            BatchCommands::changeIpCommands(QStringLiteral("255.255.0.0"), QStringLiteral("10.1.0.1"),
                                            QStringLiteral("8.8.8.8"), QStringLiteral("1.1.1.1")));
        QCOMPARE(ReadbackVerifier::addressToAsk(moved, device(QStringLiteral("10.1.9.9"))), QStringLiteral("10.1.9.9"));
        QCOMPARE(ReadbackVerifier::addressToAsk(poolPlan(), device(QStringLiteral("10.1.9.9"))), kMinerIp);
    }

    void uptimeOfTheStatusReport()
    {
        QCOMPARE(ReadbackVerifier::uptimeSec(estats({})), std::optional<qint64>(42));
        // A negative count is treated like a missing one, so callers get no value and need no
        // check of the sign.
        QCOMPARE(ReadbackVerifier::uptimeSec(QStringLiteral("STATUS=S,Msg=x|Elapsed[-3]")), std::nullopt);
        QCOMPARE(ReadbackVerifier::uptimeSec(ascInfo(QStringLiteral("LED[1]"))), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestReadbackVerdicts)
#include "test_readback_verdicts.moc"
