#include "scan_engine_probe.h"

#include "db/hi_db_manager.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"

#include "miner_farm.h"

#include <QTest>
#include <QTimer>

// How a scan starts: what it checks before the status table is emptied, and how a place
// too large to read in one go is prepared while the event loop keeps turning. Simulated
// miners on 127.91.x.y.
class TestScanStart final : public QObject {
    Q_OBJECT

    std::unique_ptr<ScanEngineProbe> m_probe;

    // 5,120 + 5,120 addresses overlapping by 1,280, and 20 more: 10,260 stored, 8,980 once
    // each, read in five pages (4,096 + 1,024 per large segment, then 20).
    void addLargePlace()
    {
        m_probe->addSegment(QStringLiteral("127.91.10-29.0-255"));
        m_probe->addSegment(QStringLiteral("127.91.25-44.0-255"));
        m_probe->addSegment(QStringLiteral("127.91.50.1-20"));
    }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }
    void init()
    {
        m_probe = std::make_unique<ScanEngineProbe>();
        QVERIFY(m_probe->store->isValid());
    }
    void cleanup()
    {
        // The thread count in force is process-wide.
        m_probe->store->places->scanSettings()->changeAutoScanThreadCount(ScanSettings::kDefaultThreadCount);
        m_probe.reset();
    }

    void unusableThreadCountKeepsTheTable_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<bool>("large");
        QTest::newRow("no thread") << 0 << false;
        QTest::newRow("negative") << -2 << false;
        QTest::newRow("no thread, large place") << 0 << true;
    }

    // A scan that cannot be cut into shards is refused before the table is emptied.
    void unusableThreadCountKeepsTheTable()
    {
        QFETCH(int, threads);
        QFETCH(bool, large);

        ScanEngineProbe &p = *m_probe;
        if (large)
            addLargePlace();
        else
            p.addSegment(QStringLiteral("127.91.1.1-5"));
        p.keepEarlierRow(QStringLiteral("127.91.99.1"));
        p.store->places->scanSettings()->changeAutoScanThreadCount(threads);

        QVERIFY(!p.engine->reScan());
        QCOMPARE(p.alerts, (QList<QPair<QString, QString>>{{QStringLiteral("注意"), QStringLiteral("扫描启动失败")}}));
        QCOMPARE(p.scanningChanges, (QList<bool>{true, false}));
        QVERIFY(!ScanEngine::anyScanning());
        QCOMPARE(p.store->logDao->selectCount(), 1);
        QCOMPARE(p.reloads, 0);
        QVERIFY(p.workerNames.isEmpty());
        QCOMPARE(p.logCount(QStringLiteral("扫描启动失败 - 扫描线程数无效: %1").arg(threads)), 1);
    }

    void storedThreadCountIsChecked_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("inForce");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a choice") << "16" << 16 << false;
        QTest::newRow("one") << "1" << 1 << false;
        QTest::newRow("the most accepted") << "64" << 64 << false;
        QTest::newRow("zero") << "0" << ScanSettings::kDefaultThreadCount << true;
        QTest::newRow("negative") << "-3" << ScanSettings::kDefaultThreadCount << true;
        QTest::newRow("too many") << "65" << ScanSettings::kDefaultThreadCount << true;
        QTest::newRow("not a number") << "eight" << ScanSettings::kDefaultThreadCount << true;
    }

    // A damaged settings file gives the default, in force and written back, and says so.
    void storedThreadCountIsChecked()
    {
        QFETCH(QString, stored);
        QFETCH(int, inForce);
        QFETCH(bool, replaced);

        const QString key(HiCache::threadCountIntervalKey);
        HiCache::getInstance()->setString(key, stored);
        m_probe->store->places->initSetting();

        QCOMPARE(ScanSettings::threadCount(), inForce);
        QCOMPARE(m_probe->store->places->scanSettings()->threadCountSelectedValue(), inForce);
        QCOMPARE(HiCache::getInstance()->getInt(key), std::optional<int>(inForce));
        QCOMPARE(m_probe->logCount(QStringLiteral("存储的线程个数无效: [")), replaced ? 1 : 0);
    }

    // A place holding more addresses than one slice: reScan() returns before anything is
    // read, one page per event-loop pass, the plan on the pool; then the run goes on as any.
    void largePlaceIsPreparedInSteps()
    {
        ScanEngineProbe &p = *m_probe;
        MinerFarm farm;
        const QStringList miners =
            farm.addMiners(QStringLiteral("127.91.27.1-10")) + farm.addMiners(QStringLiteral("127.91.50.1-20"));
        farm.start();
        p.store->places->scanSettings()->changeAutoScanThreadCount(8);
        addLargePlace();
        p.keepEarlierRow(QStringLiteral("127.91.99.1"));

        int passes = 0;
        int passesBeforeEmptied = -1;
        int firstScanTotal = -1;
        QTimer pulse;
        pulse.setInterval(0);
        connect(&pulse, &QTimer::timeout, &p.context, [&passes] { ++passes; });
        connect(p.engine.get(), &ScanEngine::rowsStored, &p.context, [&] {
            if (passesBeforeEmptied < 0)
                passesBeforeEmptied = passes;
        });
        connect(p.engine.get(), &ScanEngine::progressChanged, &p.context, [&] {
            if (p.engine->scanDone() > 0 && firstScanTotal < 0)
                firstScanTotal = p.engine->scanTotal();
        });
        pulse.start();

        QVERIFY(p.engine->reScan());
        QVERIFY(p.engine->isScanning());
        QCOMPARE(p.store->logDao->selectCount(), 1); // not emptied yet
        QVERIFY(!p.engine->reScan());                // one run at a time, preparing included
        QCOMPARE(p.logCount(QStringLiteral("扫描正在进行中, 跳过本次扫描请求")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 180000);

        QVERIFY2(passesBeforeEmptied >= 5, qPrintable(QString::number(passesBeforeEmptied)));
        QCOMPARE(p.scanningChanges, (QList<bool>{true, false}));
        QVERIFY(p.alerts.isEmpty());
        QCOMPARE(p.workerNames.size(), 8);
        QCOMPARE(firstScanTotal, 8980);
        QCOMPARE(p.engine->totalCount(), 30);
        for (const QString &ip : miners)
            QCOMPARE(farm.state(ip).count(QStringLiteral("estats")), 1);

        // The same log lines as a start in one go, in the same order.
        const QString log = p.store->box->logText();
        qsizetype at = 0;
        for (const QString &line :
             {QStringLiteral("共计查询到了10260条IP数据"), QStringLiteral("去重之后, 共计查询到了8980条IP数据"),
              QStringLiteral("自动扫描需要拆分为 8 个分片（线程）"), QStringLiteral("主线数据已经生成完毕"),
              QStringLiteral("主线程已经执行完毕"), QStringLiteral("],共扫描到机器数:[30]")}) {
            const qsizetype found = log.indexOf(line, at);
            QVERIFY2(found > at, qPrintable(line));
            at = found;
        }
    }

    void interruptedPreparation_data()
    {
        QTest::addColumn<int>("passes");        // event-loop passes before the interruption
        QTest::addColumn<QString>("interrupt"); // what happens then
        QTest::addColumn<QString>("title");     // the alert ("" when the engine is gone)
        QTest::addColumn<QString>("message");

        QTest::newRow("engine destroyed at once") << 0 << "destroy"
                                                  << ""
                                                  << "";
        QTest::newRow("engine destroyed mid-read") << 2 << "destroy"
                                                   << ""
                                                   << "";
        QTest::newRow("engine destroyed while planning") << 6 << "destroy"
                                                         << ""
                                                         << "";
        QTest::newRow("addresses deleted") << 0 << "delete"
                                           << "无IP数据"
                                           << "";
        QTest::newRow("address table dropped") << 1 << "drop"
                                               << "注意"
                                               << "扫描启动失败";
    }

    // Whatever ends a preparation in steps, the earlier rows stay, no worker starts and the
    // program is free to scan again.
    void interruptedPreparation()
    {
        QFETCH(int, passes);
        QFETCH(QString, interrupt);
        QFETCH(QString, title);
        QFETCH(QString, message);

        ScanEngineProbe &p = *m_probe;
        addLargePlace();
        p.keepEarlierRow(QStringLiteral("127.91.99.1"));
        QVERIFY(p.engine->reScan());
        for (int i = 0; i < passes; ++i)
            QCoreApplication::processEvents();

        if (interrupt == QLatin1String("destroy")) {
            p.engine.reset();
            QVERIFY(!ScanEngine::anyScanning());
            QCoreApplication::processEvents();
        } else {
            if (interrupt == QLatin1String("delete"))
                p.store->scanIpDao->delScanIp(p.store->places->currentPlaceId());
            else
                HiDBManager::instance(QStringLiteral("machine_log_table"))
                    ->exec(QStringLiteral("DROP TABLE tb_ip_parse"));
            QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
            QCOMPARE(p.alerts, (QList<QPair<QString, QString>>{{title, message}}));
            QCOMPARE(p.scanningChanges, (QList<bool>{true, false}));
        }
        QVERIFY(p.workerNames.isEmpty());
        QCOMPARE(p.reloads, 0);
        QCOMPARE(p.store->logDao->selectCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestScanStart)
#include "test_scan_start.moc"
