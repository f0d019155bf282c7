/*
 * Drives scans from the window and reads the outcome at two ends: a spy on the tray's signal and
 * the bodies collected by a local server. Qt Test runs the slots in the order written, on one farm
 * and one window, so the second step filters the rows that the scans of the first step left
 * behind.
 */
#include "app_window_fixture.h"
#include "hook_server.h"

#include "app/scan_alert_relay.h"
#include "app/tray_icon.h"
#include "miner_farm.h"
#include "model/trigger_model.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "service/place_service.h"
#include "service/webhook_notifier.h"
#include "utils/hi_cache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.103.0.1-12");
const QString kHot = QStringLiteral("127.103.0.7");

} // namespace

// The real window with its tray and webhook over a farm of 12 miners: a miner that turns hot
// is told once, by the desktop notification and by one POST; the next scan, with nothing new,
// tells nothing; a click on the notification shows that miner alone.
class TestScanAlertsE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    std::unique_ptr<HookServer> m_hook;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<ScanAlertRelay> m_relay;
    PcHomePage *m_page = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        m_farm->start();
        m_hook = std::make_unique<HookServer>(QHostAddress(QStringLiteral("127.103.1.1")), 200);
        QVERIFY(m_app.openServices());
        HiCache::getInstance()->setString(QString(WebhookNotifier::urlKey), m_hook->url());
        PlaceService *places = PlaceService::to();
        places->triggers()->addTrigger(TriggerModel{QStringLiteral("t-temp"), places->currentPlaceId(),
                                                    QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("1"),
                                                    true});
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 12);
        places->scanSettings()->changeThreadDelay(0);
        QVERIFY(m_page = m_app.showWindow());
        m_tray = std::make_unique<TrayIcon>(m_app.window());
        // The relay gets the tray as a bare pointer, so the tray must exist first, and
        // cleanupTestCase resets the relay before it.
        m_relay = std::make_unique<ScanAlertRelay>(m_app.window(), m_tray.get());
        m_relay->webhook()->setMinIntervalMs(0);
    }

    void cleanupTestCase()
    {
        m_relay.reset();
        m_tray.reset();
        m_app.close();
        m_farm.reset();
    }

    void aMinerTurningHotIsToldOnce()
    {
        QSignalSpy shown(m_tray.get(), &TrayIcon::alertShown);
        m_app.scan(kLimitMs); // the first scan: nothing wrong yet
        // A zero count read too early proves nothing, so a late alert gets 300 ms to show up.
        QTest::qWait(300);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(m_hook->bodies.size(), 0);

        // 45 lies above the 40 given to the trigger in initTestCase; the other eleven miners keep
        // their state, hence one entry in newlyAbnormal.
        m_farm->updateState(kHot, [](MinerState &s) { s.ambientTemp = 45; });
        m_app.scan(kLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_hook->bodies.size(), 1, 10000);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().at(1).toString().contains(kHot));
        const QJsonArray hot =
            QJsonDocument::fromJson(m_hook->bodies.first()).object().value("newlyAbnormal").toArray();
        QCOMPARE(hot.size(), 1);
        QCOMPARE(hot.first().toObject().value("ip").toString(), kHot);

        m_app.scan(kLimitMs); // still hot: nothing new
        QTest::qWait(500);
        // Neither count was cleared after the second scan, so 1 here means the third added
        // nothing.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(m_hook->bodies.size(), 1);
    }

    void theNotificationShowsItsMiners()
    {
        // Calls the relay directly in place of a real click.
        m_relay->showMiners({kHot});
        QCOMPARE(m_app.pageIps(), QStringList{kHot});
        QCOMPARE(m_app.home()->totalCount(), 1);
    }
};

QTEST_MAIN(TestScanAlertsE2e)
#include "test_scan_alerts_e2e.moc"
