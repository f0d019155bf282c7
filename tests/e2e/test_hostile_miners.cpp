#include "../engine/scan_engine_probe.h"

#include "db/machine_log_dao.h"
#include "service/place_service.h"

#include "farm_tweak.h"
#include "miner_farm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <ctime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Miners that misbehave on purpose (huge, endless or dripping replies, garbage bytes, broken
// or deeply nested JSON, absurd values, a hundred thousand items, a megabyte in one field,
// connections closed or reset at once), first as the simulator puts them on the wire, then
// mixed into a farm of healthy miners for a whole scan: the scan ends in bounded time, every
// healthy miner is stored, every hostile one is stored as far as it can be read or fails
// with a log line naming it, the memory stays bounded and the UI thread keeps its pulse.
// Loopback addresses 127.93.x.y only.
namespace {

enum class End { Closed, Reset, Open };
enum class Check { None, NotJson, ManyPools, Replacement, LongDna, Nested };

} // namespace

Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Check)

class TestHostileMiners final : public QObject {
    Q_OBJECT

    // What a scan keeps of a hostile miner, read in one field of its row.
    enum class Kept { Intact, Empty, Garbled, Long, Absent };

    struct Wire {
        QByteArray bytes; // the first bytes only
        qint64 total = 0;
        End end = End::Open;
    };

    // Reads what the miner sends for the command, keeping at most 16 MB, until it closes, the
    // connection breaks, stopAfter bytes arrived or waitMs passed.
    static Wire readRaw(const QString &host, const QByteArray &command, qint64 stopAfter, int waitMs)
    {
        Wire wire;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(4028);
        inet_pton(AF_INET, host.toLatin1().constData(), &sa.sin_addr);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0 ||
            ::send(fd, command.constData(), size_t(command.size()), MSG_NOSIGNAL) != command.size()) {
            wire.end = End::Reset;
            ::close(fd);
            return wire;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        char chunk[65536];
        while (wire.total < stopAfter) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                break;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                wire.end = n == 0 ? End::Closed : End::Reset;
                break;
            }
            wire.total += n;
            if (wire.bytes.size() < 16 * 1024 * 1024)
                wire.bytes.append(chunk, n);
        }
        ::close(fd);
        return wire;
    }

    static qint64 threadCpuMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    static qint64 statusKb(const char *key)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression re(QLatin1String(key) + QStringLiteral(":\\s+(\\d+) kB"));
        return re.match(QString::fromLatin1(f.readAll())).captured(1).toLongLong();
    }

    // One hostile kind of the farm, what a scan keeps of it in each mode (every reply hostile,
    // only the pool reply, only the version reply) and whether its failure is logged by name.
    struct Kind {
        const char *tweak;
        Kept every;
        Kept pools;
        Kept version;
        bool loggedWhenLost;
    };
    static QList<Kind> kinds()
    {
        using K = Kept;
        return {
            {"huge", K::Absent, K::Empty, K::Empty, true},
            {"endless", K::Absent, K::Empty, K::Empty, true},
            {"drip=1000", K::Absent, K::Empty, K::Empty, true},
            {"garbled", K::Intact, K::Garbled, K::Intact, true},
            {"malformed", K::Empty, K::Empty, K::Empty, true},
            {"deep", K::Intact, K::Empty, K::Empty, true},
            {"absurd", K::Intact, K::Intact, K::Intact, true},
            {"many", K::Intact, K::Intact, K::Intact, true},
            {"bigfield", K::Long, K::Intact, K::Intact, true},
            // Closed before a word: a reset or a plain close, whichever comes first; the
            // latter is a miner that does not answer, which is not logged.
            {"acceptclose", K::Absent, K::Absent, K::Absent, false},
            {"reset", K::Absent, K::Absent, K::Absent, true},
        };
    }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void hostileKindsOnTheWire_data()
    {
        QTest::addColumn<QString>("tweaks"); // FarmTweak kinds, ';' between them
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<End>("end");
        QTest::addColumn<qint64>("minTotal");
        QTest::addColumn<qint64>("maxTotal");
        QTest::addColumn<Check>("check");

        const QByteArray pools = "{\"command\":\"pools\"}";
        const qint64 mb = 1024 * 1024;
        QTest::newRow("huge") << "huge" << QByteArray("estats") << End::Closed << 8 * mb << 8 * mb + 1 << Check::None;
        QTest::newRow("endless") << "endless" << QByteArray("estats") << End::Open << 20 * mb << qint64(-1)
                                 << Check::None;
        QTest::newRow("drip") << "drip=1000" << QByteArray("estats") << End::Open << qint64(1) << qint64(4)
                              << Check::None;
        QTest::newRow("garbled") << "garbled" << QByteArray("estats") << End::Closed << qint64(1000) << mb
                                 << Check::Replacement;
        QTest::newRow("malformed") << "malformed" << pools << End::Closed << qint64(100) << mb << Check::NotJson;
        QTest::newRow("deep") << "deep" << pools << End::Closed << qint64(300000) << mb << Check::Nested;
        QTest::newRow("many") << "many" << pools << End::Closed << 2 * mb << 4 * mb << Check::ManyPools;
        QTest::newRow("bigfield") << "bigfield" << QByteArray("estats") << End::Closed << mb << 2 * mb
                                  << Check::LongDna;
        QTest::newRow("acceptclose") << "acceptclose" << QByteArray("estats") << End::Closed << qint64(0) << qint64(0)
                                     << Check::None;
        QTest::newRow("reset") << "reset" << QByteArray("estats") << End::Reset << qint64(0) << qint64(0)
                               << Check::None;
        QTest::newRow("only the pool reply is hostile")
            << "huge;hostile-only=pools" << QByteArray("estats") << End::Closed << qint64(1000) << qint64(64 * 1024)
            << Check::None;
    }
    void hostileKindsOnTheWire()
    {
        QFETCH(QString, tweaks);
        QFETCH(QByteArray, command);
        QFETCH(End, end);
        QFETCH(qint64, minTotal);
        QFETCH(qint64, maxTotal);
        QFETCH(Check, check);

        MinerFarm farm;
        const QString host = QStringLiteral("127.93.200.1");
        farm.addMiners(host);
        for (const QString &tweak : tweaks.split(QLatin1Char(';')))
            FarmTweak::apply(farm, host + QLatin1Char(':') + tweak);
        farm.start();
        const Wire wire = readRaw(host, command, 20 * 1024 * 1024, 2500);
        // A miner that closes at once may find the command already arrived: then the close is
        // a reset.
        QVERIFY(wire.end == end || (tweaks == QLatin1String("acceptclose") && wire.end == End::Reset));
        QVERIFY2(wire.total >= minTotal && (maxTotal < 0 || wire.total <= maxTotal),
                 qPrintable(QString::number(wire.total)));
        if (wire.total > 0) // what arrives is the start of an answer
            QCOMPARE(wire.bytes.at(0), command.startsWith('{') ? '{' : 'S');
        const QString text = QString::fromUtf8(wire.bytes);
        switch (check) {
        case Check::None:
            break;
        case Check::NotJson:
            QVERIFY(QJsonDocument::fromJson(wire.bytes.chopped(1)).isNull());
            break;
        case Check::Nested:
            QVERIFY(wire.bytes.count("[{\"a\":") >= 49999);
            break;
        case Check::ManyPools:
            QVERIFY(QJsonDocument::fromJson(wire.bytes.chopped(1))["POOLS"].toArray().size() > 100000);
            break;
        case Check::Replacement:
            QVERIFY(wire.bytes.indexOf('\0') < wire.bytes.size() - 1); // NULs inside, not only at the end
            QVERIFY(text.contains(QChar::ReplacementCharacter));
            QVERIFY(text.contains(QStringLiteral("DNA[")));
            break;
        case Check::LongDna: {
            const qsizetype open = text.indexOf(QStringLiteral("DNA[")) + 4;
            const QString dna = text.mid(open, text.indexOf(QLatin1Char(']'), open) - open);
            QVERIFY(dna.size() > 1024 * 1024 && dna.startsWith(QString(1024 * 1024, QLatin1Char('f'))));
            break;
        }
        }
    }

    // Replies just under the size cap, for all four requests of thirty miners in a row: what a
    // worker gathers goes out before it reaches gigabytes.
    void oversizedRepliesStayBounded()
    {
        ScanEngineProbe p;
        QVERIFY(p.store->isValid());
        MinerFarm farm;
        const QString range = QStringLiteral("127.93.2.1-30");
        farm.addMiners(range);
        FarmTweak::apply(farm, range + QStringLiteral(":huge=4000000"));
        farm.start();
        p.store->places->scanSettings()->changeAutoScanThreadCount(1);
        p.addSegment(range);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
        clear.close();
        const qint64 rssBefore = statusKb("VmRSS");
        QVERIFY(p.engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 120000);
        const qint64 peakGrowthKb = statusKb("VmHWM") - rssBefore;
        qInfo("peak memory %lld kB above the start", peakGrowthKb);
        QCOMPARE(p.store->logDao->selectCount(), 30);
        QVERIFY2(peakGrowthKb < 640 * 1024, qPrintable(QString::number(peakGrowthKb)));
    }

    void scanSurvivesHostileMiners_data()
    {
        QTest::addColumn<QByteArray>("hostileCommand"); // empty: every reply
        QTest::newRow("every reply hostile") << QByteArray();
        QTest::newRow("only the pool reply hostile") << QByteArray("pools");
        QTest::newRow("only the version reply hostile") << QByteArray("version");
    }
    void scanSurvivesHostileMiners();
};

void TestHostileMiners::scanSurvivesHostileMiners()
{
    QFETCH(QByteArray, hostileCommand);
    ScanEngineProbe p;
    QVERIFY(p.store->isValid());
    MinerFarm farm;
    const QStringList healthy = farm.addMiners(QStringLiteral("127.93.1.1-30"));
    const QList<Kind> table = kinds();
    QStringList hostile;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QString ip = QStringLiteral("127.93.1.%1").arg(101 + i);
        hostile << ip;
        farm.addMiners(ip);
        FarmTweak::apply(farm, ip + QLatin1Char(':') + QLatin1String(table[i].tweak));
        if (!hostileCommand.isEmpty())
            FarmTweak::apply(farm, ip + QStringLiteral(":hostile-only=") + QString::fromLatin1(hostileCommand));
    }
    farm.start();
    p.store->places->scanSettings()->changeAutoScanThreadCount(4);
    p.addSegment(QStringLiteral("127.93.1.1-120")); // 31-100 and 112-120: nobody listens

    // The UI thread's pulse, and the memory, over the scan alone.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    QVERIFY(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1); // the peak starts afresh
    clear.close();
    const qint64 rssBefore = statusKb("VmRSS");
    // Other programs may hold the two cores for a while, so the UI thread's own work between
    // two pulses (its CPU time) is what must stay short; the wall-clock gap only has to stay
    // far from a freeze.
    QElapsedTimer sincePulse;
    qint64 largestGap = 0;
    qint64 largestBusy = 0;
    qint64 cpuAtPulse = threadCpuMs();
    QTimer pulse;
    pulse.setInterval(5);
    connect(&pulse, &QTimer::timeout, &p.context, [&] {
        largestGap = qMax(largestGap, sincePulse.restart());
        const qint64 cpu = threadCpuMs();
        largestBusy = qMax(largestBusy, cpu - cpuAtPulse);
        cpuAtPulse = cpu;
    });
    QElapsedTimer clock;
    clock.start();
    sincePulse.start();
    pulse.start();
    QVERIFY(p.engine->reScan());
    QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 120000);
    pulse.stop();
    const qint64 scanMs = clock.elapsed();
    const qint64 peakGrowthKb = statusKb("VmHWM") - rssBefore;
    qInfo("scan %lld ms, UI thread: largest gap %lld ms, longest busy %lld ms; peak memory %lld kB above the "
          "start",
          scanMs, largestGap, largestBusy, peakGrowthKb);

    // Each hostile miner costs at most four reply limits; the workers share the rest.
    QVERIFY2(scanMs < 30000, qPrintable(QString::number(scanMs)));
    QVERIFY2(largestBusy < 200, qPrintable(QString::number(largestBusy)));
    QVERIFY2(largestGap < 2000, qPrintable(QString::number(largestGap)));
    QVERIFY2(peakGrowthKb < 512 * 1024, qPrintable(QString::number(peakGrowthKb)));
    QVERIFY(p.alerts.isEmpty());
    QCOMPARE(p.finished, 1);

    QHash<QString, MachineLogModel> rows;
    for (const MachineLogModel &r : p.store->logDao->getMachineLogList(1, 100000))
        rows.insert(r.ip.value_or(QString()), r);
    for (const QString &ip : healthy) {
        QVERIFY2(rows.contains(ip), qPrintable(ip));
        QCOMPARE(rows[ip].dna, std::optional<QString>(farm.state(ip).dna));
        QCOMPARE(rows[ip].pool1Url, std::optional<QString>(farm.state(ip).pools[0].url));
        QCOMPARE(rows[ip].mac, std::optional<QString>(farm.state(ip).mac));
    }
    const QString log = p.store->box->logText();
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Kind &kind = table[i];
        const QString &ip = hostile[i];
        const MinerState state = farm.state(ip);
        const Kept kept = hostileCommand.isEmpty() ? kind.every : hostileCommand == "pools" ? kind.pools : kind.version;
        const QString what = QStringLiteral("%1 (%2)").arg(QLatin1String(kind.tweak), ip);
        QCOMPARE(rows.contains(ip), kept != Kept::Absent);
        if (kept == Kept::Absent || (kept == Kept::Empty && !hostileCommand.isEmpty())) {
            if (kind.loggedWhenLost)
                QVERIFY2(log.contains(QRegularExpression(QRegularExpression::escape(ip) + QStringLiteral("\\b"))),
                         qPrintable(what));
            continue;
        }
        const MachineLogModel &row = rows[ip];
        // The one field each mode reads from the hostile reply.
        const std::optional<QString> field = hostileCommand.isEmpty()    ? row.dna
                                             : hostileCommand == "pools" ? row.pool1Url
                                                                         : row.mac;
        const QString expected = hostileCommand.isEmpty()    ? state.dna
                                 : hostileCommand == "pools" ? state.pools[0].url
                                                             : state.mac;
        switch (kept) {
        case Kept::Intact:
            QVERIFY2(field == expected, qPrintable(what));
            break;
        case Kept::Empty:
            QVERIFY2(field.value_or(QString()).isEmpty(), qPrintable(what));
            break;
        case Kept::Garbled:
            QVERIFY2(field->contains(QChar::ReplacementCharacter) && !field->contains(QChar(0)), qPrintable(what));
            QVERIFY2(field->endsWith(expected), qPrintable(what));
            break;
        case Kept::Long:
            QVERIFY2(field->size() > 1024 * 1024 && field->endsWith(expected), qPrintable(what));
            break;
        case Kept::Absent:
            break;
        }
        if (hostileCommand.isEmpty() && QLatin1String(kind.tweak) == QLatin1String("absurd")) {
            QCOMPARE(row.temp, std::optional<QString>(QStringLiteral("-273")));
            QCOMPARE(row.ghsavg, std::optional<QString>(QStringLiteral("1e308")));
            QCOMPARE(row.tavg, std::optional<QString>(QStringLiteral("NaN")));
        }
    }
}

QTEST_GUILESS_MAIN(TestHostileMiners)
#include "test_hostile_miners.moc"
