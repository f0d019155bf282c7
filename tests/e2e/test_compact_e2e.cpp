#include "app_window_fixture.h"

#include "db/scan_ip_dao.h"
#include "feedback/scripted_dialogs.h"
#include "miner_farm.h"
#include "mvvm/home/datasource/machine_log_data_source.h"
#include "mvvm/home/home_page.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/machine_detail_page.h"
#include "mvvm/home/widgets/action_bar_widget.h"
#include "mvvm/home/widgets/filter_bar_widget.h"
#include "mvvm/home/widgets/machine_card.h"
#include "mvvm/home/widgets/machine_card_list.h"
#include "mvvm/home/widgets/machine_table_view.h"
#include "mvvm/home/widgets/machine_table_widget.h"
#include "mvvm/home/widgets/search_bar_widget.h"
#include "mvvm/main/bottom_navigation_bar.h"
#include "mvvm/main/bottom_navigator.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"
#include "mvvm/report/report_page.h"
#include "mvvm/report/widgets/report_card.h"
#include "mvvm/report/widgets/report_legend.h"
#include "mvvm/setting/mining_place_config_page.h"
#include "mvvm/setting/scan_network_config_page.h"
#include "mvvm/setting/setting_page.h"
#include "mvvm/setting/setting_view_model.h"
#include "mvvm/setting/widgets/setting_row.h"
#include "service/db_service.h"
#include "engine/farm_session.h"
#include "service/place_service.h"
#include "widget/app_bar.h"
#include "widget/icon_button_widget.h"
#include "widget/nav_destination_button.h"
#include "widget/text_widget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.76.1.1-60");
const QString kFarmName = QStringLiteral("North hall");

} // namespace

// The real window at 420x860 (the compact layout) on a fresh profile, over a simulated farm
// of 60 miners on 127.76.1.x: the operator sets up a farm from the compact settings, scans
// it, browses the cards page by page, searches, switches to the table, hides a column,
// selects miners, refreshes one miner's detail and reads the report; then widens the window
// and finds the same farm on the desktop. The steps run in order on one window.
class TestCompactE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;

    BottomNavigator *navigator() const { return m_app.window()->findChild<BottomNavigator *>(); }
    HomePage *home() const { return m_app.window()->findChild<HomePage *>(); }
    HomeViewModel *homeModel() const { return home()->viewModel(); }
    SettingPage *settings() const { return m_app.window()->findChild<SettingPage *>(); }

    // A tap on a destination of the bottom bar.
    void chooseTab(int index)
    {
        QAbstractButton *button = navigator()->bar()->destinationButtons().value(index);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A tap on the back button of a pushed page's app bar.
    static void tapBack(AppBar *bar)
    {
        auto *back = bar->findChild<QToolButton *>();
        QVERIFY(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
    }

    static void tap(QWidget *widget)
    {
        QVERIFY(widget);
        // Rows and pages are laid out on the next event-loop pass after they are made.
        QTRY_VERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // A tap on a cell of the compact table's scrolling view.
    void tapTableRow(int row)
    {
        MachineTableView *view = home()->tableWidget()->mainView();
        const int column = MachineLogDataSource::columnOf(QStringLiteral("status"));
        const QRect cell = view->visualRect(homeModel()->dataSource()->index(row, column));
        QVERIFY(cell.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QStringList cardIps() const
    {
        QStringList ips;
        for (MachineCard *card : home()->cardList()->cards())
            ips << card->ip();
        return ips;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());
        m_farm = std::make_unique<MinerFarm>();
        const QStringList ips = m_farm->addMiners(kRange);
        QCOMPARE(ips.size(), 60);
        // A spread of hashrates: six silent boards, the rest between 90 and 149 TH/s.
        for (int i = 0; i < ips.size(); ++i) {
            m_farm->updateState(ips.at(i), [i](MinerState &s) { s.ghsAvg = i % 10 == 0 ? 0.0 : 90000.0 + i * 1000; });
        }
        m_farm->start();
        QVERIFY(m_app.openServices());
        QVERIFY(m_app.showWindowOn<HomePage>(QSize(420, 860)));
        QVERIFY(navigator());
    }

    void cleanupTestCase()
    {
        m_app.close();
        m_farm.reset();
    }

    // A farm and its segment set up in the compact settings, then scanned from there.
    void setUpAndScanAFarm()
    {
        chooseTab(2);
        QTRY_VERIFY_WITH_TIMEOUT(settings() && settings()->isVisible(), kLimitMs);
        SettingPage *page = settings();
        QVERIFY(page->currentPlaceRow()->isVisible()); // offline mode on a fresh profile

        tap(page->currentPlaceRow());
        MiningPlaceConfigPage *places = page->placePage();
        QVERIFY(places);
        m_app.dialogs()->answerTextInput(kFarmName);
        tap(places->addButton());
        QTRY_COMPARE(places->rowCount(), 2);
        int added = -1;
        for (int i = 0; i < places->rowCount(); ++i) {
            if (places->nameText(i)->text() == kFarmName)
                added = i;
        }
        QVERIFY(added >= 0);
        tap(places->row(added));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(PlaceService::to()->currentPlaceName(), kFarmName);
        tapBack(places->appBar());
        QTRY_VERIFY(!page->placePage());
        QVERIFY(page->currentPlaceText()->text().contains(kFarmName));

        tap(page->segmentRow());
        ScanNetworkConfigPage *segments = page->segmentPage();
        QVERIFY(segments);
        m_app.dialogs()->answerTextInput(kRange);
        tap(segments->addButton());
        QTRY_COMPARE_WITH_TIMEOUT(segments->rowCount(), 1, kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->viewModel()->isAddingSegment(), kLimitMs);
        QCOMPARE(DbService::to()->scanIpDao()->selectCount(kRange, PlaceService::to()->currentPlaceId()), 60);
        tapBack(segments->appBar());
        QTRY_VERIFY(!page->segmentPage());

        tap(page->scanButton());
        QVERIFY(page->viewModel()->isScanning());
        QVERIFY(!page->scanButton()->isEnabled());
        QVERIFY(page->scanStatus()->isVisible());
        QVERIFY(page->scanStatus()->text().contains(QStringLiteral("/ 60 addresses")));
        QTRY_VERIFY_WITH_TIMEOUT(!page->viewModel()->isScanning(), kLimitMs);
        QVERIFY(!page->scanStatus()->isVisible());
        QVERIFY(page->scanButton()->isEnabled());
        QCOMPARE(m_app.dialogs()->unanswered(), 0);
    }

    // The cards come 20 at a time; the end of the list asks for the next page until none is left.
    void cardsFillPageByPage()
    {
        chooseTab(0);
        QTRY_VERIFY(home()->isVisible());
        QTRY_COMPARE(home()->cardList()->count(), 20);
        for (int expected : {40, 60, 60}) {
            home()->scrollCardsToEnd();
            QTRY_COMPARE(home()->cardList()->count(), expected);
        }
        QCOMPARE(homeModel()->pageIndex(), 3);
        QStringList ips = cardIps();
        ips.removeDuplicates();
        QCOMPARE(ips.size(), 60);
        // Pools came with the rows: the compact scan is the full scan.
        QVERIFY(!homeModel()->machineList().first().pool1Url.value_or(QString()).isEmpty());
    }

    void searchNarrowsTheCards()
    {
        tap(home()->searchToggle());
        QTRY_VERIFY(home()->searchBar()->isVisible());
        QTest::keyClicks(home()->searchBar()->lineEdit(), QStringLiteral("1.7"));
        tap(home()->searchBar()->searchButton());
        QTRY_COMPARE(cardIps(), QStringList{QStringLiteral("127.76.1.7")});
        tap(home()->searchToggle()); // closed: the text goes, the next reload shows all
        QCOMPARE(homeModel()->searchText(), QString());
        home()->pullToReload();
        QTRY_COMPARE(home()->cardList()->count(), 20);
    }

    void tableHidesAColumn()
    {
        tap(home()->viewToggle());
        QTRY_VERIFY(home()->tableWidget()->isVisible());
        MachineTableView *view = home()->tableWidget()->mainView();
        const int dna = MachineLogDataSource::columnOf(QStringLiteral("dna"));
        QVERIFY(!view->isColumnHidden(dna));
        tap(home()->filterToggle());
        QTRY_VERIFY(home()->filterBar()->isVisible());
        tap(home()->filterBar()->chip(QStringLiteral("DNA_FIELD")));
        QTRY_VERIFY(view->isColumnHidden(dna));
        QVERIFY(!homeModel()->isColumnShown(QStringLiteral("DNA_FIELD")));
    }

    void selectTwoAndPressAnAction()
    {
        tap(home()->selectToggle());
        QTRY_VERIFY(homeModel()->isMultiSelect());
        tapTableRow(1);
        tapTableRow(3);
        QTRY_COMPARE(homeModel()->checkedIds().size(), 2);
        QTRY_VERIFY(home()->actionBar()->isVisible());
        QAbstractButton *ledOn = nullptr;
        for (QAbstractButton *button : home()->actionBar()->buttons()) {
            if (button->text() == QStringLiteral("LED ON"))
                ledOn = button;
        }
        QVERIFY(ledOn);
        // The two selected miners light up, and only they; the summary says so.
        const QList<MachineLogModel> chosen = homeModel()->checkedRows();
        QCOMPARE(chosen.size(), 2);
        QSignalSpy notes(homeModel(), &HomeViewModel::noteRequested);
        tap(ledOn);
        QTRY_COMPARE_WITH_TIMEOUT(notes.size(), 2, kLimitMs);
        QVERIFY(notes.at(1).at(0).toString().startsWith(QStringLiteral("LED ON: 2 successful")));
        for (const QString &ip : m_farm->minerAddresses()) {
            const bool selected = std::any_of(chosen.cbegin(), chosen.cend(),
                                              [&ip](const MachineLogModel &row) { return row.ip == ip; });
            QCOMPARE(m_farm->state(ip).led, selected);
        }
        tap(home()->selectToggle());
        QTRY_VERIFY(!homeModel()->isMultiSelect());
        QVERIFY(homeModel()->checkedIds().isEmpty());
    }

    // The detail page asks the miner again; the new values reach the table's row.
    void detailRefreshChangesTheRow()
    {
        const MachineLogModel first = homeModel()->machineList().first();
        const QString ip = *first.ip;
        m_farm->updateState(ip, [](MinerState &s) { s.ambientTemp = 41; });
        tapTableRow(0);
        QTRY_VERIFY(home()->detailPage() && home()->detailPage()->isVisible());
        MachineDetailPage *detail = home()->detailPage();
        tap(detail->refreshButton());
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isRefreshing(), kLimitMs);
        QVERIFY(detail->rawReply().contains(QStringLiteral("Temp[41]")));
        QCOMPARE(homeModel()->machineList().first().temp, std::optional<QString>(QStringLiteral("41")));
        tapBack(detail->appBar());
        QTRY_VERIFY(!home()->detailPage());
        const int temp = MachineLogDataSource::columnOf(QStringLiteral("temp"));
        QCOMPARE(homeModel()->dataSource()->index(0, temp).data().toString(), QStringLiteral("41"));
    }

    void reportCountsEveryMiner()
    {
        chooseTab(1);
        auto *report = m_app.window()->findChild<ReportPage *>();
        QTRY_VERIFY(report && report->isVisible());
        QTRY_VERIFY(report->card() && report->card()->isVisible());
        int total = 0;
        const QList<HomeViewModel::ReportGroup> groups = homeModel()->reportGroups();
        QCOMPARE(groups.size(), 4);
        for (const HomeViewModel::ReportGroup &group : groups)
            total += group.count;
        QCOMPARE(total, 60);
        QCOMPARE(groups.first().count, 6); // the silent boards
        QCOMPARE(report->card()->legend()->lineTexts().size(), 4);
    }

    // Wider than 600: the desktop shows the same farm, segment and miners.
    void widerWindowShowsTheSameFarm()
    {
        m_app.window()->resize(1400, 900);
        PcHomePage *desktop = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((desktop = m_app.window()->findChild<PcHomePage *>()) && desktop->isVisible(),
                                 kLimitMs);
        PcHomeController *controller = desktop->controller();
        QTRY_COMPARE(controller->totalCount(), 60);
        QCOMPARE(controller->session()->placeService()->currentPlaceName(), kFarmName);
        QCOMPARE(controller->session()->placeService()->currentEnableSegment(), QStringList{kRange});
        QVERIFY(!m_app.window()->findChild<HomePage *>());
    }
};

QTEST_MAIN(TestCompactE2e)
#include "test_compact_e2e.moc"
