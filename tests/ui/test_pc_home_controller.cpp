/*
 * Drives a PcHomeController through paging, selection, search, column settings, the row menu, the
 * auto-scan timer and an LED command, and checks what it shows, stores, logs and signals. init()
 * builds a fresh store, scripted dialogs and controller for each test, and cleanup() takes them
 * down in reverse. Tests that need table rows store them before start(), then call the controller
 * as the page would and read the outcome through the data source, the selection helpers and signal
 * spies. Settings that startup must pick up also have to be written before start(). Scans and the
 * LED run finish asynchronously, so those steps wait in the event loop.
 */
#include "farm_store.h"
#include "engine/farm_session.h"
#include "engine/scan_engine.h"
#include "feedback/run_summary_text.h"
#include "home_views.h"
#include "mvvm/pc_home/row_menu.h"
#include "mvvm/pc_home/run_summaries.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/auto_scan_timer.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"

#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper bound for one scan or one command run, not a fixed delay: the waits that use it end as
// soon as their condition holds or their signal arrives.
constexpr int kRunLimitMs = 60000;

// Behaviour for a simulated miner that gives no reply; the LED run below reports such a miner as
// "No response".
MinerBehavior silent()
{
    MinerBehavior b;
    b.replyMode = MinerBehavior::ReplyMode::Silent;
    return b;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The home controller against its real collaborators: the database of a sandboxed profile,
// the place service, and (for scans and batch runs) a simulated farm on 127.61.x.y.
class TestPcHomeController final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    // Built on raw pointers into m_store, so it must be destroyed before the store. The
    // declaration order gives the same result as cleanup(), because members are destroyed last to
    // first.
    std::unique_ptr<PcHomeController> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Addresses handed to the replacement URL opener, in call order. An address is recorded even
    // when the opener then reports failure.
    QList<QUrl> m_opened;
    // What the replacement opener returns; false plays a platform that could not start the
    // browser.
    bool m_openerAccepts = true;

    PcHomeController *home() const { return m_home.get(); }

    // Stored rows 127.61.0.1 .. 127.61.0.n of the current place; the ids follow the addresses.
    void storeRows(int n, const QHash<int, QString> &execTypes = {})
    {
        // execTypes is keyed by the 1-based row number, which is also the last part of the
        // address: {{2, "1"}} marks 127.61.0.2. With n = 0 the loop is skipped and an empty batch
        // is saved.
        QList<MachineLogModel> rows;
        for (int i = 1; i <= n; ++i) {
            MachineLogModel row;
            row.ip = QStringLiteral("127.61.0.%1").arg(i);
            row.dna = QStringLiteral("dna-%1").arg(i);
            row.placeId = m_store->places->currentPlaceId();
            row.mask = QStringLiteral("255.0.0.0");
            row.gateway = QStringLiteral("127.0.0.1");
            row.temp = QStringLiteral("25");
            // Rows without an entry keep the model's default; value() on a missing key would
            // overwrite it with an empty string.
            if (execTypes.contains(i))
                row.execType = execTypes.value(i);
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
    }

    // Startup in the order the controller expects, onInit() and then onReady(). Rows and cached
    // settings written later show only after a further load such as refreshDataSource().
    void start()
    {
        home()->onInit();
        home()->onReady();
    }

    // Addresses of the loaded page only, in display order and without the pool marker, so a marked
    // row is still found by its plain address.
    QStringList pageIps() const
    {
        QStringList ips;
        for (const PcTableDataSource::GridRow &row : home()->dataSource()->rows())
            ips << PcTableDataSource::bareIp(row);
        return ips;
    }

    // Gives -1 when the address is not on the loaded page, so move to the right page before
    // passing the result to click().
    int rowOf(const QString &ip) const { return int(pageIps().indexOf(ip)); }

    // Selects (or deselects) a loaded row as a click in the grid does.
    void click(int row, bool select = true)
    {
        // Rows widens the single index to its whole row. Select without Clear adds to what is
        // already selected, so repeated clicks build up a multiple selection.
        QItemSelectionModel *selection = home()->dataGridController();
        const QModelIndex index = home()->dataSource()->index(row, PcTableDataSource::Ip);
        selection->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                     QItemSelectionModel::Rows);
    }

    // The controller's selection over all pages, in the order the rows were picked;
    // gridSelectedIps() covers only the page the grid has loaded.
    QStringList selectedIps() const { return HomeViews::selectedIps(home()); }
    QStringList gridSelectedIps() const { return HomeViews::gridSelectedIps(home()); }

    void scan(const QString &segment)
    {
        // The segment goes into the current place first, because reScan() takes no range of its
        // own; a current place must therefore exist. Scanning has to be on as soon as reScan()
        // returns, and the timed check then runs the event loop until it is off.
        m_store->places->addNetworkSegmentAndExpand(*m_store->places->currentPlace(), segment, QString());
        home()->reScan();
        QVERIFY(home()->isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), kRunLimitMs);
    }

private slots:
    // Runs once, before the first test. English is set here because later checks compare literal
    // texts such as "Please select machine".
    void initTestCase()
    {
        MinerFarm::raiseOpenFileLimit();
        AppLocale::apply(QStringLiteral("en"));
    }

    // Qt Test calls this before every test function and again for every data row, so rows stored
    // for one case are not counted in the next.
    void init()
    {
        m_store = std::make_unique<FarmStore>();
        // Checked before the controller is built from the store's members; a failure here makes Qt
        // Test skip the test function.
        QVERIFY(m_store->isValid());
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_home =
            std::make_unique<PcHomeController>(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        m_opened.clear();
        m_openerAccepts = true;
        // The lambda reads m_openerAccepts at call time, so a test can switch from success to
        // failure halfway through. Replacing the opener also keeps a real browser from starting.
        m_home->rowMenu()->setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return m_openerAccepts;
        });
    }

    void cleanup()
    {
        // The controller goes first because it works on the store's DAOs and place service; the
        // store goes last.
        m_home.reset();
        m_dialogs.reset();
        m_store.reset();
    }

    // A part-filled page counts as a page: 31 rows at 15 give 3 pages, while 30 rows give exactly
    // 2. An empty table still has 1 page, not 0.
    void pageCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty table") << 0 << 15 << 1;
        QTest::newRow("31 rows") << 31 << 15 << 3;
        QTest::newRow("30 rows") << 30 << 15 << 2;
        QTest::newRow("31 rows, 30 a page") << 31 << 30 << 2;
        QTest::newRow("one row") << 1 << 200 << 1;
    }
    void pageCount()
    {
        QFETCH(int, rows);
        QFETCH(int, rowsPerPage);
        QFETCH(int, pages);
        storeRows(rows);
        start();
        home()->changeRowsPerPage(rowsPerPage);
        QCOMPARE(home()->totalCount(), rows);
        QCOMPARE(home()->calculatePageCount(), pages);
        // The first page holds the smaller of the two numbers: 15 of 31 rows at 15 a page, but 1
        // row when 200 would fit.
        QCOMPARE(home()->dataSource()->rowCount(), qMin(rows, rowsPerPage));
        QCOMPARE(home()->pageIndex(), 0);
    }

    void startLoadsThePageAndCountsTheRows()
    {
        storeRows(20);
        // Written before start() so the first load already uses it; 2 selects the °F label checked
        // below.
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 2);
        QSignalSpy refreshes(home(), &ViewController::refresh);
        start();
        // Without a changeRowsPerPage() call a page holds 15 rows, while the total still counts
        // all 20.
        QCOMPARE(pageIps().size(), 15);
        QCOMPARE(home()->totalCount(), 20);
        QCOMPARE(home()->dataSource()->tempUnitLabel(), QStringLiteral(" °F "));
        QVERIFY(!refreshes.isEmpty());
        // The signal's first argument lists the ids of the page parts to redraw; the comparison
        // covers their order too.
        QCOMPARE(refreshes.last().first().toStringList(),
                 QStringList({QStringLiteral("pc_home"), QStringLiteral("data_table"), QStringLiteral("data_pager"),
                              QStringLiteral("segment_button")}));
    }

    // A selection spans pages, keeps the order in which rows were picked, survives page moves
    // and a change of rows per page, and is emptied by a search and by a refresh.
    void selectionAcrossPages()
    {
        // 31 rows need three pages of 15, and the execType on row 2 makes it sort ahead of
        // 127.61.0.1.
        storeRows(31, {{2, QStringLiteral("1")}});
        start();
        QSignalSpy refreshes(home(), &ViewController::refresh);
        // Abnormal 127.61.0.2 heads page 1; its IP cell carries the pool marker.
        QCOMPARE(pageIps().first(), QStringLiteral("127.61.0.2"));
        click(rowOf(QStringLiteral("127.61.0.5")));
        click(rowOf(QStringLiteral("127.61.0.2")));
        QCOMPARE(selectedIps(), QStringList({QStringLiteral("127.61.0.5"), QStringLiteral("127.61.0.2")}));
        QVERIFY(refreshes.last().first().toStringList().contains(QStringLiteral("segment_button")));

        // Page numbers count from 0, so this is the second page.
        home()->onPageNavigationEnd(1);
        QCOMPARE(home()->pageIndex(), 1);
        QCOMPARE(home()->displayedPage(), 1);
        QVERIFY(pageIps().contains(QStringLiteral("127.61.0.20")));
        // Neither picked row is on this page, so the grid shows no selection, yet the controller
        // still holds both; the next click makes three.
        QVERIFY(gridSelectedIps().isEmpty());
        click(rowOf(QStringLiteral("127.61.0.20")));
        QCOMPARE(home()->multipleMap().size(), 3);

        home()->onPageNavigationEnd(0);
        // The grid list is expected in text order, not pick order: .5 was clicked before .2 but
        // follows it here.
        QCOMPARE(gridSelectedIps(), QStringList({QStringLiteral("127.61.0.2"), QStringLiteral("127.61.0.5")}));
        QCOMPARE(home()->multipleMap().size(), 3);

        home()->changeRowsPerPage(30);
        QCOMPARE(home()->multipleMap().size(), 3);
        QCOMPARE(gridSelectedIps(), QStringList({QStringLiteral("127.61.0.2"), QStringLiteral("127.61.0.20"),
                                                 QStringLiteral("127.61.0.5")}));
        // No value leaves the page size as it was.
        home()->changeRowsPerPage(std::nullopt);
        QCOMPARE(home()->rowsPerPage(), 30);

        // Deselecting drops the row from the controller's selection as well; the other two keep
        // their pick order.
        click(rowOf(QStringLiteral("127.61.0.5")), false);
        QCOMPARE(selectedIps(), QStringList({QStringLiteral("127.61.0.2"), QStringLiteral("127.61.0.20")}));
        // The batch devices come from the bare addresses, in selection order.
        const QList<MachineLogModel> devices = home()->selectedRows();
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices.first().ip, std::optional<QString>(QStringLiteral("127.61.0.2")));
        QCOMPARE(devices.first().mask, std::optional<QString>(QStringLiteral("255.0.0.0")));

        // The selection is dropped even though the searched address was one of the picked rows.
        home()->onSubmitted(QStringLiteral("127.61.0.2"));
        QVERIFY(home()->multipleMap().isEmpty());
        QVERIFY(gridSelectedIps().isEmpty());

        click(0);
        QCOMPARE(home()->multipleMap().size(), 1);
        home()->refreshDataSource();
        QVERIFY(home()->multipleMap().isEmpty());
        QVERIFY(!home()->dataGridController()->hasSelection());
        // The logged size is 30, set by the earlier change and untouched by the empty one. The two
        // trailing blanks belong to the compared text.
        QVERIFY(m_store->box->logText().contains(QStringLiteral("触发刷新数据源  pageIndex = 0, rowsPerPage = 30  ")));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ips");
        // A single address also finds longer ones that begin with it: among 12 rows, .1 brings .1,
        // .10, .11 and .12.
        QTest::newRow("fuzzy") << QStringLiteral("127.61.0.1")
                               << QStringList({QStringLiteral("127.61.0.1"), QStringLiteral("127.61.0.10"),
                                               QStringLiteral("127.61.0.11"), QStringLiteral("127.61.0.12")});
        QTest::newRow("two exact") << QStringLiteral("127.61.0.3,127.61.0.11")
                                   << QStringList({QStringLiteral("127.61.0.3"), QStringLiteral("127.61.0.11")});
        QTest::newRow("blanks around the parts")
            << QStringLiteral(" 127.61.0.3, 127.61.0.11 ")
            << QStringList({QStringLiteral("127.61.0.3"), QStringLiteral("127.61.0.11")});
        QTest::newRow("no match") << QStringLiteral("10.0.0.1") << QStringList();
        // Here the empty list is only a filler, since search() expects all 12 rows for an empty
        // text; in the "no match" row it is the real expectation.
        QTest::newRow("empty: every row") << QString() << QStringList();
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ips);
        storeRows(12);
        start();
        home()->onSubmitted(text);
        if (text.isEmpty())
            QCOMPARE(pageIps().size(), 12);
        else
            QCOMPARE(sorted(pageIps()), sorted(ips));
        // The box keeps the text exactly as typed, including the blanks that matching ignores.
        QCOMPARE(home()->searchText(), text);
        QVERIFY(m_store->box->logText().contains(QStringLiteral("点击了搜索框的提交 ") + text));
        // The pager counts the matching rows, and every load keeps the filter the box shows.
        const int matching = text.isEmpty() ? 12 : int(ips.size());
        QCOMPARE(home()->totalCount(), matching);
        // Page move, page size change and refresh each reload the table. A load that lost the
        // filter would show 12 rows instead of, say, the 4 of the fuzzy case.
        home()->onPageNavigationEnd(0);
        QCOMPARE(pageIps().size(), matching);
        home()->changeRowsPerPage(30);
        QCOMPARE(pageIps().size(), matching);
        home()->refreshDataSource();
        QCOMPARE(pageIps().size(), matching);
        QCOMPARE(home()->totalCount(), matching);
        QCOMPARE(home()->searchText(), text);
    }

    // The settings change the unit and ask for a refresh: headers and cells follow at once.
    void temperatureUnitChangeRefreshes()
    {
        storeRows(2);
        start();
        const QModelIndex temp = home()->dataSource()->index(0, PcTableDataSource::Temp);
        QCOMPARE(temp.data().toString(), QStringLiteral("25"));
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 2);
        home()->refreshDataSource();
        QCOMPARE(home()->dataSource()->tempUnitLabel(), QStringLiteral(" °F "));
        QCOMPARE(home()->dataSource()->headerData(PcTableDataSource::Temp, Qt::Horizontal).toString(),
                 QStringLiteral("Temp( °F )"));
        // The index is fetched again because a model index should not be kept across a reload. The
        // stored 25 is converted for display: 25 × 1.8 + 32 = 77, shown with two decimals.
        QCOMPARE(home()->dataSource()->index(0, PcTableDataSource::Temp).data().toString(), QStringLiteral("77.00"));
    }

    void customColumns()
    {
        const QString key = QString(HiCache::customColumnKey);
        // Stored by an older version without some keys: those read as shown.
        HiCache::getInstance()->setString(key, QStringLiteral("{\"columnDna\":false,\"columnTemp\":false}"));
        start();
        QVERIFY(!home()->customColumns().columnDna);
        QVERIFY(!home()->customColumns().columnTemp);
        QVERIFY(home()->customColumns().columnPool);
        QVERIFY(home()->customColumns().columnGateway);

        QSignalSpy refreshes(home(), &ViewController::refresh);
        CustomColumnsModel model = home()->customColumns();
        model.setColumnShown(QStringLiteral("pool"), false);
        home()->onChangeCustomColumns(model);
        QCOMPARE(refreshes.last().first().toStringList(),
                 QStringList({QStringLiteral("pc_home"), QStringLiteral("data_table"),
                              QStringLiteral("custom_columns_dialog"), QStringLiteral("data_pager")}));
        const QJsonObject stored =
            QJsonDocument::fromJson(HiCache::getInstance()->getString(key).value_or(QString()).toUtf8()).object();
        // Saving writes the full set of keys, although the stored text had only two.
        QCOMPARE(stored.keys().size(), 20);
        // Each fallback is the opposite of the expected value, so a missing key fails the check
        // instead of passing by default.
        QCOMPARE(stored.value(QStringLiteral("columnPool")).toBool(true), false);
        QCOMPARE(stored.value(QStringLiteral("columnDna")).toBool(true), false);
        QCOMPARE(stored.value(QStringLiteral("columnVer")).toBool(false), true);
    }

    void customColumnsCreatedWhenAbsent()
    {
        start();
        const QString stored = HiCache::getInstance()->getString(QString(HiCache::customColumnKey)).value_or(QString());
        // The first start writes the defaults to the cache. The parsed text must equal a default
        // model, and the raw text is checked too, since missing keys would also read as shown.
        QCOMPARE(CustomColumnsModel::fromJsonText(stored), CustomColumnsModel());
        QVERIFY(stored.contains(QStringLiteral("\"columnProtocol\":true")));
    }

    void contextMenuOfAPoolMarkedRow()
    {
        storeRows(3, {{3, QStringLiteral("12")}});
        start();
        QSignalSpy menus(home()->rowMenu(), &RowMenu::contextMenuRequested);
        QSignalSpy details(home()->rowMenu(), &RowMenu::machineDetailRequested);
        // The execType puts row 3 at the top of the page and adds the marker to its cell. The menu
        // signal must carry the bare address, or the marker would end up in the opened URL.
        QCOMPARE(PcTableDataSource::markedIp(home()->dataSource()->rows().at(0)), QStringLiteral("127.61.0.3-pool"));
        home()->rowMenu()->show(QPoint(10, 20), 0);
        QCOMPARE(menus.size(), 1);
        const qint64 id = menus.first().at(1).toLongLong();
        const QString ip = menus.first().at(2).toString();
        QCOMPARE(ip, QStringLiteral("127.61.0.3"));
        QCOMPARE(RowMenu::entries(),
                 QStringList({QStringLiteral("详情"), QStringLiteral("使用浏览器打开")}));

        // Two answers are queued for the two attempts to open the address below: one through the
        // menu entry, one by calling openInBrowser() directly.
        m_dialogs->answerConfirm(true);
        m_dialogs->answerConfirm(true);
        home()->rowMenu()->choose(id, ip, QStringLiteral("使用浏览器打开"));
        QCOMPARE(m_opened, QList<QUrl>({QUrl(QStringLiteral("http://127.61.0.3"))}));
        home()->rowMenu()->choose(id, ip, QStringLiteral("详情"));
        QCOMPARE(details.size(), 1);
        QCOMPARE(details.first().first().toLongLong(), id);

        m_openerAccepts = false;
        home()->rowMenu()->openInBrowser(ip);
        const QString log = m_store->box->logText();
        QVERIFY(log.contains(QStringLiteral("右键Id = %1").arg(id)));
        QVERIFY(log.contains(QStringLiteral("右键ip = 127.61.0.3")));
        QVERIFY(log.contains(QStringLiteral("操作菜单: ID: %1 值: 使用浏览器打开 ").arg(id)));
        QVERIFY(log.contains(QStringLiteral("无法打开 URL: http://127.61.0.3")));
        // Outside the page: nothing.
        home()->rowMenu()->show(QPoint(), 7);
        // The page has 3 rows, so row 7 does not exist and the signal count stays at 1.
        QCOMPARE(menus.size(), 1);
    }

    // "使用浏览器打开" names the miner's address before opening it and says so when the
    // browser could not be started.
    void openInBrowserNamesTheAddress_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("platformOpens");
        QTest::addColumn<bool>("failureShown");
        QTest::newRow("accepted") << true << true << false;
        QTest::newRow("declined") << false << true << false;
        QTest::newRow("opener fails") << true << false << true;
    }
    void openInBrowserNamesTheAddress()
    {
        // No rows are stored and start() is not called; choose() works from the id and address
        // passed to it.
        QFETCH(bool, confirmed);
        QFETCH(bool, platformOpens);
        QFETCH(bool, failureShown);
        const QString address = QStringLiteral("http://127.61.0.4");
        m_openerAccepts = platformOpens;
        m_dialogs->answerConfirm(confirmed);
        QSignalSpy opened(home()->rowMenu(), &RowMenu::urlOpened);

        home()->rowMenu()->choose(4, QStringLiteral("127.61.0.4"), RowMenu::kOpenBrowser);

        const QList<ScriptedDialogs::Question> &questions = m_dialogs->questions();
        // A failed opening adds an alert after the confirmation, making two questions; declining
        // leaves only the confirmation.
        QCOMPARE(questions.size(), failureShown ? 2 : 1);
        QCOMPARE(questions.first().kind, ScriptedDialogs::Kind::Confirm);
        QCOMPARE(questions.first().message, QStringLiteral("Open this address in your external browser?\n") + address);
        // The opener is reached only after a yes. In the "opener fails" case the address is still
        // recorded, because the lambda stores it before returning false.
        QCOMPARE(m_opened, confirmed ? QList<QUrl>{QUrl(address)} : QList<QUrl>());
        QCOMPARE(opened.size(), confirmed && platformOpens ? 1 : 0);
        if (failureShown) {
            QCOMPARE(questions.last().kind, ScriptedDialogs::Kind::Alert);
            QVERIFY(questions.last().message.contains(address));
        }
        QCOMPARE(m_store->box->logText().contains(QStringLiteral("无法打开 URL: ") + address), failureShown);
    }

    void autoScanTimerFollowsTheController()
    {
        // The loop setting has to be on before start(), which is when the timer is expected to
        // begin.
        m_store->places->scanSettings()->updateScanLoop(true);
        start();
        QVERIFY(home()->session()->autoScanTimer()->isActive());
        home()->onClose();
        QVERIFY(!home()->session()->autoScanTimer()->isActive());
    }

    // A scan through the controller fills the table, resets the selection and the search
    // box at its start; LED ON to six miners, two of which fall silent after the scan, ends
    // in a summary of 4 and 2; "Check" shows exactly the two; the LEDs agree.
    void commonCommandWithTwoSilentMiners()
    {
        MinerFarm farm;
        const QStringList ips = farm.addMiners(QStringLiteral("127.61.1.1-6"));
        farm.start();
        // These two rows, the click and the search text give the scan something to clear: the
        // total afterwards is 6, not 8.
        storeRows(2);
        start();
        click(0);
        home()->setSearchText(QStringLiteral("127.61.0.1"));
        QSignalSpy scanning(home(), &PcHomeController::isScanningChanged);
        scan(QStringLiteral("127.61.1.1-6"));
        // One change when the scan starts and one when it ends.
        QCOMPARE(scanning.size(), 2);
        QVERIFY(home()->multipleMap().isEmpty());
        QVERIFY(home()->searchText().isEmpty());
        QCOMPARE(home()->totalCount(), 6);
        QCOMPARE(sorted(pageIps()), ips);
        QCOMPARE(home()->session()->scanEngine()->scanDone(), 0);

        // No selection: only the alert.
        QSignalSpy delays(home()->summaries(), &RunSummaries::runShown);
        home()->onSegmentPressed(QStringLiteral("1"));
        QCOMPARE(delays.size(), 0);
        QCOMPARE(m_dialogs->questions().size(), 1);
        QCOMPARE(m_dialogs->questions().first().message, QStringLiteral("Please select machine"));

        // Silenced only after the scan, so both miners are in the table and can be selected, but
        // do not answer the command.
        const QStringList mute{QStringLiteral("127.61.1.2"), QStringLiteral("127.61.1.5")};
        for (const QString &ip : mute)
            farm.setBehavior(ip, silent());
        for (int row = 0; row < 6; ++row)
            click(row);
        // The spies are attached before the button press so that no signal of the run is missed.
        QSignalSpy snacks(home()->summaries(), &RunSummaries::snackMessageRequested);
        QSignalSpy closes(home(), &PcHomeController::closeTopSheetRequested);
        QSignalSpy done(home()->summaries(), &RunSummaries::runProgressDone);
        home()->onSegmentPressed(QStringLiteral("1"));
        QCOMPARE(delays.size(), 1);
        // The run ends in the event loop, and wait() returns when the summary message is emitted.
        QVERIFY(snacks.wait(kRunLimitMs));
        QCOMPARE(snacks.first().at(0).toString(),
                 QStringLiteral("LED ON: 4 successful, 2 failed\nApplied 4 · Not applied 0 · Unreachable 0"));
        QCOMPARE(snacks.first().at(1).toBool(), true);
        // The run's own progress sheet closes; no other sheet is asked to.
        QCOMPARE(done.size(), 1);
        // Both signals carry the same first argument, which ties the closing request to the
        // progress display opened for this run.
        QCOMPARE(done.first().at(0), delays.first().at(0));
        QCOMPARE(closes.size(), 0);
        QCOMPARE(sorted(home()->summaries()->failList()), mute);
        for (const QString &ip : ips)
            QCOMPARE(farm.state(ip).led, !mute.contains(ip));

        // The failure list names each miner with its reason.
        QCOMPARE(sorted(home()->summaries()->failureLines()),
                 QStringList({QStringLiteral("127.61.1.2: No response"), QStringLiteral("127.61.1.5: No response")}));
        home()->summaries()->onCheckFailures(home()->summaries()->serial());
        // The failed addresses go into the search box as a comma-separated list. Their order is
        // not fixed, so the parts are sorted before comparing.
        QCOMPARE(sorted(home()->searchText().split(QLatin1Char(','))), mute);
        QCOMPARE(sorted(pageIps()), mute);
        // The selection stays: the failed miners may be acted on again.
        QCOMPARE(home()->multipleMap().size(), 6);
        // Closing with the current serial empties both result lists, so the failures have to be
        // read before this.
        home()->summaries()->onClosed(home()->summaries()->serial());
        QVERIFY(home()->summaries()->failList().isEmpty());
        QVERIFY(home()->summaries()->successList().isEmpty());
        const QString log = m_store->box->logText();
        QVERIFY(log.contains(QStringLiteral("点击按钮: 1, value: 开灯")));
        QVERIFY(log.contains(QStringLiteral("展示过渡动画")));
        QVERIFY(log.contains(QStringLiteral("SnackBar关闭了, 清空successList 与 failList")));
    }

    void summaryTextAndLateClose()
    {
        // With no failures the text leaves out the failed part altogether.
        QCOMPARE(RunSummaryText::counts(3, 0), QStringLiteral("3 successful"));
        AppLocale::apply(QStringLiteral("zh"));
        QCOMPARE(RunSummaryText::counts(1, 2), QStringLiteral("操作成功 1 条, 操作失败 2 条"));
        // Set back to English because initTestCase() chooses the language only once for all tests.
        AppLocale::apply(QStringLiteral("en"));

        home()->summaries()->showCounts({QStringLiteral("a")}, {QStringLiteral("b")});
        // Each showCounts() gets its own serial. onClosed() clears the lists only for the latest
        // one, so closing the first bar must leave "c" in place.
        const quint64 first = home()->summaries()->serial();
        home()->summaries()->showCounts({}, {QStringLiteral("c")});
        // The first bar closes after the second one replaced it: the newer lists stay.
        home()->summaries()->onClosed(first);
        QCOMPARE(home()->summaries()->failList(), QStringList({QStringLiteral("c")}));
    }

    // The buttons with a sheet ask the page for it (the end-to-end test opens each one).
    void actionCodesWithSheetsAskForTheirSheet()
    {
        QSignalSpy sheets(home()->operations(), &HomeOperations::sheetRequested);
        QSignalSpy delays(home()->summaries(), &RunSummaries::runShown);
        for (const QString &code :
             {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("9")})
            home()->onSegmentPressed(code);
        // One request for each code. Index 3 is the fourth code pressed, "7", which must ask for
        // ChangePool. Nothing is selected, yet unlike button "1" these raise no alert.
        QCOMPARE(sheets.size(), 5);
        QVERIFY(sheets.at(3).first().value<Operation>() == Operation::ChangePool);
        QCOMPARE(delays.size(), 0);
        QVERIFY(m_dialogs->questions().isEmpty());
        QVERIFY(m_store->box->logText().contains(QStringLiteral("点击按钮: 9, value: 升级")));
    }
};

// Supplies main(), which runs the private slots as tests. The moc include has to follow because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPcHomeController)
#include "test_pc_home_controller.moc"
