/*
 * Drives the compact settings page through its widgets and view model against a per-test fixture,
 * then checks the outcome in the place service, the stored records, the log text and the desktop
 * controller. Scripted dialog answers are queued first, then a tap or prompt consumes them, and
 * the test reads back which questions were asked. The fixture, the two registered view models and
 * the page are rebuilt around each test; the page needs the view models registered before it, and
 * they need the fixture's store to outlive them. Results that arrive through the event loop are
 * awaited with the QTRY macros instead of being compared at once.
 */
#include "setting_fixture.h"

#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/scan_engine.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "miner_farm.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/setting/mining_place_config_page.h"
#include "mvvm/setting/scan_network_config_page.h"
#include "mvvm/setting/setting_page.h"
#include "mvvm/setting/setting_view_model.h"
#include "mvvm/setting/widgets/choice_mark.h"
#include "mvvm/setting/widgets/setting_row.h"
#include "service/service_registry.h"
#include "widget/app_bar.h"
#include "widget/linear_progress_indicator.h"
#include "widget/text_widget.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// Upper bound for waits on real work. QTRY polling stops as soon as the condition holds, so a
// passing test does not spend this minute.
constexpr int kLimitMs = 60000;

} // namespace

// The compact settings page over a sandboxed profile: its view model shares the place
// service with a desktop settings controller, as in the program. Addresses: 127.78.x.y only.
class TestCompactSetting final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingFixture> m_fixture;
    // Declared after the fixture, so that even implicit destruction, which runs in reverse order,
    // would drop the page first.
    std::unique_ptr<SettingPage> m_page;

    // The three accessors dereference the fixture or the page, so they may be used only between
    // init() and cleanup().
    PlaceService *places() const { return m_fixture->places(); }
    SettingViewModel *vm() const { return m_page->viewModel(); }
    ScriptedDialogs *dialogs() const { return m_fixture->dialogs.get(); }

    // A failed QVERIFY in here returns from tap() alone. The calling test is marked as failed but
    // carries on with its next line.
    static void tap(QWidget *widget)
    {
        QVERIFY(widget);
        QTRY_VERIFY(widget->isVisible()); // a row just built shows on the next pass
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // The segment page's add button with the answers given; the number of addresses stored,
    // or -1 when nothing was added.
    int addSegment(const QList<std::optional<QString>> &answers)
    {
        // Answers are queued in the order the prompt will ask. A refused text causes another
        // question, so it needs a further entry, as in {input, std::nullopt}, where the empty
        // answer ends the asking.
        for (const std::optional<QString> &answer : answers)
            dialogs()->answerTextInput(answer);
        // Stays empty until the callback runs, which keeps "not answered yet" apart from any
        // count, -1 included.
        std::optional<int> result;
        vm()->promptAddSegment([&result](int count) { result = count; });
        // On failure the macro executes a plain return, which would not compile in a function
        // returning int. The void lambda gives it something to return from.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kLimitMs); }();
        // -2 marks a timeout, so a caller's comparison cannot mistake it for the -1 of a cancelled
        // prompt.
        return result.value_or(-2);
    }

    // A segment without text still yields an empty entry, so the list has one item per stored
    // segment and a stray record shows up in the comparisons.
    QStringList segmentTexts(const QString &placeId) const
    {
        QStringList texts;
        for (const Segment &s : places()->getSegmentListByPlaceId(placeId))
            texts << s.segment.value_or(QString());
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of the first init(). The locale has to be set before a page is built;
        // most expected texts go through Tr::t(), but some contain literals such as "My Farm".
        MinerFarm::raiseOpenFileLimit();
        AppLocale::apply(QStringLiteral("en"));
    }

    void init()
    {
        // A new fixture gives each test the same start: one place, which is current, usage mode 0
        // and no segments. The row counts and indexes used below rely on that.
        m_fixture = std::make_unique<SettingFixture>();
        QVERIFY(m_fixture->store->isValid());
        FarmStore *store = m_fixture->store.get();
        // SettingPage takes no arguments, so both view models are registered before it is
        // constructed. They hold raw pointers into the store owned by the fixture.
        ServiceRegistry::put(new HomeViewModel(store->logDao.get()));
        ServiceRegistry::put(new SettingViewModel(store->places.get(), store->logDao.get(), store->scanIpDao.get()));
        m_page = std::make_unique<SettingPage>();
        // A narrow, tall window for the compact layout. It must really be shown, because
        // isVisible() is false for children of a hidden window and the tests depend on it.
        m_page->resize(420, 860);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void cleanup()
    {
        // Reverse of init(): first the page, then the view models it works with, and the fixture
        // last, since the view models point into its store. settled() is asked while the fixture
        // still exists.
        m_page.reset();
        ServiceRegistry::remove<SettingViewModel>();
        ServiceRegistry::remove<HomeViewModel>();
        QVERIFY(m_fixture->settled());
        m_fixture.reset();
    }

    // Online shows the two radios and nothing else, survives a restart of the service, and
    // offline brings the place, the segments and the scan back.
    void usageModeRows()
    {
        QVERIFY(m_page->modeRadio(0)->isOn());
        QVERIFY(m_page->currentPlaceRow()->isVisible());
        QVERIFY(m_page->segmentRow()->isVisible());
        QVERIFY(m_page->scanButton()->isVisible());
        for (int mode : {0, 1})
            QVERIFY(m_page->modeRow(mode)->height() >= 48);

        // The click lands in the middle of the row, not on the radio, so the whole row has to act
        // as the switch. The radio's own click is covered at the end.
        tap(m_page->modeRow(1));
        QCOMPARE(vm()->usageMode(), 1);
        QVERIFY(m_page->modeRadio(1)->isOn());
        QVERIFY(!m_page->modeRadio(0)->isOn());
        QVERIFY(!m_page->currentPlaceRow()->isVisible());
        QVERIFY(!m_page->segmentRow()->isVisible());
        QVERIFY(!m_page->scanButton()->isVisible());
        // Calling startScan() directly is refused as well, so the outcome does not hang on the
        // button being hidden.
        QVERIFY(!vm()->startScan());
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("更改单选按钮的值 1")));

        // Another change of the record keeps the mode; so does a new run.
        m_fixture->controller->farms()->changeCurrentPlace(places()->currentPlaceId());
        // A second PlaceService is built over the same store and loaded with init(), so the mode
        // compared here comes from the saved record and not from the running service's memory.
        m_fixture->store->box->restart();
        PlaceService restarted(m_fixture->store->scanIpDao.get());
        restarted.init();
        QCOMPARE(restarted.usageMode(), 1);

        // The radio itself answers too.
        m_page->modeRadio(0)->click();
        QCOMPARE(vm()->usageMode(), 0);
        QVERIFY(m_page->currentPlaceRow()->isVisible());
        QVERIFY(m_page->scanButton()->isVisible());
    }

    // Adding, switching and deleting places on the place list; deleting the current one
    // leaves " - " and takes the segment row and the scan button away.
    void placeList()
    {
        // Kept to show later that adding a place leaves the current one alone.
        const QString myFarmId = places()->currentPlaceId();
        tap(m_page->currentPlaceRow());
        MiningPlaceConfigPage *list = m_page->placePage();
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 1);
        QVERIFY(list->radio(0)->isOn());

        // The blank name must add nothing: after both clicks the list holds 2 places, not 3. The
        // second name loses its surrounding blanks and is stored as "North".
        dialogs()->answerTextInput(QStringLiteral("   "));
        list->addButton()->click();
        dialogs()->answerTextInput(QStringLiteral("  North "));
        list->addButton()->click();
        QCOMPARE(dialogs()->questions().last().title, Tr::t(QStringLiteral("新增")));
        QCOMPARE(dialogs()->questions().last().message, Tr::t(QStringLiteral("请输入新场地名称")));
        QCOMPARE(places()->placeList().size(), 2);
        const Place north = places()->placeList().last();
        QCOMPARE(north.placeName, QStringLiteral("North"));
        // The id is generated, so only its form can be checked: 32 lowercase hexadecimal digits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(north.id.value_or(QString())).hasMatch());
        QCOMPARE(places()->currentPlaceId(), myFarmId); // a new place is not made current
        // The service's list is already updated at this point, while the page's rows may follow on
        // a later pass of the event loop.
        QTRY_COMPARE(list->rowCount(), 2);

        tap(list->row(1));
        QCOMPARE(places()->currentPlaceId(), north.id.value());
        // The condition is evaluated repeatedly while rows may be rebuilt, so the null test has to
        // come before isOn().
        QTRY_VERIFY(list->radio(1) && list->radio(1)->isOn());
        QVERIFY(!list->radio(0)->isOn());

        // Declining first proves that the question really guards the deletion: the count stays at
        // 2 until the second click is confirmed.
        dialogs()->answerConfirm(false);
        list->deleteButton(1)->click();
        QCOMPARE(places()->placeList().size(), 2);
        dialogs()->answerConfirm(true);
        list->deleteButton(1)->click();
        QCOMPARE(dialogs()->questions().last().message, Tr::t(QStringLiteral("删除场地后,对应的扫描网段也将会被删除")));
        // The remaining place is not promoted to current, which is why radio(0) must stay off
        // below.
        QVERIFY(!places()->currentPlace());
        QTRY_COMPARE(list->rowCount(), 1);
        QVERIFY(!list->radio(0)->isOn());
        // The count covers the whole test, so adding, switching and the declined deletion together
        // with the confirmed one may show the loading indicator just once.
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Show), 1);

        // Stands in for pressing back. placePage() is null afterwards, so list must not be used
        // from here on.
        list->appBar()->backRequested();
        QVERIFY(!m_page->placePage());
        QCOMPARE(m_page->currentPlaceText()->text(), Tr::t(QStringLiteral("当前场地")) + QStringLiteral(" :  - "));
        QVERIFY(!m_page->segmentRow()->isVisible());
        QVERIFY(!m_page->scanButton()->isVisible());
    }

    // A refused segment is asked for again with the reason under the prompt and what was typed.
    void refusedSegment_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("reasonKey");
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("请输入网段");
        QTest::newRow("existing") << QStringLiteral("127.78.1.1-4") << QStringLiteral("网段已存在");
        QTest::newRow("bad format") << QStringLiteral("127.78.1.x") << QStringLiteral("网段格式说明");
        // Blanks alone count as no input, but a leading blank before a valid address is a format
        // error. Segments are not trimmed the way place names are.
        QTest::newRow("blank around") << QStringLiteral(" 127.78.1.9") << QStringLiteral("网段格式说明");
    }
    void refusedSegment()
    {
        QFETCH(QString, input);
        QFETCH(QString, reasonKey);
        QCOMPARE(addSegment({QStringLiteral("127.78.1.1-4")}), 4);
        const qsizetype asked = dialogs()->questions().size();
        QCOMPARE(addSegment({input, std::nullopt}), -1);
        // One question receives the bad input, and the second repeats it with the reason and is
        // answered with nothing.
        QCOMPARE(dialogs()->questions().size(), asked + 2);
        const ScriptedDialogs::Question again = dialogs()->questions().last();
        QVERIFY2(again.message.endsWith(QLatin1Char('\n') + Tr::t(reasonKey)), qPrintable(again.message));
        QCOMPARE(segmentTexts(places()->currentPlaceId()), QStringList{QStringLiteral("127.78.1.1-4")});
    }

    // The same text in another place is that place's own segment.
    void sameSegmentInAnotherPlace()
    {
        const QString text = QStringLiteral("127.78.1.1-4");
        const QString firstId = places()->currentPlaceId();
        QCOMPARE(addSegment({text}), 4);
        // Added through the view model with a fixed id, so no dialog answer is needed and the id
        // can be used directly in the queries below.
        vm()->addPlace(Place{QStringLiteral("b0b0"), QStringLiteral("South"), {}});
        vm()->changeCurrentPlace(QStringLiteral("b0b0"));
        QCOMPARE(addSegment({text}), 4);
        QCOMPARE(segmentTexts(QStringLiteral("b0b0")), QStringList{text});
        // Addresses are counted per text and place. Four in each shows that the second insertion
        // neither replaced nor joined the first place's rows.
        QCOMPARE(m_fixture->store->scanIpDao->selectCount(text, firstId), 4);
        QCOMPARE(m_fixture->store->scanIpDao->selectCount(text, QStringLiteral("b0b0")), 4);
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("新增的网段保存完毕: ") + text));
    }

    // One place service: what either layout changes, the other shows.
    void bothLayoutsShareThePlaces()
    {
        PcSettingController *desktop = m_fixture->controller;
        desktop->farms()->placeForm()->setText(PcSettingController::kFieldName, QStringLiteral("Desk"));
        desktop->farms()->addPlace();
        // Opened after the desktop side has added its place, so both rows are expected at once,
        // without waiting.
        tap(m_page->currentPlaceRow());
        MiningPlaceConfigPage *list = m_page->placePage();
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->nameText(1)->text(), QStringLiteral("Desk"));
        tap(list->row(1));
        QCOMPARE(desktop->shownPlaceName(), QStringLiteral("Desk"));
        // Back to the main page, because tap() further down waits for the segment row to be
        // visible there.
        list->appBar()->backRequested();

        QCOMPARE(addSegment({QStringLiteral("127.78.3.1-2")}), 2);
        QCOMPARE(desktop->shownSegmentList().size(), 1);
        desktop->farms()->segmentForm()->setText(PcSettingController::kFieldSegment, QStringLiteral("127.78.3.5"));
        std::optional<int> added;
        desktop->farms()->doAddSegment([&added](int n) { added = n; });
        // An unset optional does not equal 1, so this waits for the callback as well as checking
        // its count.
        QTRY_COMPARE(added, std::optional<int>(1));
        tap(m_page->segmentRow());
        ScanNetworkConfigPage *segments = m_page->segmentPage();
        QVERIFY(segments);
        QCOMPARE(segments->rowCount(), 2);
        QCOMPARE(segments->segmentButton(1)->text(), QStringLiteral("127.78.3.5"));

        // And a record saved by one keeps the other's changes.
        vm()->changeUsageMode(1);
        desktop->farms()->enableSegment(QStringLiteral("127.78.3.5"), false);
        // The last writes came from different sides: the mode from the compact view model, the
        // switched-off segment from the desktop controller. If either had saved a stale copy of
        // the record, one of the values below would be lost.
        m_fixture->store->box->restart();
        PlaceService restarted(m_fixture->store->scanIpDao.get());
        restarted.init();
        QCOMPARE(restarted.usageMode(), 1);
        QCOMPARE(restarted.currentPlaceName(), QStringLiteral("Desk"));
        QCOMPARE(restarted.currentEnableSegment(), QStringList{QStringLiteral("127.78.3.1-2")});
    }

    // "开始扫描" runs the full scan against simulated miners, shows the progress bar meanwhile,
    // refuses a second start and reloads the compact home; the segment page's check box and
    // its count follow.
    void scanAgainstTheFarm()
    {
        MinerFarm farm;
        const QStringList ips = farm.addMiners(QStringLiteral("127.78.2.1-6"));
        // Delayed answers keep the scan running while the in-progress checks below are made. The
        // miners must be up before the scan starts.
        farm.setDelays(150, 0);
        farm.start();
        QCOMPARE(addSegment({QStringLiteral("127.78.2.1-6")}), 6);

        tap(m_page->segmentRow());
        ScanNetworkConfigPage *segments = m_page->segmentPage();
        QCOMPARE(segments->placeText()->text(), Tr::t(QStringLiteral("场地")) + QStringLiteral(": My Farm"));
        segments->segmentButton(0)->click();
        QCOMPARE(dialogs()->questions().last().title, Tr::t(QStringLiteral("IP数量")));
        QCOMPARE(dialogs()->questions().last().message, QStringLiteral("6"));

        // Switched off, the segment is not scanned.
        segments->checkBox(0)->click();
        // The row may be rebuilt after the click, so the check box is fetched anew on every poll
        // and tested for null.
        QTRY_VERIFY(segments->checkBox(0) && !segments->checkBox(0)->isOn());
        QVERIFY(vm()->getCurrentEnableSegment().isEmpty());
        segments->appBar()->backRequested();
        m_page->scanButton()->click();
        QVERIFY(!vm()->isScanning());
        QCOMPARE(dialogs()->questions().last().kind, ScriptedDialogs::Kind::Alert);
        QCOMPARE(dialogs()->questions().last().message, Tr::t(QStringLiteral("无IP Segment数据")));
        // Switched back on through the view model, since the segment page has been left by now.
        vm()->enableSegment(QStringLiteral("127.78.2.1-6"), true);

        HomeViewModel *home = ServiceRegistry::find<HomeViewModel>();
        // Attached before the scan starts, so that refreshes during the run are counted too.
        QSignalSpy homeRefreshes(home, &ViewController::refresh);
        tap(m_page->scanButton());
        // Checked straight after the click, without waiting: the scanning state must be set by the
        // time the click handler returns, or a quick second start could slip through.
        QVERIFY(vm()->isScanning());
        QVERIFY(m_page->progressBar()->isVisible());
        QVERIFY(!m_page->scanButton()->isEnabled());
        QVERIFY(!vm()->startScan());
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("扫描正在进行中, 跳过本次扫描请求")));

        QTRY_VERIFY_WITH_TIMEOUT(!vm()->isScanning(), kLimitMs);
        QVERIFY(!m_page->progressBar()->isVisible());
        QVERIFY(m_page->scanButton()->isEnabled());
        // The page size of 50 is well above the six miners, so one page would also reveal surplus
        // rows.
        const QList<MachineLogModel> rows = m_fixture->store->logDao->getMachineLogList(1, 50);
        QCOMPARE(rows.size(), ips.size());
        for (const MachineLogModel &row : rows) {
            QVERIFY(ips.contains(row.ip.value_or(QString())));
            QVERIFY(!row.pool1Url.value_or(QString()).isEmpty()); // pools asked too: the full scan
            QVERIFY(!row.ver.value_or(QString()).isEmpty());
        }
        QCOMPARE(home->machineList().size(), ips.size());
        QVERIFY(homeRefreshes.size() >= 2); // after a saved message and at the end
    }
};

// Supplies main() with an application object and runs the private slots. The class is declared in
// a source file, so its moc output is included right after.
QTEST_MAIN(TestCompactSetting)
#include "test_compact_setting.moc"
