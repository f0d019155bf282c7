/*
 * Scans 40 addresses of which 30 answer, then reads back what the trend store holds for one miner
 * and for the whole farm. The store is reached through a DbService registered before the scan and
 * removed when the test function ends. A second pass has a trigger refuse one miner's row and
 * expects the store to stay empty.
 */
#include "scan_engine_probe.h"

#include "db/hi_db_manager.h"
#include "db/trend_store.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"

#include "miner_farm.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

// The end of a scan feeds the trend history: one sample per miner that answered, filed under
// its MAC, and the farm's total; a run that lost rows adds nothing, since its missing miners
// would chart as offline. Simulated miners on 127.99.1.x.
class TestTrendAfterScan final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void completedScansAreSampled_data()
    {
        QTest::addColumn<bool>("loseARow");
        QTest::newRow("completed") << false;
        QTest::newRow("a row lost") << true;
    }

    void completedScansAreSampled()
    {
        QFETCH(bool, loseARow);
        ScanEngineProbe p;
        QVERIFY(p.store->isValid());
        ServiceRegistry::put(new DbService)->init();
        // A failed check returns from the function early, so the removal sits in a guard;
        // otherwise the service would stay registered for the next data row.
        const auto unregister = qScopeGuard([] { ServiceRegistry::remove<DbService>(); });
        TrendStore *trends = DbService::to()->trendStore();
        MinerFarm farm;
        const QStringList ips = farm.addMiners(QStringLiteral("127.99.1.1-30"));
        farm.start();
        p.addSegment(QStringLiteral("127.99.1.1-40"));
        if (loseARow)
            HiDBManager::instance(QStringLiteral("machine_log_table"))
                ->exec(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON tb_machine_log WHEN NEW.ip = "
                                      "'127.99.1.9' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));

        // Seconds taken on both sides of the scan bound the queries below, so a sample stamped at
        // any moment of the run falls inside the range.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(p.engine->reScan());
        QTRY_VERIFY_WITH_TIMEOUT(!p.engine->isScanning(), 60000);
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        if (loseARow) {
            // One refused row is enough to drop the samples of the miners that were stored as
            // well.
            QCOMPARE(trends->sampleCount(), 0);
        } else {
            // The ten silent addresses must add no sample: 30, not 40.
            QCOMPARE(trends->sampleCount(), ips.size());
            const MinerState miner = farm.state(ips.at(4));
            // The series is looked up by the MAC in lower case, whatever case the simulated miner
            // reports.
            const QList<TrendPoint> points = trends->minerSeries(miner.mac.toLower(), before, after);
            QCOMPARE(points.size(), 1);
            QCOMPARE(points[0].celsius, std::optional<double>(miner.maxTemp));
            // The hash rate is optional, so it is tested for a value before it is read.
            QVERIFY(points[0].ghs && *points[0].ghs > 0);
            const QList<FarmTrendPoint> farmPoints =
                trends->farmSeries(p.store->places->currentPlaceId(), before, after);
            QCOMPARE(farmPoints.size(), 1);
            QCOMPARE(farmPoints[0].online, double(ips.size()));
        }
    }
};

QTEST_GUILESS_MAIN(TestTrendAfterScan)
#include "test_trend_after_scan.moc"
