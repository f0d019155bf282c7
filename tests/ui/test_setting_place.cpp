/*
 * Tests how farms and IP segments are added, switched, picked and deleted, first through the
 * settings controller and then through its pages and sheets. Input goes into the controller's
 * forms; saving checks it, writes through the place service and reports through the loading
 * overlay, dialogs and a request to close the sheet. Storing a segment's addresses goes on in the
 * event loop after the call returns, so tests wait for a callback carrying the number stored, or
 * -1 for a refusal or failure. Each test gets a new fixture with one farm, "My Farm", as the
 * current one.
 */
#include "setting_fixture.h"

#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/place/place_setting.h"
#include "mvvm/pc_setting/place/place_sheet_page.h"
#include "mvvm/pc_setting/place/scan_ip_setting.h"
#include "mvvm/pc_setting/place/scan_ip_sheet_page.h"
#include "mvvm/pc_setting/widgets/place_choice.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "engine/farm_session.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "widget/switch_widget.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// Upper limit for waiting on a segment to be stored, used by both the helper and the large-segment
// tests. It keeps a lost callback from hanging the run and says nothing about the expected speed.
constexpr int kExpansionLimitMs = 120000;

// What doAddSegment reported through its callback, if it has yet.
struct AddResult {
    // Stays empty until the callback runs, so "not reported yet" differs from a reported 0 or -1.
    std::optional<int> count;
    // The function holds a pointer to this object, which therefore has to stay where it is and
    // outlive the save.
    std::function<void(int)> callback()
    {
        return [this](int n) { count = n; };
    }
};

} // namespace

// The farms and IP segments settings against a sandboxed profile: the controller with its
// place service and address table, the two pages and the two sheets. Segments use
// 127.80.0.0/16 and 127.81.0.0/16; nothing is sent over the network.
class TestSettingPlace final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingFixture> m_fixture;

    // Read from the fixture at each call, because a test may delete the controller partway
    // through.
    PcSettingController *controller() const { return m_fixture->controller.data(); }
    PlaceService *places() const { return m_fixture->store->places.get(); }

    // Adds a farm the way the sheet does, through the form. It returns the last farm in the list,
    // which is the new one only if the save was accepted, so callers must pass a name. Being
    // outside the slots section, it is not run as a test, unlike the slot of the same name.
    Place addPlace(const QString &name, const QString &desc = {})
    {
        controller()->farms()->placeForm()->setText(PcSettingController::kFieldName, name);
        controller()->farms()->placeForm()->setText(PcSettingController::kFieldDesc, desc);
        controller()->farms()->addPlace();
        return places()->placeList().last();
    }

    // Types the inputs and saves, then waits (with the event loop running) until the
    // controller reports the outcome.
    int addSegment(const QString &segment, const QString &desc = {})
    {
        AddResult result;
        controller()->farms()->segmentForm()->setText(PcSettingController::kFieldSegment, segment);
        controller()->farms()->segmentForm()->setText(PcSettingController::kFieldDesc, desc);
        controller()->farms()->doAddSegment(result.callback());
        // The macro returns from the enclosing function without a value when it fails, which a
        // function returning int cannot do. The lambda takes that return, so the timeout is
        // recorded and the helper carries on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.count.has_value(), kExpansionLimitMs); }();
        // -2 stands for a timeout, which keeps it apart from the -1 the controller reports itself.
        return result.count.value_or(-2);
    }

    // Counts the stored addresses, not the segment entry. They are filed under the segment's text
    // together with the farm's id, so the text must match what was saved exactly.
    int storedCount(const QString &segment, const QString &placeId) const
    {
        return m_fixture->store->scanIpDao->selectCount(segment, placeId);
    }

    QStringList segmentTexts(const QString &placeId) const
    {
        QStringList texts;
        // A segment without text still yields an empty string, so the length of the result equals
        // the number of entries.
        for (const Segment &s : places()->getSegmentListByPlaceId(placeId))
            texts << s.segment.value_or(QString());
        return texts;
    }

    ScheduleModel schedule(const QString &id, const QString &placeId) const
    {
        ScheduleModel s;
        s.id = id;
        s.placeId = placeId;
        s.action = QStringLiteral("1");
        s.time = QStringLiteral("03:00");
        s.repeat = QStringList{QStringLiteral("1")};
        s.count = 1;
        s.enable = true;
        // Says the same as the time and repeat fields above, minute 0 of hour 3 on weekday 1, so
        // the three have to be changed together.
        s.scheduleCode = QStringLiteral("0 3 * * 1");
        return s;
    }

private slots:
    // Set once for the whole run, because some tests compare English texts directly.
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void init()
    {
        m_fixture = std::make_unique<SettingFixture>();
        QVERIFY(m_fixture->store->isValid());
        // Several tests dereference the current farm without asking, so a profile without one has
        // to stop here.
        QVERIFY(places()->currentPlace().has_value()); // "My Farm" of the first run
    }

    void cleanup()
    {
        // The controller goes first, since it works on the store that the fixture still holds.
        // When a test has deleted it already, data() must give null here, and deleting null does
        // nothing.
        delete m_fixture->controller.data();
        // Asked before the reset, while the fixture is there to answer.
        QVERIFY(m_fixture->settled());
        m_fixture.reset();
    }

    // ---- places ---------------------------------------------------------------------------

    void addPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<bool>("stored");
        // The blanks around "rack A" are kept for a farm; a segment's description is trimmed
        // instead.
        QTest::newRow("name and description") << QStringLiteral("North") << QStringLiteral("  rack A ") << true;
        QTest::newRow("name only") << QStringLiteral("South") << QString() << true;
        QTest::newRow("no name") << QString() << QStringLiteral("orphan") << false;
    }
    void addPlace()
    {
        QFETCH(QString, name);
        QFETCH(QString, desc);
        QFETCH(bool, stored);
        const QString currentId = places()->currentPlaceId();
        // The spy is attached before saving, as it records only signals sent after that.
        QSignalSpy closes(controller(), &PcSettingController::closeSheetRequested);
        controller()->farms()->placeForm()->setText(PcSettingController::kFieldName, name);
        controller()->farms()->placeForm()->setText(PcSettingController::kFieldDesc, desc);
        controller()->farms()->addPlace();

        QCOMPARE(places()->placeList().size(), stored ? 2 : 1);
        QCOMPARE(places()->currentPlaceId(), currentId); // a new farm never becomes current
        // A refused save shows no overlay, sends no close request and keeps the description typed.
        if (!stored) {
            QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Show), 0);
            QCOMPARE(closes.size(), 0);
            QCOMPARE(controller()->farms()->placeForm()->text(PcSettingController::kFieldDesc), desc);
            return;
        }
        const Place added = places()->placeList().last();
        QCOMPARE(added.placeName.value_or(QString()), name);
        QCOMPARE(added.placeDesc.value_or(QString()), desc); // as typed
        // The id is 32 lower-case hex digits without dashes or braces.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(added.id.value_or(QString())).hasMatch());
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), 1);
        QCOMPARE(closes.size(), 1);
        // The inputs empty once the sheet has gone.
        QTRY_VERIFY(controller()->farms()->placeForm()->text(PcSettingController::kFieldName).isEmpty());
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("addPlace 添加场地参数  ")));
    }

    // Deleting asks first; "取消" leaves everything. "确定" removes the farm, its segments and
    // stored addresses, its triggers and its schedules, and leaves no current farm when it was
    // the current one.
    void deletePlace_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void deletePlace()
    {
        QFETCH(bool, confirm);
        // Takes a copy, so the farm's data stays usable after the entry is deleted from the list.
        const Place farm = *places()->currentPlace();
        const QString id = farm.id.value_or(QString());
        // A second farm makes two things visible: that its schedule outlives the deletion, and
        // that it does not step in as the current farm.
        const Place other = addPlace(QStringLiteral("Other"));
        // Adding "Other" did not make it current, so these eight addresses, 1 to 8, go to the farm
        // about to be deleted.
        QCOMPARE(addSegment(QStringLiteral("127.80.3.1-8")), 8);
        places()->schedules()->addSchedule(schedule(QStringLiteral("s1"), id));
        places()->schedules()->addSchedule(schedule(QStringLiteral("s2"), other.id.value_or(QString())));
        // Makes sure a scheduler exists beforehand; otherwise its absence after the deletion would
        // prove nothing.
        QVERIFY(places()->schedules()->schedulerFor(QStringLiteral("s1")));
        // Drops the overlay calls made by the additions above, so that the counts at the end
        // belong to the deletion alone.
        m_fixture->loading->clear();

        // The answer has to be set before the call, because the question is asked and answered
        // inside it.
        m_fixture->dialogs->answerConfirm(confirm);
        controller()->farms()->delPlace(farm);
        const ScriptedDialogs::Question asked = m_fixture->dialogs->questions().last();
        QCOMPARE(asked.title, Tr::t(QStringLiteral("确认删除")));
        QCOMPARE(asked.message, Tr::t(QStringLiteral("删除场地后,对应的扫描网段也将会被删除")));

        QCOMPARE(places()->placeList().size(), confirm ? 1 : 2);
        QCOMPARE(storedCount(QStringLiteral("127.80.3.1-8"), id), confirm ? 0 : 8);
        QCOMPARE(places()->schedules()->getScheduleListByPlaceId(id).size(), confirm ? 0 : 1);
        // Both sides are booleans: the scheduler must be gone exactly when the deletion was
        // confirmed.
        QCOMPARE(places()->schedules()->schedulerFor(QStringLiteral("s1")) == nullptr, confirm);
        QVERIFY(places()->schedules()->schedulerFor(QStringLiteral("s2"))); // another farm's schedule stays
        // After a confirmed deletion the current id is empty, although "Other" is still in the
        // list.
        QCOMPARE(places()->currentPlaceId().isEmpty(), confirm);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Show), confirm ? 1 : 0);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), confirm ? 1 : 0);
    }

    // The home table and bottom bar follow a change of the current farm at once, when the home
    // page exists; without it the change is only stored.
    void changeCurrentPlaceReloadsHome()
    {
        const Place south = addPlace(QStringLiteral("South"));
        const QString southId = south.id.value_or(QString());
        QList<MachineLogModel> rows;
        // One machine goes to the first farm and two to South, so the row count alone tells which
        // farm the home table shows.
        for (const auto &[ip, placeId] :
             {std::pair{QStringLiteral("127.80.9.1"), places()->currentPlaceId()},
              std::pair{QStringLiteral("127.80.9.2"), southId}, std::pair{QStringLiteral("127.80.9.3"), southId}}) {
            MachineLogModel row;
            row.ip = ip;
            row.dna = QStringLiteral("dna-") + ip;
            row.placeId = placeId;
            rows << row;
        }
        m_fixture->store->logDao->saveBatchMachineLog(rows);

        controller()->farms()->changeCurrentPlace(southId); // no home page: nothing to reload
        QCOMPARE(places()->currentPlaceId(), southId);

        auto *home = ServiceRegistry::put(
            new PcHomeController(places(), m_fixture->store->logDao.get(), m_fixture->store->scanIpDao.get()));
        // Makes the home page ready before the farm changes, so the row counts below come from a
        // page in use.
        home->onReady();
        // New farms are appended, so the first entry is still "My Farm".
        const QString firstId = places()->placeList().first().id.value_or(QString());
        controller()->farms()->changeCurrentPlace(firstId);
        QCOMPARE(home->session()->placeService()->currentPlaceName(), QStringLiteral("My Farm"));
        QCOMPARE(home->dataSource()->rowCount(), 1);
        controller()->farms()->changeCurrentPlace(southId);
        QCOMPARE(home->session()->placeService()->currentPlaceName(), QStringLiteral("South"));
        QCOMPARE(home->dataSource()->rowCount(), 2);
        // The home controller holds pointers into the fixture's store, so it must leave the
        // registry before cleanup() drops the fixture.
        ServiceRegistry::remove<PcHomeController>();

        // An id no farm has changes nothing.
        controller()->farms()->changeCurrentPlace(QStringLiteral("nope"));
        QCOMPARE(places()->currentPlaceId(), southId);
    }

    // ---- segments ---------------------------------------------------------------------------

    void segmentValidation_data()
    {
        // Each row gives the text, the message key the form should hold and the number of
        // addresses stored. Refused texts expect -1 from the save and nothing in the tables.
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("error"); // translation key, empty when valid
        QTest::addColumn<int>("count");     // done()'s report
        // The error names the accepted forms.
        const QString format = QStringLiteral("网段格式说明");
        const QString required = QStringLiteral("该字段为必填项");
        QTest::newRow("single address") << QStringLiteral("127.80.1.5") << QString() << 1;
        // Both ends count: 250 to 255 makes six addresses.
        QTest::newRow("fourth-octet range") << QStringLiteral("127.80.1.250-255") << QString() << 6;
        // Ranges in two octets multiply: 1-2 gives two values and 8-9 gives two, so four
        // addresses.
        QTest::newRow("two ranges") << QStringLiteral("127.80.1-2.8-9") << QString() << 4;
        QTest::newRow("leading zeros") << QStringLiteral("127.80.1.05-07") << QString() << 3;
        // A range between whole addresses runs on across the octet: 40.255, 41.0, 41.1 and 41.2,
        // four in all.
        QTest::newRow("whole addresses") << QStringLiteral("127.80.40.255-127.80.41.2") << QString() << 4;
        QTest::newRow("empty") << QString() << required << -1;
        // A blank at either end is an error here, not something to trim.
        QTest::newRow("leading blank") << QStringLiteral(" 127.80.1.5") << format << -1;
        QTest::newRow("trailing blank") << QStringLiteral("127.80.1.5 ") << format << -1;
        QTest::newRow("octet 256") << QStringLiteral("127.80.1.256") << format << -1;
        QTest::newRow("wildcard") << QStringLiteral("127.80.1.*") << format << -1;
        QTest::newRow("range in first octet") << QStringLiteral("127-128.80.1.5") << format << -1;
        QTest::newRow("five octets") << QStringLiteral("127.80.1.5.6") << format << -1;
        // Ranges running backwards name no address.
        QTest::newRow("backwards range") << QStringLiteral("127.80.1.9-5") << format << -1;
        // One backwards range spoils the whole text, even though 0-255 in the last octet is in
        // order.
        QTest::newRow("backwards third octet") << QStringLiteral("127.80.5-1.0-255") << format << -1;
    }
    void segmentValidation()
    {
        QFETCH(QString, segment);
        QFETCH(QString, error);
        QFETCH(int, count);
        SheetForm *form = controller()->farms()->segmentForm();
        form->setText(PcSettingController::kFieldSegment, segment);
        // The message is there as soon as the text is set, before any save. The form keeps the
        // translation key, so the comparison does not depend on the language.
        QCOMPARE(form->error(PcSettingController::kFieldSegment).value_or(QString()), error);

        const QString placeId = places()->currentPlaceId();
        QCOMPARE(addSegment(segment), count);
        QCOMPARE(segmentTexts(placeId).size(), count > 0 ? 1 : 0);
        // A refusal reports -1 while the table holds 0 addresses, hence the lower bound of zero.
        QCOMPARE(storedCount(segment, placeId), qMax(count, 0));
        // Refused texts must not bring up the overlay; accepted ones may, so they are left out of
        // this check.
        if (!error.isEmpty())
            QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Show), 0);
        // The busy state has to be released after a refusal as well as after a success, or the
        // next save would be turned away.
        QVERIFY(!controller()->farms()->isAddingSegment());
    }

    // Adding stores the segment (description trimmed) and its addresses, closes the sheet and
    // empties its inputs; switching it off keeps the addresses; deleting asks, then removes the
    // entry and the addresses.
    void addEnableDeleteSegment()
    {
        const QString placeId = places()->currentPlaceId();
        const QString text = QStringLiteral("127.80.2.1-20");
        QSignalSpy closes(controller(), &PcSettingController::closeSheetRequested);
        QCOMPARE(addSegment(text, QStringLiteral(" rack B ")), 20);
        const QList<Segment> stored = places()->getSegmentListByPlaceId(placeId);
        QCOMPARE(stored.size(), 1);
        // The segment's text is kept as typed, because enabling, deleting and counting addresses
        // all look it up by this text.
        QCOMPARE(stored.first().segment.value_or(QString()), text);
        QCOMPARE(stored.first().desc.value_or(QString()), QStringLiteral("rack B"));
        QCOMPARE(stored.first().enable.value_or(false), true);
        QCOMPARE(storedCount(text, placeId), 20);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), 1);
        // The inputs are emptied a little after the close request, so this waits instead of
        // checking at once.
        QTRY_VERIFY(controller()->farms()->segmentForm()->text(PcSettingController::kFieldSegment).isEmpty());
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("新增的网段保存完毕: ") + text));

        controller()->farms()->enableSegment(text, false);
        // The segment drops out of the enabled list, while the next line shows its 20 addresses
        // still stored.
        QCOMPARE(places()->currentEnableSegment(), QStringList());
        QCOMPARE(storedCount(text, placeId), 20);
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("点击了IP是否启用的开关: ") + text +
                                                          QStringLiteral(" value : [false]")));

        // Declines first, to show that the entry survives, and then confirms the same deletion
        // further down.
        m_fixture->dialogs->answerConfirm(false);
        controller()->farms()->doDelSegment(text);
        QCOMPARE(segmentTexts(placeId), QStringList{text});
        QCOMPARE(m_fixture->dialogs->questions().last().message, Tr::t(QStringLiteral("确认删除网段吗")));

        m_fixture->dialogs->answerConfirm(true);
        controller()->farms()->doDelSegment(text);
        QCOMPARE(segmentTexts(placeId), QStringList());
        QCOMPARE(storedCount(text, placeId), 0);
    }

    // A farm picked on the segments page shows its segments and receives the new ones; the
    // current farm stays as it was.
    void temporaryPlaceReceivesSegments()
    {
        const QString currentId = places()->currentPlaceId();
        const Place south = addPlace(QStringLiteral("South"));
        const QString southId = south.id.value_or(QString());
        // Page and sheet are both built before a farm is picked, so their changed contents show
        // that they follow the controller.
        ScanIPSetting page(controller());
        ScanIpSheetPage sheet(controller());
        QVERIFY(sheet.heading()->text().contains(QStringLiteral("My Farm")));

        // The pick on the page sets the controller's temporary farm, and from then on the sheet's
        // heading and new segments go by that farm.
        QVERIFY(page.placeChoice()->choice()->pick(southId));
        QCOMPARE(controller()->tempPlaceId(), southId);
        QVERIFY(sheet.heading()->text().contains(QStringLiteral("South")));
        QCOMPARE(addSegment(QStringLiteral("127.81.1.1-5"), QStringLiteral("south rack")), 5);

        QCOMPARE(segmentTexts(southId), QStringList{QStringLiteral("127.81.1.1-5")});
        QCOMPARE(storedCount(QStringLiteral("127.81.1.1-5"), southId), 5);
        // The current farm got nothing, which rules out a segment stored under both farms.
        QCOMPARE(segmentTexts(currentId), QStringList());
        QCOMPARE(places()->currentPlaceId(), currentId);
        QCOMPARE(page.table()->rowCount(), 1);
        QCOMPARE(page.segments().first().desc.value_or(QString()), QStringLiteral("south rack"));

        // Switching and deleting act on the farm shown, not on the current one.
        QTest::mouseClick(page.enableSwitch(0), Qt::LeftButton);
        // A missing flag counts as still on, so the wait ends only when false has really been
        // stored.
        QTRY_COMPARE(places()->getSegmentListByPlaceId(southId).first().enable.value_or(true), false);
        // The switch is fetched again on each try, so the check does not hold on to a widget from
        // an earlier state of the table.
        QTRY_COMPARE(page.enableSwitch(0)->isChecked(), false);
        m_fixture->dialogs->answerConfirm(true);
        QTest::mouseClick(page.deleteButton(0), Qt::LeftButton);
        // The row goes some time after the click, so the table is polled until it is empty.
        QTRY_COMPARE(page.table()->rowCount(), 0);
        QCOMPARE(storedCount(QStringLiteral("127.81.1.1-5"), southId), 0);

        // Leaving the category shows the current farm again.
        controller()->onCategoryTap(PcSettingController::kScanIp);
        QCOMPARE(page.placeChoice()->choice()->value().toString(), currentId);
        QVERIFY(sheet.heading()->text().contains(QStringLiteral("My Farm")));
    }

    // Without any farm the segment sheet still opens, asks for a farm, and saving says so.
    void noPlaceRefusesSegments()
    {
        m_fixture->dialogs->answerConfirm(true);
        // Deletes the one farm the profile has, which leaves neither a list nor a current farm.
        controller()->farms()->delPlace(*places()->currentPlace());
        QVERIFY(places()->placeList().isEmpty());
        QSignalSpy sheets(controller(), &PcSettingController::sheetRequested);
        controller()->farms()->openSegmentSheet();
        QCOMPARE(sheets.size(), 1);
        // The signal's first argument names the sheet to open.
        QCOMPARE(sheets.first().first().toString(), PcSettingController::kScanIpSheet);
        ScanIpSheetPage sheet(controller());
        QVERIFY(sheet.heading()->text().contains(Tr::t(QStringLiteral("请先选择一个场地"))));

        // Forgets the overlay calls made by deleting the farm, so the zero at the end speaks for
        // the refused save.
        m_fixture->loading->clear();
        // The text itself is valid; the -1 comes from the missing farm, and the callback runs even
        // though nothing was started.
        QCOMPARE(addSegment(QStringLiteral("127.80.4.1")), -1);
        const ScriptedDialogs::Question asked = m_fixture->dialogs->questions().last();
        QCOMPARE(asked.kind, ScriptedDialogs::Kind::Alert);
        QCOMPARE(asked.title, Tr::t(QStringLiteral("注意")));
        QCOMPARE(asked.message, Tr::t(QStringLiteral("请先选择一个场地")));
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Show), 0);
    }

    // A failure while storing the addresses keeps the segment entry, releases the overlay,
    // reports -1 and leaves the sheet open.
    void storeFailureKeepsSheetOpen()
    {
        const QString placeId = places()->currentPlaceId();
        QSignalSpy closes(controller(), &PcSettingController::closeSheetRequested);
        // Taking the address table away makes the storing step fail after the text has passed its
        // checks.
        places()->setScanIpDao(nullptr);
        QCOMPARE(addSegment(QStringLiteral("127.80.5.1-3")), -1);
        // Put back at once, so that the rest of the test and cleanup() work with a complete
        // service.
        places()->setScanIpDao(m_fixture->store->scanIpDao.get());
        // The entry is present although its addresses failed, so it is written before them and is
        // not rolled back.
        QCOMPARE(segmentTexts(placeId), QStringList{QStringLiteral("127.80.5.1-3")});
        QCOMPARE(closes.size(), 0);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), 0);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Error), 1);
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("doAddSegment 执行新增网段出现异常: ")));
        QVERIFY(!controller()->farms()->isAddingSegment());
        // The typed text stays in the form, ready for another try.
        QCOMPARE(controller()->farms()->segmentForm()->text(PcSettingController::kFieldSegment),
                 QStringLiteral("127.80.5.1-3"));
    }

    // A /16 segment: the whole expansion is stored while the event loop keeps turning. A
    // 0-ms timer samples the loop; the longest gap between two of its turns is the longest
    // stall the window would see. A second save meanwhile is refused.
    void slashSixteenKeepsTheWindowResponsive()
    {
        const QString placeId = places()->currentPlaceId();
        // Both octets run from 0 to 255, so 256 times 256 makes 65536 addresses.
        const QString text = QStringLiteral("127.80.0-255.0-255");
        ScanIpSheetPage sheet(controller());
        controller()->farms()->segmentForm()->setText(PcSettingController::kFieldSegment, text);

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        int turns = 0;
        QTimer sampler;
        // A zero interval fires on each pass of the event loop, which makes the gaps between
        // timeouts a measure of how long the loop was held up.
        sampler.setInterval(0);
        connect(&sampler, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            // With turns at 10, 14 and 90 ms the gaps are 10, 4 and 76, so longest ends at 76. As
            // last starts at 0 together with the clock, the first gap also covers the work
            // doAddSegment does before it returns.
            longest = qMax(longest, now - last);
            last = now;
            ++turns;
        });

        AddResult result;
        QEventLoop loop;
        clock.start();
        sampler.start();
        // A callback of its own instead of the helper's, because it also has to end the local
        // event loop.
        controller()->farms()->doAddSegment([&](int n) {
            result.count = n;
            loop.quit();
        });
        // The busy flag and the disabled button are in place as soon as the call returns, before
        // the event loop has turned once.
        QVERIFY(controller()->farms()->isAddingSegment());
        QVERIFY(!sheet.saveButton()->isEnabled());
        AddResult second;
        controller()->farms()->doAddSegment(second.callback());
        // The refusal comes back during the call itself; nothing has run the event loop since.
        QCOMPARE(second.count, std::optional<int>(-1));
        // If the callback does not come in time, this ends the loop and the missing count fails
        // the comparison below.
        QTimer::singleShot(kExpansionLimitMs, &loop, &QEventLoop::quit);
        // A quit() sent before exec() has no effect, so entering the loop after an early callback
        // would mean sitting out the whole time limit.
        if (!result.count)
            loop.exec();
        // Stops the sampling before the total is read, so the checks below add no gaps of their
        // own.
        sampler.stop();
        const qint64 total = clock.elapsed();

        QCOMPARE(result.count, std::optional<int>(65536));
        QCOMPARE(storedCount(text, placeId), 65536);
        QCOMPARE(segmentTexts(placeId), QStringList{text});
        QVERIFY(!controller()->farms()->isAddingSegment());
        QVERIFY(sheet.saveButton()->isEnabled());
        qInfo("/16 segment: %lld ms in all, %d loop turns, longest stall %lld ms", total, turns, longest);
        // The bound is on the longest single stall, not on the total time, which is merely
        // printed.
        QVERIFY2(longest < 500, qPrintable(QStringLiteral("longest stall %1 ms").arg(longest)));
    }

    // The settings page can go away while addresses are being stored (the window narrowed to
    // the compact layout): the addresses are still stored in full and the overlay released.
    void controllerGoneDuringSave()
    {
        const QString placeId = places()->currentPlaceId();
        // 64 values in the third octet times 256 in the fourth make 16384 addresses.
        const QString text = QStringLiteral("127.81.0-63.0-255");
        AddResult result;
        controller()->farms()->segmentForm()->setText(PcSettingController::kFieldSegment, text);
        controller()->farms()->doAddSegment(result.callback());
        // Deleted right after the call, before the event loop runs again, so the storing has to go
        // on without the controller. The callback must still arrive, since the result object lives
        // on in this function.
        delete m_fixture->controller.data();
        QTRY_VERIFY_WITH_TIMEOUT(result.count.has_value(), kExpansionLimitMs);
        QCOMPARE(*result.count, 16384);
        QCOMPARE(storedCount(text, placeId), 16384);
        QCOMPARE(segmentTexts(placeId), QStringList{text});
        // Each overlay shown during the save has been released, although the controller that asked
        // for it is gone.
        QCOMPARE(m_fixture->loading->unbalancedShows(), 0);
    }

    // ---- views ------------------------------------------------------------------------------

    // One row per farm with the current one marked; a tap on a row or its mark makes that
    // farm current, the delete button asks first.
    void placePage()
    {
        const Place north = addPlace(QStringLiteral("North"), QStringLiteral("A long description\nof two lines"));
        PlaceSetting page(controller());
        // Gives the page a real size, so its rows are laid out before the mouse clicks aim at
        // them.
        page.resize(800, 500);
        QCOMPARE(page.table()->rowCount(), 2);
        QCOMPARE(page.markButton(0)->property("current").toBool(), true);
        QCOMPARE(page.markButton(1)->property("current").toBool(), false);
        const QList<TextWidget *> texts = page.table()->row(1)->findChildren<TextWidget *>();
        // A row holds two texts, name and then description. The tooltip carries the full
        // description, line break included.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(1)->toolTip(), QStringLiteral("A long description\nof two lines"));

        QTest::mouseClick(page.markButton(1), Qt::LeftButton);
        // The click takes effect a little later, so both the stored id and the mark are polled.
        QTRY_COMPARE(places()->currentPlaceId(), north.id.value_or(QString()));
        QTRY_COMPARE(page.markButton(1)->property("current").toBool(), true);
        QCOMPARE(page.markButton(0)->property("current").toBool(), false);

        // Aims near the row's top left corner, so the click lands on the row itself.
        QTest::mouseClick(page.table()->row(0), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(places()->currentPlaceName(), QStringLiteral("My Farm"));

        m_fixture->dialogs->answerConfirm(true);
        // Row 1 is North, while "My Farm" became current again just above, so this deletes a farm
        // that is not the current one.
        QTest::mouseClick(page.deleteButton(1), Qt::LeftButton);
        QTRY_COMPARE(page.table()->rowCount(), 1);
        QCOMPARE(places()->placeList().size(), 1);
    }

    // The sheets write what is typed into the controller's forms, show the messages, and save.
    void sheets()
    {
        PlaceSheetPage placeSheet(controller());
        QCOMPARE(placeSheet.topBar() != nullptr, true);
        // Saves with the name still empty, so the message comes from the save, not from typing.
        QTest::mouseClick(placeSheet.saveButton(), Qt::LeftButton);
        QCOMPARE(placeSheet.nameInput()->errorText(), Tr::t(QStringLiteral("该字段为必填项")));
        QCOMPARE(places()->placeList().size(), 1);
        QTest::keyClicks(placeSheet.nameInput()->lineEdit(), QStringLiteral("East"));
        // The form already holds the name before saving, so the sheet passes on what is typed as
        // it comes.
        QCOMPARE(controller()->farms()->placeForm()->text(PcSettingController::kFieldName), QStringLiteral("East"));
        QVERIFY(placeSheet.nameInput()->errorText().isEmpty());
        QTest::mouseClick(placeSheet.saveButton(), Qt::LeftButton);
        QCOMPARE(places()->placeList().last().placeName.value_or(QString()), QStringLiteral("East"));
        // The sheet's input empties along with the controller's form, some time after the save.
        QTRY_VERIFY(placeSheet.nameInput()->text().isEmpty());

        ScanIpSheetPage segmentSheet(controller());
        // The empty input shows an example; a wrong text is told the forms that are taken.
        QCOMPARE(segmentSheet.segmentInput()->lineEdit()->placeholderText(),
                 QStringLiteral("e.g. 10.10.1.1-200 or 10.10.1.200-10.10.2.50"));
        QTest::keyClicks(segmentSheet.segmentInput()->lineEdit(), QStringLiteral("127.80.6.1-"));
        QVERIFY2(segmentSheet.segmentInput()->errorText().contains(QStringLiteral("10.10.1.200-10.10.2.50")),
                 qPrintable(segmentSheet.segmentInput()->errorText()));
        QTest::keyClicks(segmentSheet.segmentInput()->lineEdit(), QStringLiteral("4"));
        QVERIFY(segmentSheet.segmentInput()->errorText().isEmpty());
        QTest::mouseClick(segmentSheet.saveButton(), Qt::LeftButton);
        // Even four addresses are not finished within the click: the button is off when it returns
        // and comes back once the event loop has run.
        QVERIFY(!segmentSheet.saveButton()->isEnabled());
        QTRY_VERIFY(segmentSheet.saveButton()->isEnabled());
        QCOMPARE(storedCount(QStringLiteral("127.80.6.1-4"), places()->currentPlaceId()), 4);
        QTRY_VERIFY(segmentSheet.segmentInput()->text().isEmpty());
    }
};

QTEST_MAIN(TestSettingPlace)
#include "test_setting_place.moc"
