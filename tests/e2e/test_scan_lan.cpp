#include "farm_store.h"

#include "engine/scan_engine.h"
#include "model/machine_log_model.h"
#include "utils/tcp_utils.h"

#include "lan_lab.h"
#include "miner_farm.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A scan over a real LAN: the scanner and the farm in two network namespaces joined by a veth
// pair, so every empty address costs an unanswered ARP resolution, as on a farm. A /20 with 100
// miners spread over it: every miner must be found, and much faster than one address after
// another per thread. Needs root (namespaces); skipped otherwise.
class TestScanLan : public QObject {
    Q_OBJECT

    static constexpr int kAddresses = 4096; // 198.18.16.0/20
    static constexpr int kMiners = 100;
    static constexpr int kThreads = 30;

    std::unique_ptr<LanLab> m_lab;
    std::unique_ptr<MinerFarm> m_farm;
    QStringList m_miners;

    static QString addressAt(int offset)
    {
        const quint32 a = (198u << 24) | (18u << 16) | (16u << 8) | quint32(offset);
        return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xff).arg((a >> 8) & 0xff).arg(a & 0xff);
    }

private slots:
    void initTestCase()
    {
        QString why;
        if (!LanLab::available(&why))
            QSKIP(qPrintable(QStringLiteral("the LAN scan test needs its own network namespaces: ") + why));
        for (int i = 0; i < kMiners; ++i)
            m_miners.append(addressAt(7 + i * kAddresses / kMiners));

        m_lab = std::make_unique<LanLab>();
        QString error;
        QVERIFY2(m_lab->setUp(&error), qPrintable(error));
        QVERIFY2(m_lab->addFarmAddresses(m_miners, &error), qPrintable(error));
        // The miners bind on this thread, in the farm's namespace; the scan then runs from the
        // scanner's, on threads created there.
        QVERIFY2(m_lab->enterFarm(&error), qPrintable(error));
        m_farm = std::make_unique<MinerFarm>();
        for (const QString &miner : std::as_const(m_miners))
            m_farm->addMiners(miner);
        m_farm->start();
        QVERIFY2(m_lab->enterScanner(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_farm.reset();
        m_lab.reset(); // deletes the namespaces and brings this thread back
    }

    void everyMinerOfASlash20IsFound()
    {
        FarmStore store;
        QVERIFY(store.isValid());
        store.places->scanSettings()->changeAutoScanThreadCount(kThreads);
        QCOMPARE(store.places->addNetworkSegmentAndExpand(*store.places->currentPlace(),
                                                          QStringLiteral("198.18.16-31.0-255"), QString()),
                 kAddresses);
        ScanEngine engine(store.places.get(), store.logDao.get(), store.scanIpDao.get());
        QSignalSpy finished(&engine, &ScanEngine::scanFinished);

        QElapsedTimer wall;
        wall.start();
        QVERIFY(engine.reScan());
        QVERIFY(finished.wait(180000));
        const qint64 wallMs = wall.elapsed();

        QSet<QString> stored;
        for (const MachineLogModel &row : store.logDao->getMachineLogList(1, 2 * kMiners))
            stored.insert(row.ip.value_or(QString()));
        QStringList missed;
        for (const QString &miner : std::as_const(m_miners)) {
            if (!stored.contains(miner))
                missed.append(miner);
        }
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("missed: ") + missed.join(QLatin1Char(' '))));
        QCOMPARE(stored.size(), kMiners);

        // One address after another per thread, every empty one waiting out the connect limit.
        const qint64 sequentialMs = qint64(kAddresses - kMiners) * TcpUtils::connectTimeoutMs / kThreads;
        qInfo("wall %lld ms, sequential model %lld ms", qlonglong(wallMs), qlonglong(sequentialMs));
        // TIME: needs the scan's liveness sweep; one address after another per thread takes
        // about the sequential model.
        QVERIFY2(wallMs < sequentialMs * 6 / 10,
                 qPrintable(QStringLiteral("%1 ms, sequential model %2 ms").arg(wallMs).arg(sequentialMs)));
    }
};

QTEST_GUILESS_MAIN(TestScanLan)
#include "test_scan_lan.moc"
