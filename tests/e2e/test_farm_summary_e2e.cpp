/*
 * Checks the bar of farm figures and its abnormal chip from end to end: simulated miners with
 * known heat and hashrate answer a scan, and the expected texts follow from those numbers.
 * initTestCase sets up the farm, and the slots then share one page, each starting from the state
 * the one before left. The scan fills the bar, a click turns the abnormal filter on, paging,
 * search and export work under it, and a second click turns it off. The last slot deletes the
 * farm, so a step that needs rows has to come before it.
 */
#include "app_window_fixture.h"

#include "miner_farm.h"
#include "model/trigger_model.h"
#include "mvvm/pc_home/export/home_export.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_home/widgets/farm_summary_bar.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "mvvm/pc_home/widgets/home_empty_state.h"
#include "mvvm/pc_home/widgets/home_selection_row.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "widget/text_widget.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.104.0.1-24");
// Ambient temperatures over the farm's warning threshold of 40 °C: the abnormal miners.
const QHash<int, int> kHot{{3, 41}, {4, 44}, {8, 52}, {11, 45}, {15, 43}, {19, 47}, {23, 42}};
// Neither number is a key of kHot, so the seven warm miners all answer and the abnormal count
// stays 7.
const QList<int> kMute{5, 6};
constexpr int kAsleep = 9;
constexpr double kGhsEach = 90000.0;

QString ipOf(int n)
{
    return QStringLiteral("127.104.0.%1").arg(n);
}

QStringList hotIps()
{
    QStringList ips;
    for (int n : kHot.keys())
        ips << ipOf(n);
    ips.sort();
    return ips;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The farm summary over the home table and its abnormal filter, in the real window over a
// simulated farm of 24 miners on 127.104.0.x: seven too warm (abnormal by the temperature
// trigger), two that never answer, one asleep. The steps run in order on one window.
class TestFarmSummaryE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    // Made in initTestCase and released in cleanupTestCase after the window has closed, so the
    // miners outlive the program that talks to them.
    std::unique_ptr<MinerFarm> m_farm;
    QTemporaryDir m_out;
    PcHomePage *m_page = nullptr;

    PcHomeController *home() const { return m_app.home(); }
    FarmSummaryBar *bar() const { return m_page->farmSummaryBar(); }
    CustomDataPager *pager() const { return m_page->bottomBar()->pager(); }
    QStringList pageIps() const { return sorted(m_app.pageIps()); }

    // An empty page gives true as well, so the callers check a row count or the pager's total
    // beside it.
    bool onlyHotShown() const
    {
        const QStringList hot = hotIps();
        for (const QString &ip : m_app.pageIps()) {
            if (!hot.contains(ip))
                return false;
        }
        return true;
    }

    // Waits for the settings screen, checks its category and goes back to the home page, so the
    // next slot finds m_page visible. A failed check returns from this helper but not from its
    // caller, which is why both callers have it as their last statement.
    void expectSettingsAt(int category)
    {
        auto *navigator = ServiceRegistry::find<PcNavigatorController>();
        QVERIFY(navigator);
        QTRY_COMPARE(navigator->selectedIndex(), PcNavigatorController::kSetting);
        auto *settings = ServiceRegistry::find<PcSettingController>();
        QVERIFY(settings);
        QCOMPARE(settings->selectedCategoryIndex(), category);
        navigator->handleScreenChanged(0);
        QTRY_VERIFY(m_page->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        QVERIFY(m_app.prepareProfile());
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        for (int n = 1; n <= 24; ++n) {
            m_farm->updateState(ipOf(n), [n](MinerState &s) {
                s.ghsAvg = kGhsEach;
                // Miners without an entry in kHot get 25, well below the threshold of 40; the
                // coolest abnormal one has 41.
                s.ambientTemp = kHot.value(n, 25);
                s.sleeping = n == kAsleep;
            });
        }
        MinerBehavior mute;
        mute.replyMode = MinerBehavior::ReplyMode::CloseWithoutReply;
        for (int n : kMute)
            m_farm->setBehavior(ipOf(n), mute);
        m_farm->start();

        QVERIFY(m_app.openServices());
        PlaceService *places = PlaceService::to();
        // The place exists once openServices() has run, and the trigger is tied to its id. It is
        // added before the first scan, so the first rows already count as abnormal.
        places->triggers()->addTrigger(TriggerModel{QStringLiteral("t-temp"), places->currentPlaceId(),
                                                    QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("1"),
                                                    true});
        // The return value is the number of addresses: 1-24 gives 24.
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 24);
        places->scanSettings()->changeThreadDelay(0);
        // The assignment inside QVERIFY stores the page and tests it for null at once. When
        // initTestCase fails, Qt Test runs none of the slots, so they may use m_page without a
        // check.
        QVERIFY(m_page = m_app.showWindow(QSize(1400, 900)));
    }

    void cleanupTestCase()
    {
        m_app.close();
        m_farm.reset();
    }

    void figuresAfterAScan()
    {
        QCOMPARE(bar()->valueText(FarmSummaryBar::Miners), QStringLiteral("0"));
        QVERIFY(!bar()->abnormalChip()->isEnabled());
        m_app.scan(kLimitMs);
        // 24 miners less the two that never answer; the asleep one does not hash.
        QTRY_COMPARE(bar()->valueText(FarmSummaryBar::Miners), QStringLiteral("22"));
        QCOMPARE(bar()->abnormalChip()->text(), QStringLiteral("Abnormal 7"));
        QVERIFY(bar()->abnormalChip()->isEnabled());
        // 24 miners less two mute and one asleep leaves 21 hashing: 21 × 90,000 GH/s = 1,890,000
        // GH/s, shown as 1,890.0 TH/s.
        QCOMPARE(bar()->valueText(FarmSummaryBar::Total), QStringLiteral("1,890.0 TH/s"));
        // 1,890 / 21 = 90.0. The sleeping miner is left out of the divisor too; with all 22 that
        // answered it would be about 85.9.
        QCOMPARE(bar()->valueText(FarmSummaryBar::Average), QStringLiteral("90.0 TH/s"));
        QCOMPARE(bar()->valueText(FarmSummaryBar::Hottest), QStringLiteral("52 °C"));
        for (int figure = 0; figure < FarmSummaryBar::FigureCount; ++figure)
            QVERIFY(bar()->figureLabel(FarmSummaryBar::Figure(figure))->isVisible());
    }

    void hottestInTheChosenUnit()
    {
        // With the unit set to 2 the same 52 °C reads 52 × 9 / 5 + 32 = 125.6 °F. Unit 1 is put
        // back below, so the later slots run in °C.
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 2);
        home()->refreshDataSource();
        QCOMPARE(bar()->valueText(FarmSummaryBar::Hottest), QStringLiteral("125.6 °F"));
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 1);
        home()->refreshDataSource();
        QCOMPARE(bar()->valueText(FarmSummaryBar::Hottest), QStringLiteral("52 °C"));
    }

    void abnormalClickShowsOnlyAbnormal()
    {
        QTest::mouseClick(bar()->abnormalChip(), Qt::LeftButton);
        QVERIFY(home()->abnormalOnly());
        QVERIFY(bar()->abnormalChip()->isChecked());
        QCOMPARE(pageIps(), hotIps());
        QCOMPARE(pager()->totalCount(), 7);
        QCOMPARE(pager()->pageCount(), 1);
        // The miners shown by the filter, then the miners of the whole farm.
        QCOMPARE(bar()->valueText(FarmSummaryBar::Miners), QStringLiteral("7 / 22"));
        // The farm's figures stay those of the whole farm.
        QCOMPARE(bar()->valueText(FarmSummaryBar::Total), QStringLiteral("1,890.0 TH/s"));
    }

    void filterKeptByPagingRefreshAndScan()
    {
        // Seven rows at five a page make two pages, of five and two rows. navigateTo() counts from
        // 0, so navigateTo(1) opens the second.
        home()->changeRowsPerPage(5);
        QCOMPARE(pager()->pageCount(), 2);
        QCOMPARE(m_app.pageIps().size(), 5);
        QVERIFY(onlyHotShown());
        pager()->navigateTo(1);
        QCOMPARE(m_app.pageIps().size(), 2);
        QVERIFY(onlyHotShown());

        home()->refreshDataSource();
        QCOMPARE(pager()->totalCount(), 7);
        QVERIFY(onlyHotShown());

        m_app.scan(kLimitMs);
        QVERIFY(home()->abnormalOnly());
        QCOMPARE(pager()->totalCount(), 7);
        // The scan began with the two-row second page open; five rows show that the table is back
        // on the first.
        QCOMPARE(m_app.pageIps().size(), 5);
        QVERIFY(onlyHotShown());
        QCOMPARE(bar()->valueText(FarmSummaryBar::Miners), QStringLiteral("7 / 22"));
        // With 15 rows a page, the abnormal miners fit on one page again for the search below.
        home()->changeRowsPerPage(15);
    }

    // The search narrows the filtered table further, and the export writes what it shows.
    void searchWithinTheFilterAndExport()
    {
        home()->onSubmitted(QStringLiteral("127.104.0.1"));
        const QStringList expected{ipOf(11), ipOf(15), ipOf(19)};
        QCOMPARE(pageIps(), expected);
        QCOMPARE(pager()->totalCount(), 3);

        const QString path = m_out.filePath(QStringLiteral("abnormal.csv"));
        // The answer has to be ready before the click that asks for the file name.
        m_app.dialogs()->answerSaveFile(path);
        QSignalSpy done(m_page->exporter(), &HomeExport::finished);
        QTest::mouseClick(m_page->headerRow()->exportButton(), Qt::LeftButton);
        // wait() returns false when the signal came before it was called, so a signal already
        // recorded by the spy counts too.
        QVERIFY(done.wait(kLimitMs) || !done.isEmpty());
        QVERIFY(done.first().at(0).toBool());
        QCOMPARE(done.first().at(2).toInt(), 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString &ip : expected)
            QVERIFY2(text.contains(ip), qPrintable(ip));
        QVERIFY(!text.contains(ipOf(1) + QLatin1Char(',')));

        home()->onSubmitted(QString());
        QCOMPARE(pager()->totalCount(), 7);
    }

    void secondClickShowsEveryMiner()
    {
        QTest::mouseClick(bar()->abnormalChip(), Qt::LeftButton);
        QVERIFY(!home()->abnormalOnly());
        QVERIFY(!bar()->abnormalChip()->isChecked());
        QCOMPARE(pager()->totalCount(), 22);
        QCOMPARE(bar()->valueText(FarmSummaryBar::Miners), QStringLiteral("22"));
    }

    // The summary and the selection's buttons share one strip: ticking a row swaps them in a
    // strip of unchanged height.
    void selectionSharesTheStrip()
    {
        // Both rectangles are taken before the tick, as the state to compare with after the swap
        // and after the swap back.
        const QRect strip = m_page->strip()->geometry();
        const QRect table = m_page->grid()->geometry();
        m_app.clickRow(0);
        QTRY_VERIFY(m_page->selectionRow()->isShown());
        // QCOMPARE wants both sides of one type, hence the cast to QWidget.
        QCOMPARE(m_page->strip()->currentWidget(), static_cast<QWidget *>(m_page->selectionRow()));
        QVERIFY(!bar()->isVisible());
        QCOMPARE(m_page->strip()->geometry(), strip);
        QCOMPARE(m_page->grid()->geometry(), table);
        m_app.clickRow(0);
        QTRY_VERIFY(bar()->isVisible());
        QCOMPARE(m_page->grid()->geometry(), table);
    }

    void currentFarmOpensFarmSettings()
    {
        QTest::mouseClick(m_page->bottomBar()->placeText(), Qt::LeftButton);
        expectSettingsAt(PcSettingController::kPlace);
    }

    void noFarmButtonOpensFarmSettings()
    {
        PlaceService *places = PlaceService::to();
        // Takes away the only farm of the profile set up here. The refresh then lets the page find
        // that there is no farm and show the matching empty state.
        places->doDelPlace(*places->currentPlace());
        home()->refreshDataSource();
        QVERIFY(!m_page->isGridShown());
        QCOMPARE(m_page->emptyState()->reason(), HomeEmptyReason::NoFarm);
        QPushButton *button = m_page->emptyState()->actionButton();
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        expectSettingsAt(PcSettingController::kPlace);
    }
};

QTEST_MAIN(TestFarmSummaryE2e)
#include "test_farm_summary_e2e.moc"
