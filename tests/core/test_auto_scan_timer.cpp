/*
 * Checks when AutoScanTimer asks for a scan, when it merely waits and when it stops. init() builds
 * a database, a place service with auto-scan on at 5 minutes and one network segment, and a timer
 * whose minute lasts 20 ms. The tests then change the settings or the place behind the running
 * timer and watch two things: the scanRequested signal and the number of times a phrase occurs in
 * the log. The objects depend on each other through raw pointers, so cleanup() takes them down in
 * the reverse order of init().
 */
#include "settings_sandbox.h"

#include "db/hi_db_manager.h"
#include "db/scan_ip_dao.h"
#include "engine/auto_scan_timer.h"
#include "service/place_service.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The auto-scan loop with minutes shortened to a few milliseconds.
class TestAutoScanTimer : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    // The service is built on a pointer to the DAO and the timer on a pointer to the service. Keep
    // this declaration order, so that members destroyed without cleanup() also go in reverse.
    std::unique_ptr<ScanIpDao> m_dao;
    std::unique_ptr<PlaceService> m_places;
    std::unique_ptr<AutoScanTimer> m_timer;

    // Several tests compare exact counts, so they rely on the log starting afresh with the sandbox
    // made in init().
    int logCount(const QString &text) const { return int(m_box->logText().count(text)); }

private slots:
    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        // Has to come before instance() below, so that the database is opened in the sandbox
        // directory.
        HiDBManager::setStorageDirectory(m_box->path());
        m_dao = std::make_unique<ScanIpDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
        m_places = std::make_unique<PlaceService>(m_dao.get());
        m_places->init();
        m_places->scanSettings()->changeAutoScan(5);
        m_places->scanSettings()->updateScanLoop(true);
        // The only segment of the current place. Tests that need a place with nothing to scan
        // disable it by this same text.
        m_places->addNetworkSegment(*m_places->currentPlace(), QStringLiteral("127.42.100.1-3"), QString());
        m_timer = std::make_unique<AutoScanTimer>(m_places.get());
        m_timer->setMinuteMs(20); // 5 "minutes" = 100 ms
    }

    void cleanup()
    {
        // The timer goes first because it works on the service, and the service in turn on the
        // DAO.
        m_timer.reset();
        m_places.reset();
        m_dao.reset();
        // Databases are closed once the DAO is gone and before the sandbox that supplied their
        // directory is released.
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_box.reset();
    }

    void offMeansNoTimer()
    {
        // The switch is turned off before the start, so not even the interval is logged.
        m_places->scanSettings()->updateScanLoop(false);
        m_timer->startScanTimer();
        QVERIFY(!m_timer->isActive());
        QCOMPARE(logCount(QStringLiteral("定时调度间隔")), 0);
    }

    void firstScanOneIntervalAfterStart()
    {
        // Five minutes of 200 ms each make the interval 1000 ms, which leaves a wide margin around
        // the 300 ms wait below.
        m_timer->setMinuteMs(200); // 1 s: nothing may come in the first 300 ms
        QSignalSpy requested(m_timer.get(), &AutoScanTimer::scanRequested);
        m_timer->startScanTimer();
        QVERIFY(m_timer->isActive());
        // The logged interval is 5 x 60 = 300 seconds: it comes from the setting and is not
        // affected by the shortened minute.
        QCOMPARE(logCount(QStringLiteral("定时调度间隔: 300 秒\n")), 1);
        // qWait keeps the event loop running, so a scan requested too early would be seen here; a
        // plain sleep would hide it.
        QTest::qWait(300);
        QCOMPARE(requested.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
        QCOMPARE(logCount(QStringLiteral("] 开始重复调用扫描函数")), 1);
        QVERIFY(m_box->logText().contains(QStringLiteral(" 当前场地: [Place{")));
    }

    void tickWithoutSegmentsKeepsWaiting()
    {
        QSignalSpy requested(m_timer.get(), &AutoScanTimer::scanRequested);
        // A place whose only segment is disabled is treated like one without segments.
        m_places->enableSegment(QString(), QStringLiteral("127.42.100.1-3"), false);
        m_timer->startScanTimer();
        // Waiting for two log lines shows that the timer goes on after a tick that found nothing
        // to scan.
        QTRY_VERIFY_WITH_TIMEOUT(logCount(QStringLiteral("] 没有配置网段, 停止扫描")) >= 2, 10000);
        QVERIFY(m_timer->isActive());
        QCOMPARE(requested.count(), 0);

        // There is no restart in between: the running timer has to notice the enabled segment at a
        // later tick.
        m_places->enableSegment(QString(), QStringLiteral("127.42.100.1-3"), true);
        QTRY_VERIFY_WITH_TIMEOUT(requested.count() >= 1, 10000);
    }

    void deletedPlaceTicksWithNull()
    {
        QSignalSpy requested(m_timer.get(), &AutoScanTimer::scanRequested);
        // With its place deleted the timer still ticks, logs null for the place and requests
        // nothing.
        m_places->doDelPlace(*m_places->currentPlace());
        m_timer->startScanTimer();
        QTRY_VERIFY_WITH_TIMEOUT(logCount(QStringLiteral(" 当前场地: [null] 没有配置网段, 停止扫描")) >= 2, 10000);
        QVERIFY(m_timer->isActive());
        QCOMPARE(requested.count(), 0);
    }

    void switchedOffCancelsItself()
    {
        QSignalSpy requested(m_timer.get(), &AutoScanTimer::scanRequested);
        m_timer->startScanTimer();
        QTRY_VERIFY_WITH_TIMEOUT(requested.count() >= 1, 10000);
        // The test does not call stopScanTimer(). The timer has to end by itself once the setting
        // is off, and log that once.
        m_places->scanSettings()->updateScanLoop(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_timer->isActive(), 10000);
        QCOMPARE(logCount(QStringLiteral("自动扫描开关没有开启, 停止")), 1);
        const int seen = int(requested.count());
        // 250 ms is more than two intervals of 100 ms, so a timer still running would have raised
        // the count.
        QTest::qWait(250);
        QCOMPARE(requested.count(), seen);
    }

    void stopCancelsAndStartRestarts()
    {
        QSignalSpy requested(m_timer.get(), &AutoScanTimer::scanRequested);
        m_timer->startScanTimer();
        m_timer->stopScanTimer();
        QVERIFY(!m_timer->isActive());
        QCOMPARE(logCount(QStringLiteral("销毁扫描定时器")), 1);
        m_timer->startScanTimer();
        m_timer->startScanTimer(); // replaces the first: a stop must leave no timer behind
        // Three requests prove that the timer works again after a stop. The stop that follows then
        // has to silence both starts.
        QTRY_VERIFY_WITH_TIMEOUT(requested.count() >= 3, 10000);
        m_timer->stopScanTimer();
        const int seen = int(requested.count());
        QTest::qWait(250);
        QCOMPARE(requested.count(), seen);
        // Ties the log to the signal: one log line for each request, none extra from the replaced
        // timer.
        QVERIFY(logCount(QStringLiteral("] 开始重复调用扫描函数")) == seen);
    }

    void tickTimeIsOnTheTwelveHourClock_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        // 13:05:09 becomes 01:05:09 with no morning or afternoon mark, so the text alone does not
        // tell the two apart.
        QTest::newRow("afternoon") << QTime(13, 5, 9) << "2026-12-15 01:05:09";
        // Half past midnight reads 12:30:00, since the hour runs from 1 to 12 and 0 is not used.
        QTest::newRow("midnight") << QTime(0, 30, 0) << "2026-12-15 12:30:00";
        QTest::newRow("noon") << QTime(12, 0, 1) << "2026-12-15 12:00:01";
        QTest::newRow("morning") << QTime(9, 59, 59) << "2026-12-15 09:59:59";
    }

    void tickTimeIsOnTheTwelveHourClock()
    {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        // The time is passed in, so the result does not depend on the clock of the machine.
        QCOMPARE(AutoScanTimer::tickTimeText(QDateTime(QDate(2026, 12, 15), time)), expected);
    }
};

QTEST_GUILESS_MAIN(TestAutoScanTimer)
#include "test_auto_scan_timer.moc"
