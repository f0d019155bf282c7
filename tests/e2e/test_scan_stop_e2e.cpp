#include "app_window_fixture.h"

#include "db/machine_log_dao.h"
#include "miner_farm.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "service/db_service.h"
#include "service/place_service.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.102.0.1-40");
const QString kLastMiner = QStringLiteral("127.102.0.40");

} // namespace

// The button "停止" on a slow farm (every reply takes 250 ms): the scan ends at once, what was
// stored stays, and the next Rescan scans the whole farm again. A worker hands over its rows
// when its share is done, so the last miner answers much later still: its share is certainly
// unfinished when the first rows arrive and the stop comes, however the shares end up timed.
class TestScanStopE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    MinerFarm *m_farm = nullptr;
    PcHomePage *m_page = nullptr;

    int storedRows() const { return DbService::to()->machineLogDao()->countMatching(std::nullopt); }

private slots:
    void initTestCase()
    {
        FarmOptions options;
        options.estatsDelayMs = 250;
        options.otherDelayMs = 250;
        // The last miner slow, yet within the scan's reply timeout, so the full rescan still
        // stores it.
        QVERIFY(m_farm = m_app.openFarm(kRange, options, [](MinerFarm &farm) {
                    farm.updateBehavior(kLastMiner, [](MinerBehavior &behavior) { behavior.delayMs = 1500; });
                }));
        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase() { m_app.close(); }

    void stopEndsTheScanAndKeepsTheRows()
    {
        HomeHeaderRow *header = m_page->headerRow();
        QVERIFY(!header->stopButton()->isVisible());
        QTest::mouseClick(header->rescanButton(), Qt::LeftButton);
        QVERIFY(m_app.home()->isScanning());
        QTRY_VERIFY(header->stopButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(storedRows() > 0, kLimitMs);
        QVERIFY(m_app.home()->isScanning());

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(header->stopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.home()->isScanning(), 1000);
        QVERIFY(clock.elapsed() < 1000);
        const int kept = storedRows();
        QVERIFY(kept > 0 && kept < 40);
        QVERIFY(!header->stopButton()->isVisible());
        QVERIFY(header->rescanButton()->isEnabled());
        QCOMPARE(m_app.home()->totalCount(), kept);
        // Workers still in an exchange when stopped send nothing more.
        QTest::qWait(1500);
        QCOMPARE(storedRows(), kept);

        m_app.scan(kLimitMs);
        QCOMPARE(storedRows(), 40);
    }
};

QTEST_MAIN(TestScanStopE2e)
#include "test_scan_stop_e2e.moc"
