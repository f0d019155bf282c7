#include "scan_database.h"
#include "scan_engine_probe.h"

#include "db/hi_db_manager.h"
#include "service/place_service.h"

#include "miner_farm.h"

#include <QMap>
#include <QSqlQuery>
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
        QTest::addColumn<int>("saved");      // rows the run stored
        QTest::addColumn<QString>("message");

        const QString disk = ScanProblems::messageKey(ScanProblem::DiskProblem);
        // The file may not grow past what it holds now: saves fail with SQLITE_FULL.
        QTest::newRow("disk full") << "PRAGMA max_page_count = %1" << false << "PRAGMA max_page_count = 1073741823"
                                   << false << 100 << disk;
        QTest::newRow("database read-only")
            << "PRAGMA query_only = ON" << false << "PRAGMA query_only = OFF" << false << 100 << disk;
        QTest::newRow("read-only before the start")
            << "PRAGMA query_only = ON" << true << "PRAGMA query_only = OFF" << false << 0 << disk;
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
        QFETCH(int, saved);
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

        QVERIFY(p.engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        QVERIFY(applied);
        QCOMPARE(p.alerts, (QList<QPair<QString, QString>>{{QStringLiteral("注意"), message}}));
        QCOMPARE(p.scanningChanges, (QList<bool>{true, false}));
        QCOMPARE(p.finished, 1);
        // A run that could not store every answer removes nothing: the earlier row stays, the
        // miners that did answer are stored.
        QCOMPARE(p.store->logDao->selectCount(), saved + 1);
        QCOMPARE(p.engine->totalCount(), saved + 1);
        QCOMPARE(p.engine->scanDone(), 0);
        QCOMPARE(p.logCount(QStringLiteral("计算完毕 整体结束")), completed ? 1 : 0);
        if (!completed)
            QCOMPARE(p.logCount(QStringLiteral("磁盘已满或数据库无法写入, 停止扫描, 已保存的矿机数: [%1]").arg(saved)), 1);
        if (completed)
            QCOMPARE(p.logCount(QStringLiteral("本次扫描有 100 台矿机的数据未能保存")), 1);

        // Nothing is left stuck: once the disk is back, the next scan stores every miner.
        database()->exec(lift);
        p.alerts.clear();
        QVERIFY(p.engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        QVERIFY(p.alerts.isEmpty());
        QCOMPARE(p.store->logDao->selectCount(), 250); // complete: the earlier row went
    }

    // A farm of 40 miners in two segments, scanned whole once. What a later run leaves in the
    // table when it covers some segments, is stopped, or its engine goes mid-run (as when the
    // program is killed); and two miners that report one DNA without a MAC.
    void rowsOutsideARunStay_data()
    {
        QTest::addColumn<QString>("run"); // "segment", "stop", "gone"
        QTest::addColumn<int>("rows");    // in the table afterwards
        // Segment A's five silent miners go, segment B (not asked) stays as it was.
        QTest::newRow("scan of one segment") << "segment" << 35;
        QTest::newRow("stopped after its first rows") << "stop" << 40;
        QTest::newRow("engine gone mid-run") << "gone" << 40;
    }

    void rowsOutsideARunStay()
    {
        QFETCH(QString, run);
        QFETCH(int, rows);
        ScanEngineProbe p;
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.91.61.1-40"));
        // Two miners that report one DNA and no MAC.
        for (const QString &ip : {QStringLiteral("127.91.61.39"), QStringLiteral("127.91.61.40")})
            farm.updateState(ip, [](MinerState &s) {
                s.dna = QStringLiteral("0201000011112222");
                s.mac.clear();
            });
        farm.start();
        // Two shards per segment: segment A's are done long before B's slow miners.
        p.store->places->scanSettings()->changeAutoScanThreadCount(4);
        const QString a = QStringLiteral("127.91.61.1-20"), b = QStringLiteral("127.91.61.21-40");
        p.addSegment(a);
        p.addSegment(b);
        QVERIFY(p.engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        QCOMPARE(p.store->logDao->selectCount(), 40);
        QCOMPARE(p.logCount(QStringLiteral("多台矿机报告相同的DNA [0201000011112222]: 127.91.61.39, 127.91.61.40")), 1);
        const QMap<QString, qint64> idsBefore = idsByAddress();
        const qint64 scannedBefore = newestUpdate();

        for (int host = 1; host <= 5; ++host)
            farm.updateBehavior(QStringLiteral("127.91.61.%1").arg(host),
                                [](MinerBehavior &b) { b.replyMode = MinerBehavior::ReplyMode::CloseOnAccept; });
        if (run == QLatin1String("segment")) {
            p.engine->setSegmentFilter({a});
            QVERIFY(p.engine->reScan());
            QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        } else {
            for (int host = 21; host <= 40; ++host)
                farm.updateBehavior(QStringLiteral("127.91.61.%1").arg(host), [](MinerBehavior &b) { b.delayMs = 1000; });
            QVERIFY(p.engine->reScan());
            QTRY_VERIFY_WITH_TIMEOUT(p.engine->minersFound() > 0, 60000);
            if (run == QLatin1String("stop"))
                QVERIFY(p.engine->stop());
            else
                p.engine.reset();
        }
        QCOMPARE(p.store->logDao->selectCount(), rows);
        // Every miner still listed keeps its row id; those the run did not reach keep the time
        // of the scan they come from.
        const QMap<QString, qint64> idsAfter = idsByAddress();
        for (auto it = idsAfter.cbegin(); it != idsAfter.cend(); ++it)
            QCOMPARE(it.value(), idsBefore.value(it.key()));
        if (run == QLatin1String("segment")) {
            QVERIFY(updateAtOf(QStringLiteral("127.91.61.30")) <= scannedBefore); // segment B: not asked
            QVERIFY(updateAtOf(QStringLiteral("127.91.61.10")) > scannedBefore);  // segment A: answered again
        }
    }

private:
    static QMap<QString, qint64> idsByAddress()
    {
        QMap<QString, qint64> ids;
        QSqlQuery q = ScanDatabase::database()->exec(QStringLiteral("SELECT ip, id FROM tb_machine_log"));
        while (q.next())
            ids.insert(q.value(0).toString(), q.value(1).toLongLong());
        return ids;
    }
    static qint64 updateAtOf(const QString &ip)
    {
        QSqlQuery q = ScanDatabase::database()->exec(QStringLiteral("SELECT updateAt FROM tb_machine_log WHERE ip = ?"),
                                                     {ip});
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    static qint64 newestUpdate()
    {
        QSqlQuery q = ScanDatabase::database()->exec(QStringLiteral("SELECT MAX(updateAt) FROM tb_machine_log"));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
};

QTEST_GUILESS_MAIN(TestScanStorage)
#include "test_scan_storage.moc"
