/*
 * Runs the real scan engine against 250 simulated miners with a ScanHistory attached, once per way
 * a run can end. The chosen fault is set up before reScan(), or on the first progress that reports
 * a miner, and the event loop then turns until the engine is idle. The outcome is read twice: from
 * the stored records through the DAO, and from the scanCompared signal through a spy.
 */
#include "scan_database.h"
#include "scan_engine_probe.h"

#include "db/hi_db_manager.h"
#include "db/scan_history_dao.h"
#include "service/place_service.h"
#include "service/scan_history.h"

#include "miner_farm.h"

#include <QSignalSpy>
#include <QTest>

// Only a run that went to its end is recorded in the scan history: a run stopped for the disk,
// one that lost rows, or one that never started would compare as miners gone missing.
// Simulated miners on 127.97.1.x, one worker, so the rows arrive in messages of 100, 100, 50.
class TestScanHistoryHook final : public QObject {
    Q_OBJECT

    static HiDBManager *database() { return ScanDatabase::database(); }
    static int pageCount() { return ScanDatabase::pageCount(); }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void onlyCompletedRunsAreRecorded_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("completed") << "" << true;
        QTest::newRow("stopped: disk full") << "disk" << false;
        QTest::newRow("completed with rows lost") << "refuse" << false;
        QTest::newRow("never started") << "start" << false;
    }

    void onlyCompletedRunsAreRecorded()
    {
        QFETCH(QString, ending);
        QFETCH(bool, recorded);

        ScanEngineProbe p;
        QVERIFY(p.store->isValid());
        ScanHistoryDao dao(database());
        ScanHistory history(&dao);
        QSignalSpy compared(&history, &ScanHistory::scanCompared);
        p.engine->setScanHistory(&history);
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.97.1.1-250"));
        farm.start();
        p.store->places->scanSettings()->changeAutoScanThreadCount(1);
        p.addSegment(QStringLiteral("127.97.1.1-254"));

        bool applied = false;
        if (ending == QLatin1String("disk")) {
            connect(p.engine.get(), &ScanEngine::progressChanged, &p.context, [&] {
                // The cap waits until a miner has been found, so the run breaks off midway instead
                // of failing at its start; the flag keeps later progress signals from applying it
                // again.
                if (!applied && p.engine->minersFound() > 0) {
                    applied = true;
                    database()->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pageCount()));
                }
            });
        } else if (ending == QLatin1String("refuse")) {
            // RAISE(ABORT) fails the insert for one address only, yet the run still goes to its
            // end, now with rows missing.
            database()->exec(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON tb_machine_log WHEN NEW.ip = "
                                            "'127.97.1.150' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
        } else if (ending == QLatin1String("start")) {
            // An empty pointer in place of a worker means no thread ever asks an address.
            p.engine->setWorkerStarter([](const QString &, WorkerThread::Entry, MessagePort::Sender) {
                return std::shared_ptr<WorkerThread>();
            });
        }

        p.engine->reScan();
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        // Lifts the cap of the disk case so the database file can grow again.
        database()->exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));

        // Asking for up to 10 records instead of one lets a duplicate show in the size check.
        const QList<ScanRecord> scans = dao.lastScans(p.store->places->currentPlaceId(), 10);
        QCOMPARE(scans.size(), recorded ? 1 : 0);
        if (recorded) {
            // The segment holds 254 addresses and the farm 250 miners, so four asked addresses
            // stay silent and the two counts must differ.
            QCOMPARE(scans.first().answeredCount, 250);
            QCOMPARE(scans.first().askedCount, 254);
            QTRY_COMPARE(compared.size(), 1);
            QVERIFY(compared.first().first().value<ScanDiffResult>().isFirstScan());
        }
        // Gives a late or second signal time to arrive; without the wait, a count of 0 could just
        // mean too early.
        QTest::qWait(20);
        QCOMPARE(compared.size(), recorded ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestScanHistoryHook)
#include "test_scan_history_hook.moc"
