#include "farm_store.h"

#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/scan_engine.h"
#include "service/place_service.h"

#include "miner_farm.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

// The liveness sweep inside a scan run, against a simulated farm on loopback (127.42.9x.y):
// it must store exactly what the workers alone store, spare the workers the silent
// addresses, and let the miners of the previous scan come first.
class TestScanSweep : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    std::unique_ptr<ScanEngine> m_engine;

    void addSegment(const QString &segment)
    {
        m_store->places->addNetworkSegmentAndExpand(*m_store->places->currentPlace(), segment, QString());
    }

    // One scan to its end; the stored rows in id order.
    QList<MachineLogModel> scan()
    {
        if (!m_engine->reScan())
            return {};
        if (!QTest::qWaitFor([this] { return !m_engine->isScanning(); }, 120000))
            return {};
        return m_store->logDao->getMachineLogList(1, 100000);
    }

    // What a scan reads from a miner, without what changes from one reading to the next.
    static QString fingerprint(const MachineLogModel &r)
    {
        return QStringList{
            r.ip.value_or(QString()),         r.dna.value_or(QString()),      r.type.value_or(QString()),
            r.ver.value_or(QString()),        r.pool1Url.value_or(QString()), r.pool2Url.value_or(QString()),
            r.temp.value_or(QString()),       r.mask.value_or(QString()),     r.gateway.value_or(QString()),
            r.ipProtocol.value_or(QString()), r.workmode.value_or(QString())}
            .join(QLatin1Char('|'));
    }

    static QStringList fingerprints(const QList<MachineLogModel> &rows)
    {
        QStringList list;
        for (const MachineLogModel &r : rows)
            list << fingerprint(r);
        return list;
    }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_engine = std::make_unique<ScanEngine>(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
    }

    void cleanup()
    {
        m_engine.reset();
        m_store.reset();
    }

    // Every misbehaviour of the simulator, addresses that never answer a connection and
    // addresses without a listener, mixed: with the sweep the same rows, and with one worker
    // in the same order, as when the workers ask every address themselves.
    void sweepStoresWhatTheWorkersStore_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one worker: same order") << 1;
        QTest::newRow("five workers") << 5;
    }

    void sweepStoresWhatTheWorkersStore()
    {
        QFETCH(int, threads);
        MinerFarm farm;
        QList<QPair<QString, MinerBehavior>> odd;
        const auto behave = [&odd](const QString &ip, const std::function<void(MinerBehavior &)> &change) {
            MinerBehavior b;
            change(b);
            odd.append({ip, b});
        };
        const QString range = QStringLiteral("127.42.90.1-40");
        const QStringList ips = farm.addMiners(QStringLiteral("127.42.90.1-30"));
        farm.addBlackholes(QStringLiteral("127.42.90.31-36")); // 37-40: nothing listens
        using Mode = MinerBehavior::ReplyMode;
        behave(ips.at(1), [](MinerBehavior &b) { b.replyMode = Mode::Silent; });
        behave(ips.at(2), [](MinerBehavior &b) { b.replyMode = Mode::CloseWithoutReply; });
        behave(ips.at(3), [](MinerBehavior &b) { b.replyMode = Mode::OneCharacter; });
        behave(ips.at(4), [](MinerBehavior &b) { b.delayMs = 600; });
        behave(ips.at(5), [](MinerBehavior &b) { b.keepOpen = true; });
        behave(ips.at(6), [](MinerBehavior &b) { b.nulInside = true; });
        behave(ips.at(7), [](MinerBehavior &b) {
            b.chunks = 4;
            b.chunkGapMs = 30;
        });
        behave(ips.at(8), [](MinerBehavior &b) { b.answerOnAttempt = 2; });
        behave(ips.at(9), [](MinerBehavior &b) { b.separator = MinerBehavior::ItemSeparator::TwoBlanks; });
        behave(ips.at(10), [](MinerBehavior &b) { b.statusSections = 3; });
        behave(ips.at(11), [](MinerBehavior &b) { b.cannedReply = QByteArray("STATUS=S,Msg=odd|"); });
        behave(ips.at(12), [](MinerBehavior &b) { b.estatsDelayMs = 1900; }); // just inside the reply limit
        behave(ips.at(13), [](MinerBehavior &b) { b.poolSlots = QList<int>{1}; });
        farm.start();
        m_store->places->scanSettings()->changeAutoScanThreadCount(threads);
        addSegment(range);

        // Each run meets the miners as they were (answerOnAttempt counts commands).
        const auto reset = [&] {
            for (const auto &[ip, b] : odd)
                farm.setBehavior(ip, b);
            m_store->logDao->cleanMachineLog(); // no miner is "known" to the next run
        };
        reset();
        m_engine->setSweepEnabled(false);
        const QStringList workersAlone = fingerprints(scan());
        reset();
        m_engine->setSweepEnabled(true);
        const QStringList withSweep = fingerprints(scan());

        QVERIFY2(workersAlone.size() >= 20, qPrintable(workersAlone.join(QLatin1Char('\n'))));
        if (threads == 1) {
            QCOMPARE(withSweep, workersAlone);
        } else {
            QStringList a = workersAlone, b = withSweep;
            a.sort();
            b.sort();
            QCOMPARE(b, a);
        }
        for (const QString &ip : farm.blackholeAddresses())
            QVERIFY(!withSweep.join(QLatin1Char('\n')).contains(ip + QLatin1Char('|')));
    }

    // 300 addresses that never answer a connection cost the workers 300 × 300 ms ÷ 2 = 45 s
    // on their own; the sweep waits them out together.
    void silentAddressesCostTheSweepOnly()
    {
        MinerFarm farm;
        const QStringList miners = farm.addMiners(QStringLiteral("127.42.91.1-10"));
        farm.addBlackholes(QStringLiteral("127.42.91.11-254"));
        farm.addBlackholes(QStringLiteral("127.42.92.1-56"));
        farm.start();
        m_store->places->scanSettings()->changeAutoScanThreadCount(2);
        addSegment(QStringLiteral("127.42.91.1-254"));
        addSegment(QStringLiteral("127.42.92.1-56"));

        QElapsedTimer clock;
        clock.start();
        const QList<MachineLogModel> rows = scan();
        QCOMPARE(rows.size(), miners.size());
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(m_store->box->logText().contains(QStringLiteral("经路由或本机")));
    }

    // The miners of the previous scan are asked before anything else of their shard and
    // stored in messages of their own; a new miner is found after them.
    void knownMinersComeFirst()
    {
        MinerFarm farm;
        farm.addBlackholes(QStringLiteral("127.42.93.1-100"));
        const QStringList known = farm.addMiners(QStringLiteral("127.42.93.150-160"));
        const QString newcomer = farm.addMiners(QStringLiteral("127.42.93.120")).value(0);
        farm.updateBehavior(newcomer,
                            [](MinerBehavior &b) { b.replyMode = MinerBehavior::ReplyMode::CloseWithoutReply; });
        farm.start();
        m_store->places->scanSettings()->changeAutoScanThreadCount(2); // shards 1-100 and 101-200
        addSegment(QStringLiteral("127.42.93.1-200"));
        QCOMPARE(scan().size(), known.size());

        farm.setBehavior(newcomer, MinerBehavior{}); // switched on since
        const QList<MachineLogModel> rows = scan();
        QCOMPARE(rows.size(), known.size() + 1);
        QStringList order;
        for (const MachineLogModel &r : rows)
            order << r.ip.value_or(QString());
        QCOMPARE(order.mid(0, known.size()), known);
        QCOMPARE(order.last(), newcomer);
        QVERIFY(m_store->box->logText().contains(QStringLiteral("准备解析并入库 11\n")));
    }
};

QTEST_MAIN(TestScanSweep)
#include "test_scan_sweep.moc"
