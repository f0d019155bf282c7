#include "app_window_fixture.h"

#include "db/machine_log_dao.h"
#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "engine/firmware_upload.h"
#include "engine/scan_engine.h"
#include "engine/schedule_executor.h"
#include "miner_farm.h"
#include "mvvm/home/home_page.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/upgrade_operation.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/setting/setting_view_model.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "widget/scan_progress_bar.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
constexpr int kWide = 1400;
constexpr int kNarrow = 480;
const QString kRange = QStringLiteral("127.110.0.1-40");

} // namespace

// The farm session owns the program's running work: the window narrowed below the compact
// limit (which replaces the desktop home page and its controller with the compact layout) and
// widened again neither stops a scan nor makes a second scan engine.
class TestFarmSessionE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    QTemporaryDir m_files;

    static int storedRows() { return DbService::to()->machineLogDao()->countMatching(std::nullopt); }

    void resizeWindow(int width) { m_app.resizeWindow(width); }
    PcHomePage *desktopPage() const { return m_app.page(); }

private slots:
    void initTestCase()
    {
        // Slow replies: a scan of the 40 miners lasts long enough to be narrowed and widened.
        FarmOptions options;
        options.estatsDelayMs = 250;
        options.otherDelayMs = 250;
        QVERIFY(m_app.openFarm(kRange, options));
        // Four shares of ten miners: about ten seconds, whatever else the machine runs.
        PlaceService::to()->scanSettings()->changeAutoScanThreadCount(4);
        QVERIFY(m_app.showWindow(QSize(kWide, 900)));
    }

    void cleanupTestCase() { m_app.close(); }

    // Both layouts, the compact settings' scan and the schedules use the session's engine: one
    // engine in the process, the same before and after a trip through the compact layout.
    void sessionHasTheOnlyScanEngine()
    {
        FarmSession *session = FarmSession::to();
        QVERIFY(session);
        QCOMPARE(ScanEngine::instanceCount(), 1);
        QCOMPARE(m_app.home()->session()->scanEngine(), session->scanEngine());
        // The schedules send through the session's runner and wait for its scans.
        QCOMPARE(ServiceRegistry::find<ScheduleExecutor>()->runner(), session->batchRunner());
        QCOMPARE(m_app.home()->session()->batchRunner(), session->batchRunner());

        resizeWindow(kNarrow);
        QTRY_VERIFY(m_app.window()->findChild<HomePage *>());
        SettingViewModel *compactSettings = ServiceRegistry::find<SettingViewModel>();
        QVERIFY(compactSettings);
        QCOMPARE(compactSettings->scanEngine(), session->scanEngine());
        QCOMPARE(ScanEngine::instanceCount(), 1);

        resizeWindow(kWide);
        QTRY_VERIFY(desktopPage() && desktopPage()->isVisible());
        QCOMPARE(desktopPage()->controller()->session()->scanEngine(), session->scanEngine());
        QCOMPARE(ScanEngine::instanceCount(), 1);
    }

    // A Rescan on the desktop page, the window narrowed mid-scan and widened again: the scan
    // goes on to its end, the compact layout shows it running, every miner is stored and the
    // new desktop page tells the end of the scan.
    void narrowMidScanKeepsTheScan()
    {
        FarmSession *session = FarmSession::to();
        QVERIFY(m_app.home());
        m_app.home()->reScan();
        QVERIFY(session->scanEngine()->isScanning());

        resizeWindow(kNarrow);
        QTRY_VERIFY(m_app.window()->findChild<HomePage *>());
        QVERIFY(!desktopPage());
        QVERIFY2(session->scanEngine()->isScanning(), "narrowing the window stopped the scan");
        QVERIFY(ServiceRegistry::find<SettingViewModel>()->isScanning());
        // The compact home shows the run the desktop started.
        QVERIFY(!m_app.window()->findChild<HomePage *>()->scanProgress()->isHidden());

        resizeWindow(kWide);
        QTRY_VERIFY(desktopPage() && desktopPage()->isVisible());
        PcHomeController *home = desktopPage()->controller();
        QVERIFY(home->isScanning());
        QVERIFY(home->lastScanText().isEmpty()); // blank while the run goes on

        QTRY_VERIFY_WITH_TIMEOUT(!session->scanEngine()->isScanning(), kLimitMs);
        QCOMPARE(storedRows(), 40);
        QVERIFY(session->lastScan());
        QVERIFY(!session->lastScan()->stopped);
        QCOMPARE(session->lastScan()->answered, 40);
        QVERIFY2(!home->lastScanText().isEmpty(), "no last-scan line after the scan");
        QCOMPARE(home->totalCount(), 40);
    }

    // A batch run and a firmware upload started on the desktop page, the window narrowed
    // while both go on: both run to their end in the session; the run's summary is told in
    // the compact layout, and the desktop page made again sees the upload end.
    void narrowMidRunAndUploadKeepsThem()
    {
        FarmSession *session = FarmSession::to();
        MinerFarm *farm = m_app.farm();
        const QStringList rebooted{QStringLiteral("127.110.0.1"), QStringLiteral("127.110.0.2")};
        const QStringList upgraded{QStringLiteral("127.110.0.3"), QStringLiteral("127.110.0.4")};
        for (const QString &address : rebooted)
            farm->updateBehavior(address, [](MinerBehavior &b) { b.rebootDowntimeMs = 3000; });
        PcHomeController *home = desktopPage()->controller();
        const auto select = [home](const QStringList &ips) {
            home->dataGridController()->clearSelection();
            home->showOnly(ips);
            for (int row = 0; row < home->dataSource()->rowCount(); ++row)
                home->dataGridController()->select(home->dataSource()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };

        QByteArray firmware(40 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < firmware.size(); ++i)
            firmware[i] = char((i * 7919) >> 3);
        const QString path = m_files.filePath(QStringLiteral("session-test.kfw"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(firmware), firmware.size());
        file.close();
        select(upgraded);
        UpgradeOperation *upgrade = home->operations()->upgrade();
        upgrade->open();
        upgrade->loadFile(path, QStringLiteral("session-test.kfw"));
        QTRY_VERIFY_WITH_TIMEOUT(upgrade->canUpgrade(), kLimitMs);
        QSignalSpy summaries(session->batchRunner(), &BatchRunner::summaryReady);
        select(rebooted);
        QCOMPARE(home->multipleMap().size(), 2);
        BatchRun *run = home->operations()->runDirect(Operation::Reboot);
        QVERIFY(run);
        const quint64 runId = run->id();

        select(upgraded);
        m_app.dialogs()->answerConfirm(true);
        upgrade->start();
        QVERIFY(session->firmwareUpload()->isUpgrading());

        // The compact layout's view model outlives its pages (an earlier test made it): its
        // notes are watched from before the window narrows, whenever the run ends (on a slow
        // machine it may end before the narrowing is over).
        HomeViewModel *compactModel = ServiceRegistry::find<HomeViewModel>();
        QVERIFY(compactModel);
        QSignalSpy notes(compactModel, &HomeViewModel::noteRequested);
        resizeWindow(kNarrow);
        HomePage *compact = nullptr;
        QTRY_VERIFY((compact = m_app.window()->findChild<HomePage *>()));
        QCOMPARE(compact->viewModel(), compactModel);
        QVERIFY(!desktopPage());
        QTRY_VERIFY_WITH_TIMEOUT(!summaries.isEmpty(), kLimitMs);
        const BatchRunSummary summary = summaries.first().first().value<BatchRunSummary>();
        QCOMPARE(summary.runId, runId);
        QCOMPARE(summary.successList.size(), 2);
        QTRY_VERIFY(!notes.isEmpty());
        QVERIFY2(notes.last().first().toString().startsWith(QStringLiteral("Reboot: 2 successful")),
                 qPrintable(notes.last().first().toString()));

        resizeWindow(kWide);
        QTRY_VERIFY(desktopPage() && desktopPage()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!session->firmwareUpload()->isUpgrading(), kLimitMs);
        QVERIFY(!desktopPage()->controller()->operations()->upgrade()->isUpgrading());
        for (const QString &address : upgraded)
            QVERIFY2(farm->state(address).firmware == firmware, qPrintable(address));
        for (const QString &address : rebooted)
            QVERIFY(farm->state(address).rebootCount > 0);
    }
};

QTEST_MAIN(TestFarmSessionE2e)
#include "test_farm_session_e2e.moc"
