#include "app_window_fixture.h"

#include "db/machine_log_dao.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "service/db_service.h"
#include "service/place_service.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include "engine/farm_session.h"
#include "engine/scan_engine.h"

#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
// Twelve addresses asked, nine miners: three addresses stay silent.
const QString kSegment = QStringLiteral("127.106.0.1-12");
const QString kMiners = QStringLiteral("127.106.0.1-9");
constexpr int kAsked = 12;
constexpr int kAnswering = 9;

} // namespace

// The line in the bottom bar that tells how the last scan ended, on a farm with silent
// addresses: exact counts in both languages, blank (in place) while the next scan runs, the
// stopped run told as such, and after a restart the farm's last completed scan from the history.
class TestScanEndLineE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *m_page = nullptr;

    HomeBottomBar *bar() const { return m_page->bottomBar(); }
    QString line() const { return bar()->lastScanText(); }
    int storedRows() const { return DbService::to()->machineLogDao()->countMatching(std::nullopt); }

    static QRegularExpressionMatch matchWhole(const QString &pattern, const QString &text)
    {
        return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kMiners);
        m_farm->start();
        QVERIFY(m_app.openServices());
        PlaceService *places = PlaceService::to();
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kSegment, QString()), kAsked);
        places->scanSettings()->changeThreadDelay(0);
        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase()
    {
        AppLocale::apply(QStringLiteral("en"));
        m_app.close();
        m_farm.reset();
    }

    void noLineBeforeTheFirstScan() { QVERIFY(line().isEmpty()); }

    void completedScanIsToldInBothLanguages()
    {
        const QTime before = QTime::currentTime();
        m_app.scan(kLimitMs);
        QCOMPARE(storedRows(), kAnswering);
        const QRegularExpressionMatch en =
            matchWhole(QStringLiteral("Last scan (\\d\\d):(\\d\\d) · %1 of %2 answered · (\\d+)\\.\\d s")
                           .arg(kAnswering)
                           .arg(kAsked),
                       line());
        QVERIFY2(en.hasMatch(), qPrintable(line()));
        const QTime ended(en.captured(1).toInt(), en.captured(2).toInt());
        QVERIFY(ended.secsTo(QTime::currentTime()) >= 0 && ended.secsTo(QTime::currentTime()) < 120);
        QVERIFY(en.captured(3).toInt() <= before.secsTo(QTime::currentTime()) + 1);

        // The language change reaches the widgets as an event.
        AppLocale::apply(QStringLiteral("zh"));
        QTRY_VERIFY2(matchWhole(QStringLiteral("上次扫描 \\d\\d:\\d\\d · %1 个地址中 %2 台应答 · 耗时 \\d+\\.\\d 秒")
                                    .arg(kAsked)
                                    .arg(kAnswering),
                                line())
                         .hasMatch(),
                     qPrintable(line()));
        AppLocale::apply(QStringLiteral("en"));
        QTRY_VERIFY(line().startsWith(QStringLiteral("Last scan ")));
    }

    // The line is kept until the next scan starts, blank while it runs without the bar moving,
    // and replaced when it ends.
    void lineIsBlankInPlaceWhileTheNextScanRuns()
    {
        const QString previous = line();
        QVERIFY(!previous.isEmpty());
        const QRect labelBefore = bar()->lastScanLabel()->geometry();
        const int barHeight = bar()->height();
        m_farm->setDelays(150, 150);
        QTest::mouseClick(m_page->headerRow()->rescanButton(), Qt::LeftButton);
        QVERIFY(m_app.home()->isScanning());
        QVERIFY(line().isEmpty());
        QTest::qWait(100); // a layout pass
        QCOMPARE(bar()->lastScanLabel()->geometry(), labelBefore);
        QCOMPARE(bar()->height(), barHeight);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.home()->isScanning(), kLimitMs);
        m_farm->setDelays(0, 0);
        QVERIFY2(
            matchWhole(QStringLiteral("Last scan \\d\\d:\\d\\d · 9 of 12 answered · \\d+\\.\\d s"), line()).hasMatch(),
            qPrintable(line()));
    }

    void stoppedScanSaysHowFarItGot()
    {
        m_farm->setDelays(400, 400);
        QTest::mouseClick(m_page->headerRow()->rescanButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_app.home()->session()->scanEngine()->minersFound() > 0, kLimitMs);
        QTest::mouseClick(m_page->headerRow()->stopButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_app.home()->isScanning());
        m_farm->setDelays(0, 0);
        // The miners the stopped run did not reach keep their rows of the scan before.
        QCOMPARE(storedRows(), kAnswering);

        const QRegularExpressionMatch en = matchWhole(
            QStringLiteral("Scan stopped \\d\\d:\\d\\d · (\\d+) of 12 asked · (\\d+) answered · \\d+\\.\\d s"), line());
        QVERIFY2(en.hasMatch(), qPrintable(line()));
        const int asked = en.captured(1).toInt();
        const int kept = en.captured(2).toInt();
        QVERIFY(kept > 0 && kept < kAnswering);
        QVERIFY(asked >= kept && asked < kAsked);

        AppLocale::apply(QStringLiteral("zh"));
        QTRY_VERIFY2(
            matchWhole(QStringLiteral("扫描已停止 \\d\\d:\\d\\d · 已询问 %1/12 个地址 · %2 台应答 · 耗时 \\d+\\.\\d 秒")
                           .arg(asked)
                           .arg(kept),
                       line())
                .hasMatch(),
            qPrintable(line()));
        AppLocale::apply(QStringLiteral("en"));
        QTRY_VERIFY(line().startsWith(QStringLiteral("Scan stopped ")));
    }

    // The line is the current farm's: another farm, never scanned, has none; back on this
    // farm the history's last completed scan shows.
    void lineFollowsTheCurrentFarm()
    {
        PlaceService *places = PlaceService::to();
        const QString home = places->currentPlaceId();
        Place north;
        north.id = QStringLiteral("north-farm");
        north.placeName = QStringLiteral("North");
        places->doAddPlace(north);
        places->changeCurrentPlace(*north.id);
        QTRY_VERIFY(line().isEmpty());
        places->changeCurrentPlace(home);
        QTRY_VERIFY2(
            matchWhole(QStringLiteral("Last scan \\d\\d:\\d\\d · 9 of 12 answered · \\d+\\.\\d s"), line()).hasMatch(),
            qPrintable(line()));
    }

    // A stopped run is not a recorded scan: after a restart the line is the last completed one.
    void restartShowsTheLastRecordedScan()
    {
        m_app.close();
        QVERIFY(m_app.openServices());
        QVERIFY(m_page = m_app.showWindow());
        QVERIFY2(
            matchWhole(QStringLiteral("Last scan \\d\\d:\\d\\d · 9 of 12 answered · \\d+\\.\\d s"), line()).hasMatch(),
            qPrintable(line()));
    }
};

QTEST_MAIN(TestScanEndLineE2e)
#include "test_scan_end_line_e2e.moc"
