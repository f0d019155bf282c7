#include "scan_database.h"
#include "scan_engine_probe.h"

#include "db/hi_db_manager.h"
#include "service/place_service.h"

#include "miner_farm.h"

#include <QTest>

// A scan whose rows cannot all be stored: a full disk or a database that cannot be written
// stops it with the disk message and keeps what was stored; any other failed save costs its
// own rows and is told once at the end. Simulated miners on 127.91.60.x, one worker, so the
// rows arrive in three messages of 100, 100 and 50.
class TestScanStorage final : public QObject {
    Q_OBJECT

    static HiDBManager *database() { return ScanDatabase::database(); }
    static int pageCount() { return ScanDatabase::pageCount(); }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void failedSaves_data()
    {
        QTest::addColumn<QString>("fault");  // SQL, run before the scan or after its first save
        QTest::addColumn<bool>("atStart");   // before reScan()
        QTest::addColumn<QString>("lift");   // SQL that ends the fault
        QTest::addColumn<bool>("completed"); // the run went to its end
        QTest::addColumn<int>("stored");     // rows in the table afterwards
        QTest::addColumn<QString>("message");

        const QString disk = ScanProblems::messageKey(ScanProblem::DiskProblem);
        // The file may not grow past what it holds now: saves fail with SQLITE_FULL.
        QTest::newRow("disk full") << "PRAGMA max_page_count = %1" << false << "PRAGMA max_page_count = 1073741823"
                                   << false << 100 << disk;
        QTest::newRow("database read-only")
            << "PRAGMA query_only = ON" << false << "PRAGMA query_only = OFF" << false << 100 << disk;
        // The table cannot even be emptied: the last scan's row stays.
        QTest::newRow("read-only before the start")
            << "PRAGMA query_only = ON" << true << "PRAGMA query_only = OFF" << false << 1 << disk;
        QTest::newRow("one message refused")
            << "CREATE TRIGGER refuse_one BEFORE INSERT ON tb_machine_log WHEN NEW.ip = '127.91.60.150' "
               "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"
            << true << "DROP TRIGGER refuse_one" << true << 150 << ScanProblems::messageKey(ScanProblem::UnsavedRows);
    }

    void failedSaves()
    {
        QFETCH(QString, fault);
        QFETCH(bool, atStart);
        QFETCH(QString, lift);
        QFETCH(bool, completed);
        QFETCH(int, stored);
        QFETCH(QString, message);

        ScanEngineProbe p;
        QVERIFY(p.store->isValid());
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.91.60.1-250"));
        farm.start();
        p.store->places->scanSettings()->changeAutoScanThreadCount(1);
        p.addSegment(QStringLiteral("127.91.60.1-250"));
        p.keepEarlierRow(QStringLiteral("127.91.99.1"));

        const auto applyFault = [&fault] {
            database()->exec(fault.contains(QLatin1String("%1")) ? fault.arg(pageCount()) : fault);
        };
        bool applied = false;
        // Right after a save (every save is followed by the progress it made).
        connect(p.engine.get(), &ScanEngine::progressChanged, &p.context, [&] {
            if (!applied && p.store->logDao->selectCount() > 0 && p.engine->minersFound() > 0) {
                applied = true;
                applyFault();
            }
        });
        if (atStart) {
            applied = true;
            applyFault();
        }

        const bool started = p.engine->reScan();
        QCOMPARE(started, !(atStart && !completed));
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        QVERIFY(applied);
        QCOMPARE(p.alerts, (QList<QPair<QString, QString>>{{QStringLiteral("注意"), message}}));
        QCOMPARE(p.scanningChanges, (QList<bool>{true, false}));
        QCOMPARE(p.finished, started ? 1 : 0);
        QCOMPARE(p.store->logDao->selectCount(), stored);
        QCOMPARE(p.engine->totalCount(), stored);
        QCOMPARE(p.engine->scanDone(), 0);
        QCOMPARE(p.logCount(QStringLiteral("计算完毕 整体结束")), completed ? 1 : 0);
        if (started && !completed)
            QCOMPARE(p.logCount(QStringLiteral("磁盘已满或数据库无法写入, 停止扫描, 已保存的矿机数: [100]")), 1);
        if (completed)
            QCOMPARE(p.logCount(QStringLiteral("本次扫描有 100 台矿机的数据未能保存")), 1);

        // Nothing is left stuck: once the disk is back, the next scan stores every miner.
        database()->exec(lift);
        p.alerts.clear();
        QVERIFY(p.engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        QVERIFY(p.alerts.isEmpty());
        QCOMPARE(p.store->logDao->selectCount(), 250);
    }
};

QTEST_GUILESS_MAIN(TestScanStorage)
#include "test_scan_storage.moc"
