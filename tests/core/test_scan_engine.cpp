/*
 * Runs the scan engine against simulated miners on loopback addresses and checks what it stores,
 * announces and logs. A typical test sets up a MinerFarm, gives the current place a thread count
 * and a segment, calls reScan() and waits until isScanning() is false. init() builds a new store
 * and engine for each test and connects handlers that turn the engine's signals into the m_
 * counters and lists the tests compare. Some tests leave out the farm or the run and call the
 * worker or the parsing step directly, or set a worker starter that fails or sends invalid
 * messages.
 */
#include "estats_samples.h"
#include "farm_store.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/auto_scan_timer.h"
#include "engine/scan_engine.h"
#include "engine/scan_entry_parser.h"
#include "service/place_service.h"
#include "utils/hi_constant.h"

#include "miner_farm.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace QTest {
// Lets a failed QCOMPARE print optional strings, so that an absent value can be told from an empty
// one. Qt Test frees the returned text with delete[], which is why the literal is copied with
// qstrdup.
template <> inline char *toString(const std::optional<QString> &value)
{
    return value ? toString(*value) : qstrdup("(absent)");
}
} // namespace QTest

// Scans of a simulated farm on loopback (127.42.x.y), driven through the engine as the home
// page drives it: the place service's current place and segments, the real database, real
// worker threads and sockets.
class TestScanEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    // Declared after m_store because the engine works on raw pointers into it. Members are
    // destroyed in reverse order, so the engine goes first here as well as in cleanup().
    std::unique_ptr<ScanEngine> m_engine;

    // What the engine asked of the home page.
    QList<QPair<QString, QString>> m_alerts;
    // Each value the engine announced, in order. {true, false} means exactly one run that began
    // and ended; a second start or a repeated signal would show as extra items.
    QList<bool> m_scanningChanges;
    QList<bool> m_scanningAtProblem; // whether a run showed while each problem was said
    int m_reloads = 0;
    QList<qint64> m_reloadTimes; // ms since the test's clock started, one per reload
    QElapsedTimer m_clock;
    // Stays -1 until the first reload, so that "no reload yet" differs from a reload that found an
    // empty table.
    int m_rowsAtLastReload = -1;
    int m_messages = 0;        // progress refreshes during a run = results messages handled
    int m_firstScanTotal = -1; // scanTotal as the first results message saw it
    int m_lastScanDone = 0;    // scanDone after the last results message
    QStringList m_workerNames;

    // Dereferences the current place without a check, so the store has to have one. The tests rely
    // on FarmStore for that.
    Place place() const { return *m_store->places->currentPlace(); }

    // Adds the segment and also expands it into single addresses. The engine scans those
    // addresses; a segment added without expansion gives it nothing to do, which
    // refusedStartsLeaveTheTable() uses.
    void addSegment(const QString &segment)
    {
        m_store->places->addNetworkSegmentAndExpand(place(), segment, QString());
    }

    // Log lines are matched by their exact wording, so changing a message in the engine also means
    // changing the text in these tests.
    int logCount(const QString &text) const { return int(m_store->box->logText().count(text)); }

    // Looks a miner up in the first 1000 rows. If there is none, the empty model comes back, so a
    // test checks for a missing row with !row(ip).ip.
    MachineLogModel row(const QString &ip)
    {
        for (const MachineLogModel &r : m_store->logDao->getMachineLogList(1, 1000)) {
            if (r.ip == ip)
                return r;
        }
        return {};
    }

    // Sets up pool "A" with the farm's own worker name and URLs and a trigger that refers to it.
    // Miners left at their defaults then match, and one with another pool setting is marked with
    // type "1".
    void addPoolTrigger(const FarmOptions &farm)
    {
        m_store->places->pools()->addPool(PoolModel{QStringLiteral("pool-a"), QStringLiteral("A"), farm.poolWorker,
                                                    farm.poolUrls.at(0), farm.poolUrls.at(1), farm.poolUrls.at(2),
                                                    QStringLiteral("x")});
        m_store->places->triggers()->addTrigger(TriggerModel{QStringLiteral("t-pool"),
                                                             m_store->places->currentPlaceId(), QStringLiteral("1"),
                                                             QStringLiteral("A"), std::nullopt, true});
    }

    // Builds one entry as a worker would send it. The order of the four replies is fixed: status,
    // version, pools, network.
    static QString entry(const QString &ip, const QString &estats, const QString &version, const QString &pools,
                         const QString &ipReply)
    {
        return ScanEntryParser::entryText(ip, {estats, version, pools, ipReply});
    }

private slots:
    // Done once before all tests, since the simulated miners and the scans open many sockets in
    // one process.
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_engine = std::make_unique<ScanEngine>(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());

        // Qt Test uses one object for all slots, so what an earlier test recorded would be counted
        // in the next one unless it is cleared here.
        m_alerts.clear();
        m_scanningChanges.clear();
        m_scanningAtProblem.clear();
        m_reloads = m_messages = m_lastScanDone = 0;
        m_reloadTimes.clear();
        m_clock.start();
        m_rowsAtLastReload = -1;
        m_firstScanTotal = -1;
        m_workerNames.clear();
        // The state is read inside the handler, at the moment the problem is announced. Reading it
        // after reScan() has returned would not show whether the run had ended before the warning.
        connect(m_engine.get(), &ScanEngine::problem, this, [this](ScanProblem problem) {
            const QString title = ScanProblems::titleKey(problem), message = ScanProblems::messageKey(problem);
            m_alerts.append({title, message});
            m_scanningAtProblem << m_engine->isScanning();
        });
        connect(m_engine.get(), &ScanEngine::isScanningChanged, this, [this](bool on) { m_scanningChanges << on; });
        // Counts the rows at the time of the signal, so a test can tell whether the last reload
        // already saw all of them.
        connect(m_engine.get(), &ScanEngine::rowsStored, this, [this] {
            ++m_reloads;
            m_reloadTimes << m_clock.elapsed();
            m_rowsAtLastReload = m_store->logDao->selectCount();
            m_store->logDao->getMachineLogList(1, 15); // what the home page does
        });
        connect(m_engine.get(), &ScanEngine::progressChanged, this, [this] {
            // Progress is also announced when it is set to zero. Skipping those calls keeps
            // m_messages equal to the results messages and leaves the last real progress in
            // m_lastScanDone after the engine has reset its own.
            if (m_engine->scanDone() == 0)
                return;
            ++m_messages;
            if (m_firstScanTotal < 0)
                m_firstScanTotal = m_engine->scanTotal();
            m_lastScanDone = m_engine->scanDone();
        });
        // Starts real workers and just notes their names on the way, so the number and naming of
        // the workers can be checked. Tests that need a failing or odd worker replace this
        // starter.
        m_engine->setWorkerStarter([this](const QString &name, WorkerThread::Entry entry, MessagePort::Sender sender) {
            m_workerNames << name;
            return WorkerThread::start(name, std::move(entry), std::move(sender));
        });
    }

    // The engine has to go before the store, because it holds pointers to the store's service and
    // DAOs.
    void cleanup()
    {
        m_engine.reset();
        m_store.reset();
    }

    // 250 miners, 8 threads: shards of 32 (the last 26), one results and one finished
    // message per worker, every row stored and classified, abnormal miners first.
    void scansAFarm()
    {
        MinerFarm farm;
        const QStringList ips = farm.addMiners(QStringLiteral("127.42.1.1-250"));
        const QString poolTampered = QStringLiteral("127.42.1.7");
        const QString tooWarm = QStringLiteral("127.42.1.200");
        // The third pool's URL no longer matches the configured pool, so this miner should be
        // marked with type "1".
        farm.updateState(poolTampered, [](MinerState &s) { s.pools[2].url = QStringLiteral("stratum+tcp://x:1"); });
        // 45 is above the limit of 40 in the temperature trigger added below, so this miner should
        // be marked with type "2".
        farm.updateState(tooWarm, [](MinerState &s) { s.ambientTemp = 45; });
        farm.start();

        addPoolTrigger(farm.options());
        m_store->places->triggers()->addTrigger(TriggerModel{QStringLiteral("t-temp"),
                                                             m_store->places->currentPlaceId(), QStringLiteral("2"),
                                                             QStringLiteral("40"), QStringLiteral("1"), true});
        // The shard size is the number of addresses divided by the threads, rounded up: 250 / 8
        // gives 32. Seven shards of 32 make 224, which leaves 26 for the eighth.
        m_store->places->scanSettings()->changeAutoScanThreadCount(8);
        addSegment(QStringLiteral("127.42.1.1-250"));

        // Attached before reScan() because the count of 0 is announced while reScan() is still
        // running; the two checks after the call look for it without waiting.
        QSignalSpy counts(m_engine.get(), &ScanEngine::totalCountChanged);
        QVERIFY(m_engine->reScan());
        QVERIFY(m_engine->isScanning());
        QCOMPARE(counts.count(), 1); // the emptied table, announced even though 0 is no news here
        QCOMPARE(counts.at(0).at(0).toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 120000);
        QCOMPARE(counts.last().at(0).toInt(), 250);

        // Workers are numbered from 1 and started in that order, so the list is compared as it was
        // recorded, without sorting.
        QStringList expectedNames;
        for (int i = 1; i <= 8; ++i)
            expectedNames << ScanEngine::kWorkerPrefix + QString::number(i);
        QCOMPARE(m_workerNames, expectedNames);
        // No shard is larger than 100 addresses, so each of the 8 workers sends its results in a
        // single message.
        QCOMPARE(m_messages, 8);
        // The total is already complete at the first results message. A total that grew with the
        // messages would make the progress display jump.
        QCOMPARE(m_firstScanTotal, 250);
        QCOMPARE(m_lastScanDone, 250);
        // The line break belongs to the searched text, so that 32 is matched as the whole number
        // at the end of a line.
        QCOMPARE(logCount(QStringLiteral("准备解析并入库 32\n")), 7);
        QCOMPARE(logCount(QStringLiteral("准备解析并入库 26\n")), 1);
        // The emptied table, then the stored rows: at most one reload per 250 ms while rows
        // come, and a last one with every row.
        QVERIFY2(m_reloads >= 2 && m_reloads <= 1 + 8, qPrintable(QString::number(m_reloads)));
        // The loop stops before the last reload, since the final one comes at the end of the run
        // and may follow the one before it sooner. The 5 ms leave room for timer and clock
        // rounding.
        for (int i = 1; i + 1 < m_reloadTimes.size(); ++i)
            QVERIFY2(m_reloadTimes.at(i) - m_reloadTimes.at(i - 1) >= ScanEngine::kReloadGapMs - 5,
                     qPrintable(QStringLiteral("reloads %1 ms apart").arg(m_reloadTimes.at(i) - m_reloadTimes.at(i - 1))));
        QCOMPARE(m_rowsAtLastReload, 250);

        // The end state.
        QCOMPARE(m_scanningChanges, (QList<bool>{true, false}));
        // Progress goes back to 0 of 0 when the run ends, while totalCount() keeps the number of
        // stored rows.
        QCOMPARE(m_engine->scanDone(), 0);
        QCOMPARE(m_engine->scanTotal(), 0);
        QCOMPARE(m_engine->totalCount(), 250);
        QCOMPARE(logCount(QStringLiteral("计算完毕 整体结束")), 1);
        QVERIFY(m_store->box->logText().contains(QStringLiteral("],共扫描到机器数:[250]")));
        QVERIFY(m_alerts.isEmpty());

        // Abnormal miners head page 1.
        const QList<MachineLogModel> page = m_store->logDao->getMachineLogList(1, 15);
        QCOMPARE(page.size(), 15);
        // The two marked rows are collected in a map because their order among themselves is not
        // part of the check, just that they take the first two places.
        QMap<QString, QString> flagged{{page.at(0).ip.value(), page.at(0).execType.value()},
                                       {page.at(1).ip.value(), page.at(1).execType.value()}};
        QCOMPARE(flagged,
                 (QMap<QString, QString>{{poolTampered, QStringLiteral("1")}, {tooWarm, QStringLiteral("2")}}));
        // The other 13 rows of the page have to be unmarked, so the two triggers did not catch
        // miners they should not.
        for (qsizetype i = 2; i < page.size(); ++i)
            QCOMPARE(page.at(i).execType, QString());

        // A normal row, field by field against the miner's own state.
        const QString ip = ips.at(41);
        const MinerState s = farm.state(ip);
        const MachineLogModel r = row(ip);
        QCOMPARE(r.placeId, m_store->places->currentPlaceId());
        QCOMPARE(r.dna, s.dna);
        QCOMPARE(r.type, s.model);
        QCOMPARE(r.cgminer, QStringLiteral("4.11.1"));
        // The temperature is stored as text, so the simulated number is converted before
        // comparing.
        QCOMPARE(r.temp, QString::number(s.ambientTemp));
        QCOMPARE(r.pool1Url, s.pools[0].url);
        QCOMPARE(r.pool3Url, s.pools[2].url);
        QCOMPARE(r.pool1StratumActive, 1);
        QCOMPARE(r.pool2StratumActive, 0);
        QCOMPARE(r.ipProtocol, s.network.dhcp ? QStringLiteral("D") : QStringLiteral("S"));
        QCOMPARE(r.mask, s.network.mask);
        QCOMPARE(r.gateway, s.network.gateway);
        // The miner counts the status queries it received. One per miner means that no address was
        // put in two shards and that no query was repeated.
        for (const QString &each : ips)
            QCOMPARE(farm.state(each).count(QStringLiteral("estats")), 1);
    }

    // Addresses without a listener answer at once: the shard and message arithmetic on
    // large counts, without waiting for miners.
    void shardsAndMessages_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("addresses");

        // 250 / 8 rounded up is 32, so there are 8 shards, each small enough for one message.
        QTest::newRow("250 in 8") << "127.42.20.1-250" << 8 << 8 << 8 << 250;
        // Four ranges of 250 addresses make 1000, so each of the 4 workers has 250 and sends three
        // messages: 4 times 3 is 12.
        QTest::newRow("1000 in 4: 100, 100, 50 each") << "127.42.10-13.0-249" << 4 << 4 << 12 << 1000;
        // With fewer addresses than threads the shard size is 1, and 3 workers are started instead
        // of 8.
        QTest::newRow("3 in 8") << "127.42.21.1-3" << 8 << 3 << 3 << 3;
        // 9 / 4 rounded up is 3, which uses up the addresses after three shards, so the fourth
        // thread gets no work and is not started.
        QTest::newRow("9 in 4") << "127.42.22.1-9" << 4 << 3 << 3 << 9;
    }

    // The data row gives the limits and the expected counts. There is no farm, so the addresses
    // fail and progress still has to reach all of them.
    void shardsAndMessages()
    {
        QFETCH(QString, segment);
        QFETCH(int, threads);
        QFETCH(int, workers);
        QFETCH(int, messages);
        QFETCH(int, addresses);

        m_store->places->scanSettings()->changeAutoScanThreadCount(threads);
        addSegment(segment);
        QVERIFY(m_engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 60000);

        QCOMPARE(m_workerNames.size(), workers);
        QCOMPARE(m_messages, messages);
        QCOMPARE(m_lastScanDone, addresses);
        QCOMPARE(m_firstScanTotal, addresses);
        QCOMPARE(m_reloads, 1); // only the one after emptying the table: nothing was saved
        QCOMPARE(m_engine->totalCount(), 0);
        // A batch in which nobody answered must not get as far as saving, so the line that
        // announces saving is absent from the log.
        QCOMPARE(logCount(QStringLiteral("准备解析并入库")), 0);
    }

    // One worker's messages: [0, 100 entries], [0, 100], [0, 50], then [1, its name].
    void workerBatchesItsShard()
    {
        QList<ScanIpModel> shard;
        for (int i = 0; i < 250; ++i)
            shard.append(ScanIpModel{std::nullopt,
                                     QStringLiteral("p"),
                                     QStringLiteral("s"),
                                     QStringLiteral("127.42.14.%1").arg(i),
                                     4028,
                                     {},
                                     {},
                                     {}});
        // The handler gets the messages while the test waits below, because QTRY_COMPARE keeps the
        // event loop running. The messages are collected unread and checked afterwards.
        MessagePort port;
        QList<MessagePort::Message> got;
        port.setHandler([&](const MessagePort::Message &m) { got.append(m); });
        ScanWorkerData data;
        data.shard = shard;
        // The lambda takes its own copy of data, so the worker thread shares no list with the
        // test.
        auto worker = WorkerThread::start(
            QStringLiteral("scan-worker-1"), [data](WorkerContext &c) { ScanEngine::_workerPing(c, data); },
            port.sender());
        // Four messages are three batches and the closing one. The exact number also shows that no
        // empty batch follows the 50.
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 4, 60000);

        QList<qsizetype> sizes;
        // The first item of a message is its type, 0 for results, and the second is the list of
        // entries. The sizes are kept in the order of arrival.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(got.at(i).at(0).toInt(), 0);
            sizes << got.at(i).at(1).toStringList().size();
        }
        QCOMPARE(sizes, (QList<qsizetype>{100, 100, 50}));
        QCOMPARE(got.at(3), (MessagePort::Message{1, QStringLiteral("scan-worker-1")}));
        // An entry is JSON text with the address under "key" and the replies under "value". Where
        // nobody listens, the list holds just the marker for no response, and the address is
        // reported all the same.
        const QJsonObject first = QJsonDocument::fromJson(got.at(0).at(1).toStringList().at(0).toUtf8()).object();
        QCOMPARE(first.value(QStringLiteral("key")).toString(), QStringLiteral("127.42.14.0"));
        QCOMPARE(first.value(QStringLiteral("value")).toVariant().toStringList(),
                 QStringList{QStringLiteral("未响应")});
    }

    // Silent, closing and slow miners, and one that answers only "estats" in time.
    void silentAndSlowMiners()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.42.30.1-8"));
        // This miner takes the connection and never answers, so the worker has to give up by its
        // own timeout for the run to end.
        farm.updateBehavior(QStringLiteral("127.42.30.1"),
                            [](MinerBehavior &b) { b.replyMode = MinerBehavior::ReplyMode::Silent; });
        // A delay of 600 ms still counts as an answer; the row is checked below to have the
        // version fields as well.
        farm.updateBehavior(QStringLiteral("127.42.30.3"), [](MinerBehavior &b) { b.delayMs = 600; });
        // The connection is closed without data. It has to end like silence: the address is
        // counted as done but gets no row.
        farm.updateBehavior(QStringLiteral("127.42.30.5"),
                            [](MinerBehavior &b) { b.replyMode = MinerBehavior::ReplyMode::CloseWithoutReply; });
        // The status reply comes at once, while the other replies take 2600 ms, which is too long.
        // The miner is thus known to exist but tells only part of its data.
        farm.updateBehavior(QStringLiteral("127.42.30.7"), [](MinerBehavior &b) { b.otherDelayMs = 2600; });
        farm.start();
        m_store->places->scanSettings()->changeAutoScanThreadCount(4); // shards of two: the slow ones run side by side
        addSegment(QStringLiteral("127.42.30.1-8"));

        QVERIFY(m_engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 60000);

        QCOMPARE(m_lastScanDone, 8); // the silent ones are counted as done
        // Eight addresses less the silent one and the closing one. The miner with late replies is
        // among the six.
        QCOMPARE(m_engine->totalCount(), 6);
        QVERIFY(!row(QStringLiteral("127.42.30.1")).ip);
        QVERIFY(!row(QStringLiteral("127.42.30.5")).ip);
        QCOMPARE(row(QStringLiteral("127.42.30.3")).cgminer, QStringLiteral("4.11.1"));

        const MachineLogModel late = row(QStringLiteral("127.42.30.7"));
        QCOMPARE(late.dna, farm.state(QStringLiteral("127.42.30.7")).dna);
        // Fields from replies that did not come are absent, not empty, so later code can tell "not
        // reported" from a reported blank.
        QVERIFY(!late.cgminer);
        QVERIFY(!late.pool1Url);
        QVERIFY(!late.mask);
        QVERIFY(!late.type.value_or(QString()).isEmpty()); // from the status report's version text
    }

    // A pool reply listing slots 0 and 2 only, and the IP item of the network query.
    void replyShapes()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.42.40.1-2"));
        const QString twoPools = QStringLiteral("127.42.40.1");
        const QString staticIp = QStringLiteral("127.42.40.2");
        // The reply leaves out slot 1, so the second entry in the list is slot 2. Filling the
        // fields by position would put it in the pool2 fields.
        farm.updateBehavior(twoPools, [](MinerBehavior &b) { b.poolSlots = QList<int>{0, 2}; });
        // The first value is the DHCP flag, which the stored row shows as "D". The other values
        // replace the farm's defaults so that they can be recognised in the row.
        farm.updateState(staticIp, [](MinerState &s) {
            s.network = SimNetwork{true,
                                   QStringLiteral("192.168.1.10"),
                                   QStringLiteral("255.255.255.0"),
                                   QStringLiteral("192.168.1.1"),
                                   QStringLiteral("192.168.1.1"),
                                   QStringLiteral("8.8.8.8")};
        });
        farm.start();
        addPoolTrigger(farm.options());
        m_store->places->scanSettings()->changeAutoScanThreadCount(2);
        addSegment(QStringLiteral("127.42.40.1-2"));

        QVERIFY(m_engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 60000);

        const MinerState s = farm.state(twoPools);
        const MachineLogModel r = row(twoPools);
        // Slot 0 goes to the pool1 fields and slot 2 to the pool3 fields: the slot number in the
        // reply decides, not the place in the list.
        QCOMPARE(r.pool1Url, s.pools[0].url);
        QCOMPARE(r.pool1Accepted, QString::number(s.pools[0].accepted));
        QCOMPARE(r.pool1StratumActive, 1);
        QCOMPARE(r.pool3Url, s.pools[2].url);
        QCOMPARE(r.pool3Stale, QString::number(s.pools[2].stale));
        QCOMPARE(r.pool3StratumActive, 0);
        // The slot that was not listed leaves its fields absent. A 0 for pool2StratumActive would
        // claim that the pool exists but is not in use.
        QVERIFY(!r.pool2Url);
        QVERIFY(!r.pool2Accepted);
        QVERIFY(!r.pool2StratumActive);
        // The missing second user and address count against the pool configuration.
        QCOMPARE(r.execType, QStringLiteral("11"));

        // The row is found under the scanned address, although the miner itself reports
        // 192.168.1.10. The reported address does not replace the one that was asked.
        const MachineLogModel n = row(staticIp);
        QCOMPARE(n.ipProtocol, QStringLiteral("D"));
        QCOMPARE(n.mask, QStringLiteral("255.255.255.0"));
        QCOMPARE(n.gateway, QStringLiteral("192.168.1.1"));
        QCOMPARE(n.execType, QString());
    }

    void duplicateAddressesAreScannedOnce()
    {
        MinerFarm farm;
        const QStringList ips = farm.addMiners(QStringLiteral("127.42.50.1-12"));
        farm.start();
        m_store->places->scanSettings()->changeAutoScanThreadCount(4);
        addSegment(QStringLiteral("127.42.50.1-10"));
        addSegment(QStringLiteral("127.42.50.5-12"));

        QVERIFY(m_engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 60000);

        QCOMPARE(logCount(QStringLiteral("共计查询到了18条IP数据")), 1);
        QCOMPARE(logCount(QStringLiteral("去重之后, 共计查询到了12条IP数据")), 1);
        QCOMPARE(m_firstScanTotal, 12);
        QCOMPARE(m_engine->totalCount(), 12);
        // The miners' own counters confirm the result: the addresses in both segments were asked
        // once, not once per segment.
        for (const QString &ip : ips)
            QCOMPARE(farm.state(ip).count(QStringLiteral("estats")), 1);
    }

    void refusedStartsLeaveTheTable_data()
    {
        // The boolean chooses how the place is set up, and the other columns say what the user is
        // told and which changes of the running state are seen.
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<bool>>("scanningChanges");
        // No segment: refused before a run shows at all. No address: the run shows while the
        // addresses are counted, and is over before the warning.
        QTest::newRow("only segment disabled") << true << "注意"
                                               << "无IP Segment数据" << QList<bool>{};
        QTest::newRow("segment without addresses") << false << "无IP数据"
                                                   << "" << QList<bool>{true, false};
    }

    void refusedStartsLeaveTheTable()
    {
        QFETCH(bool, disabled);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QList<bool>, scanningChanges);

        // Stands for the result of an earlier scan. A start that is refused must leave it in
        // place, so the table may be emptied only after the checks have passed.
        MachineLogModel kept;
        kept.ip = QStringLiteral("127.42.60.1");
        kept.dna = QStringLiteral("kept");
        kept.placeId = m_store->places->currentPlaceId();
        m_store->logDao->saveMachineLog(kept);
        if (disabled) {
            addSegment(QStringLiteral("127.42.60.1-5"));
            m_store->places->enableSegment(QString(), QStringLiteral("127.42.60.1-5"), false);
        } else {
            // The segment exists and is enabled, but it was not expanded, so there are no
            // addresses for it. This gets past the segment check and stops at the address check.
            m_store->places->addNetworkSegment(place(), QStringLiteral("127.42.60.1-5"), QString());
        }

        // Everything up to the warning happens inside this call, so the checks below need no
        // waiting.
        QVERIFY(!m_engine->reScan());
        QCOMPARE(m_alerts, (QList<QPair<QString, QString>>{{title, message}}));
        QCOMPARE(m_scanningChanges, scanningChanges);
        QCOMPARE(m_scanningAtProblem, QList<bool>{false});
        QVERIFY(!m_engine->isScanning());
        QCOMPARE(m_store->logDao->selectCount(), 1);
        // With no rows touched there is no reason for the page to reload either.
        QCOMPARE(m_reloads, 0);
    }

    void failedPreparationResets_data()
    {
        QTest::addColumn<bool>("databaseError");
        // Workers are counted from 1. The number names the start that fails, so 2 means that one
        // worker is already running at that time.
        QTest::addColumn<int>("failingWorker"); // 0: none
        QTest::addColumn<bool>("started");
        QTest::newRow("database error") << true << 0 << false;
        QTest::newRow("second worker cannot start") << false << 2 << false;
        // reScan() has returned true before the ninth start is tried, so the failure reaches the
        // user through the problem signal and not through the return value.
        QTest::newRow("ninth worker cannot start") << false << 9 << true; // started a pass later
    }

    void failedPreparationResets()
    {
        QFETCH(bool, databaseError);
        QFETCH(int, failingWorker);
        QFETCH(bool, started);

        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.42.70.1-4"));
        farm.start();
        // Ten threads for ten addresses give shards of one, so up to ten workers are started and
        // the ninth start is reached.
        m_store->places->scanSettings()->changeAutoScanThreadCount(10);
        addSegment(QStringLiteral("127.42.70.1-10"));

        // Keeps the started workers alive after the engine has let go of them, so the test can
        // wait for their threads to end.
        QList<std::shared_ptr<WorkerThread>> startedWorkers;
        if (databaseError) {
            // The failure is made real by dropping the status table, so emptying it at the start
            // of the scan goes wrong.
            HiDBManager::instance(QStringLiteral("machine_log_table"))
                ->exec(QStringLiteral("DROP TABLE tb_machine_log"));
        } else {
            m_engine->setWorkerStarter([&startedWorkers, failingWorker](const QString &name, WorkerThread::Entry entry,
                                                                        MessagePort::Sender sender) {
                // A null pointer is how a starter reports failure. As the list does not grow after
                // that, a further call in the same run would fail too.
                if (startedWorkers.size() + 1 == failingWorker)
                    return std::shared_ptr<WorkerThread>();
                startedWorkers << WorkerThread::start(name, std::move(entry), std::move(sender));
                return startedWorkers.last();
            });
        }

        QCOMPARE(m_engine->reScan(), started);
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 20000);
        QCOMPARE(m_alerts, (QList<QPair<QString, QString>>{{QStringLiteral("注意"), QStringLiteral("扫描启动失败")}}));
        QCOMPARE(m_scanningChanges, (QList<bool>{true, false}));
        QCOMPARE(m_engine->scanDone(), 0);
        QCOMPARE(m_engine->scanTotal(), 0);
        QCOMPARE(logCount(QStringLiteral("扫描启动失败 - ")), 1);
        // The status table is gone in this case, so the checks on rows and the second scan below
        // cannot be done.
        if (databaseError)
            return;

        // The workers that did start were stopped: what they find reaches nobody.
        QCOMPARE(startedWorkers.size(), failingWorker - 1);
        // The threads have to end first. Messages they sent are then in the queue, and processing
        // events delivers them; just after that do the zero counts prove that they were ignored.
        for (const auto &worker : startedWorkers)
            QVERIFY(worker->wait(20000));
        QCoreApplication::processEvents();
        QCOMPARE(m_engine->scanDone(), 0);
        QCOMPARE(m_store->logDao->selectCount(), 0);
        // And nothing is stuck: the next scan runs.
        m_engine->setWorkerStarter({});
        // The starter was cleared above, so the engine starts its workers by itself again. Four of
        // the ten addresses have a miner, hence 4 rows.
        QVERIFY(m_engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 60000);
        QCOMPARE(m_engine->totalCount(), 4);
    }

    // Auto-scan ticks that come while a scan runs are skipped: the table is emptied once and
    // every miner is asked once.
    void rescanWhileScanningIsSkipped()
    {
        MinerFarm farm;
        const QStringList ips = farm.addMiners(QStringLiteral("127.42.80.1-4"));
        // With two threads and four miners, the delay of 400 ms stretches the run over several
        // timer ticks. Without it the scan could be over before a tick is skipped.
        for (const QString &ip : ips)
            farm.updateBehavior(ip, [](MinerBehavior &b) { b.delayMs = 400; });
        farm.start();
        m_store->places->scanSettings()->changeAutoScanThreadCount(2);
        m_store->places->scanSettings()->updateScanLoop(true);
        // The interval is 5 minutes, and with a minute set to 40 ms below that gives the tick of
        // 200 ms.
        m_store->places->scanSettings()->changeAutoScan(5);
        addSegment(QStringLiteral("127.42.80.1-4"));

        AutoScanTimer timer(m_store->places.get());
        timer.setMinuteMs(40); // a tick every 200 ms
        // The timer is tied straight to reScan(), so a tick during a run goes through the same
        // refusal as a click would.
        connect(&timer, &AutoScanTimer::scanRequested, m_engine.get(), &ScanEngine::reScan);
        timer.startScanTimer();
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isScanning(), 20000);
        const QString skipped = QStringLiteral("扫描正在进行中, 跳过本次扫描请求");
        // Two skipped ticks are awaited, so the refusal is seen to work more than once in the same
        // run.
        QTRY_VERIFY_WITH_TIMEOUT(logCount(skipped) >= 2, 20000);
        // Stopped while the run is still going. A tick after its end would start a second run and
        // spoil the counts below.
        timer.stopScanTimer();
        QVERIFY(!m_engine->reScan()); // the rescan button cannot start a second run either
        // Nor can another layout's engine: there is one status table to empty.
        ScanEngine other(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        // The flag is shared by all engines, which is how the second one knows of the run. It has
        // to be clear again once the first has finished, or no engine could scan any more.
        QVERIFY(ScanEngine::anyScanning());
        QVERIFY(!other.reScan());
        QVERIFY(!other.isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 60000);
        QVERIFY(!ScanEngine::anyScanning());

        QCOMPARE(m_scanningChanges, (QList<bool>{true, false}));
        QCOMPARE(logCount(QStringLiteral("计算完毕 整体结束")), 1);
        QCOMPARE(m_engine->totalCount(), 4);
        for (const QString &ip : ips)
            QCOMPARE(farm.state(ip).count(QStringLiteral("estats")), 1);
    }

    // Entries that cannot be read lose their own row only; the other rows of the message
    // are saved in one go and the page is reloaded once.
    void badEntryLosesOnlyItsRow()
    {
        // The same status reply, and with it the same DNA, is used for several addresses. Rows
        // must therefore be kept by address, since keeping them by DNA would merge these miners
        // into one.
        const QString estats = EstatsSamples::realisticSample(7).reply; // one DNA for five addresses
        const QString version = QStringLiteral("{\"STATUS\":[{\"STATUS\":\"S\"}],\"VERSION\":[{\"CGMiner\":\"4.11.1\","
                                               "\"MODEL\":\"1366\",\"MAC\":\"02ab\"}]}");
        const QString pools =
            QStringLiteral("{\"STATUS\":[{\"STATUS\":\"S\"}],\"POOLS\":[{\"POOL\":0,\"URL\":\"u0\",\"User\":\"w\","
                           "\"Stratum Active\":true},"
                           "{\"POOL\":2,\"URL\":\"u2\",\"User\":\"w\",\"Accepted\":12,\"Stratum Active\":false}]}");
        const QString ipReply = QStringLiteral("STATUS=S,Code=119,Msg=IP[S 10.0.0.9 255.255.0.0 10.0.0.1 10.0.0.1]|");
        // Seven entries: a complete one, broken text, one with a version reply lacking its data,
        // one with a short network reply, one without response, one with the status reply alone,
        // and one with a broken pool reply. The second and the fifth give no row, which leaves 5.
        const QStringList entries{
            entry(QStringLiteral("10.9.0.1"), estats, version, pools, ipReply),
            QStringLiteral("{not json"),
            entry(QStringLiteral("10.9.0.3"), estats, QStringLiteral("{\"STATUS\":[]}"), pools, ipReply),
            entry(QStringLiteral("10.9.0.4"), estats, version, pools, QStringLiteral("IP[D 10.0.0.4 255.0.0.0]")),
            ScanEntryParser::entryText(QStringLiteral("10.9.0.5"), {HiConstant::resultNoResponse()}),
            entry(QStringLiteral("10.9.0.6"), EstatsSamples::realisticSample(8).reply, QString(), QString(), QString()),
            entry(QStringLiteral("10.9.0.7"), estats, version, QStringLiteral("{"), ipReply),
        };

        // Called directly, without a run, so the entries are exactly these and no worker takes
        // part.
        m_engine->_parseAndSave(entries);

        // Only the entry that is no record at all is lost; an odd reply loses its own fields.
        // Every address that answered keeps its row, also those that report one DNA.
        QCOMPARE(m_engine->scanDone(), 7);
        // The entry without response is no parse failure. It is counted as done and left out
        // without a log line, so the failure is logged once.
        QCOMPARE(logCount(QStringLiteral("准备入库的日志数据解析失败 - ")), 1);
        QCOMPARE(logCount(QStringLiteral("准备解析并入库 5\n")), 1);
        QCOMPARE(m_reloads, 1);
        QCOMPARE(m_store->logDao->selectCount(), 5);

        const MachineLogModel last = row(QStringLiteral("10.9.0.7"));
        QCOMPARE(last.placeId, m_store->places->currentPlaceId());
        QCOMPARE(last.type, QStringLiteral("1366"));
        QCOMPARE(last.mac, QStringLiteral("02ab"));
        QVERIFY(!last.api); // copied also when absent
        // The broken pool reply costs this row its pool fields. Type, MAC and network data come
        // from the other replies and are checked to be present around this line.
        QVERIFY(!last.pool3Accepted);
        QCOMPARE(last.ipProtocol, QStringLiteral("S"));
        QCOMPARE(last.mask, QStringLiteral("255.255.0.0"));
        QCOMPARE(last.gateway, QStringLiteral("10.0.0.1"));
        // The status reply alone is enough for a row, even though the three other replies are
        // empty.
        QVERIFY(row(QStringLiteral("10.9.0.6")).dna);
    }

    // Through a run's port, as a misbehaving worker would send them.
    void invalidMessagesAreIgnored()
    {
        // One thread and one address give a single worker, so each invalid message is sent and
        // logged once.
        m_store->places->scanSettings()->changeAutoScanThreadCount(1);
        addSegment(QStringLiteral("127.42.90.1"));
        // Wraps the real worker function: the thread first sends two invalid messages through the
        // run's own port and then does its normal work.
        m_engine->setWorkerStarter([](const QString &name, WorkerThread::Entry entry, MessagePort::Sender sender) {
            return WorkerThread::start(
                name,
                [entry = std::move(entry)](WorkerContext &c) {
                    // The first message has an unknown type. The second has the type for results
                    // but a number where the list of entries belongs, so checking the type alone
                    // is not enough.
                    c.send({7, QStringLiteral("x")});
                    c.send({0, 5});
                    entry(c);
                },
                std::move(sender));
        });
        QVERIFY(m_engine->reScan());
        // The run still has to come to its normal end, which shows that the invalid messages
        // neither stop it nor count as a finished worker.
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isScanning(), 60000);
        QCOMPARE(logCount(QStringLiteral("无效的消息类型: [7,\"x\"]")), 1);
        QCOMPARE(logCount(QStringLiteral("无效的消息类型: [0,5]")), 1);
    }
};

// Gives the worker messages and timers an event loop without needing a display.
QTEST_GUILESS_MAIN(TestScanEngine)
#include "test_scan_engine.moc"
