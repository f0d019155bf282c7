/*
 * Exercises the schedule settings from the add button to the stored cron text, with the
 * controller's clock fixed at kNow and auto-scan switched on before each test. The add button
 * passes the auto-scan and fresh-data checks and then only requests a sheet, so tests that need
 * one build a ScheduleWidget themselves. A save is followed into the place service's list, the
 * cached text, the schedule's CronScheduler and the table of the ScheduleSetting page. The current
 * place and the temporarily shown place are kept apart: freshness is judged by the first, while
 * saving and listing go by the second.
 */
#include "setting_fixture.h"

#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/schedule/schedule_setting.h"
#include "mvvm/pc_setting/schedule/schedule_widget.h"
#include "mvvm/pc_setting/schedule/time_picker_dialog.h"
#include "mvvm/pc_setting/widgets/place_choice.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "mvvm/pc_setting/widgets/setting_page_header.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "utils/hi_cache.h"
#include "utils/hi_utils.h"
#include "widget/switch_widget.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A Monday at noon, local time. Ages of status rows are counted back from it, so the tests do not
// depend on the real clock.
const QDateTime kNow(QDate(2026, 3, 2), QTime(12, 0));
// This is 300000 ms; the freshness rows below stand exactly on this value and one millisecond past
// it, so it must follow the service's default.
constexpr qint64 kInterval = 5 * 60000; // the default auto-scan interval
const QString kRescan =
    QStringLiteral("Please rescan to get the latest status of the machine and then try to set up again");

// Days are numbered as text from "1" for Monday to "7" for Sunday, the form kept in the schedule's
// repeat list.
const QStringList kAllDays{"1", "2", "3", "4", "5", "6", "7"};

// An enabled schedule for 08:05 on Monday and Sunday with a count of 2, for tests that start from
// a stored schedule or skip the sheet. The time, the day list and the cron text say the same thing
// and must be changed together: "5 8 * * 1,7" is minute 5, hour 8, days 1 and 7.
ScheduleModel storedSchedule(const QString &id, const QString &placeId)
{
    return ScheduleModel{
        id,        placeId, QStringLiteral("1"),          QStringLiteral("08:05"), QStringList{"1", "7"},
        qint64(2), true,    QStringLiteral("5 8 * * 1,7")};
}

} // namespace

// The schedule category of the settings: the "新增" checks, the new-schedule sheet, the list
// and its switches and deletes, against a sandboxed profile and its place service.
class TestSettingSchedule final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingFixture> m_fixture;

    PlaceService *places() const { return m_fixture->store->places.get(); }
    PcSettingController *controller() const { return m_fixture->controller.data(); }

    // Adds a second farm next to the one the fixture starts with and returns its generated id. The
    // tests rely on the current place staying what it was.
    QString addPlace(const QString &name)
    {
        const Place place{HiUtils::uuidHex(), name, QString()};
        places()->doAddPlace(place);
        return *place.id;
    }

    // Saves one machine row for a place, aged against kNow. An age of 1000 puts updateAt one
    // second before noon, -1000 puts it one second after, and an invalid QVariant leaves updateAt
    // unset. The host number goes into both ip and dna, so different hosts differ in both.
    void storeStatusRow(const QString &placeId, const QVariant &ageMs, int host = 1)
    {
        MachineLogModel row;
        row.placeId = placeId;
        row.ip = QStringLiteral("127.71.200.%1").arg(host);
        row.dna = QStringLiteral("dna-%1-%2").arg(placeId).arg(host);
        row.softoff = QStringLiteral("0");
        if (ageMs.isValid())
            row.updateAt = kNow.toMSecsSinceEpoch() - ageMs.toLongLong();
        m_fixture->store->logDao->saveMachineLog(row);
    }

    // Sets the sheet as the operator would: the chips of `days`, the time through the picker,
    // the count.
    static void fill(ScheduleWidget &sheet, const QStringList &days, int hour, int minute, const QString &count)
    {
        // Chip i stands for day i + 1. Only chips whose state differs are clicked, because a click
        // toggles and would switch off a day already chosen.
        for (int i = 0; i < sheet.dayChips().size(); ++i) {
            ToggleChip *chip = sheet.dayChips().at(i);
            if (chip->isChecked() != days.contains(QString::number(i + 1)))
                chip->click();
        }
        TimePickerDialog *picker = sheet.openTimePicker();
        picker->setEntry(QString::number(hour), QString::number(minute));
        picker->okButton()->click();
        sheet.countInput()->setText(count);
    }

    QStringList alertMessages() const
    {
        QStringList messages;
        for (const ScriptedDialogs::Question &q : m_fixture->dialogs->questions())
            messages << q.title + QStringLiteral(" / ") + q.message;
        return messages;
    }

private slots:
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void init()
    {
        m_fixture = std::make_unique<SettingFixture>();
        QVERIFY(m_fixture->store->isValid());
        // The freshness check then measures against kNow instead of the system time, which makes
        // the one-millisecond boundary testable.
        m_fixture->controller->schedules()->setNow([] { return kNow.toMSecsSinceEpoch(); });
        places()->scanSettings()->updateScanLoop(true);
    }

    void cleanup()
    {
        // The count is read from the fixture, so this check precedes the reset; it fails a test in
        // which a loading show stays unbalanced.
        QCOMPARE(m_fixture->loading->unbalancedShows(), 0);
        m_fixture.reset();
        // repeatTextFollowsLanguage() switches to Chinese, and the tests after it compare English
        // texts.
        AppLocale::apply(QStringLiteral("en"));
    }

    void addButtonChecksAutoScanAndFreshData_data()
    {
        QTest::addColumn<bool>("scanLoop");
        QTest::addColumn<QString>("rowsOf"); // "current", "temporary" or "none"
        QTest::addColumn<QVariant>("ageMs"); // age of the stored row; none: a row without time
        QTest::addColumn<bool>("showTemporary");
        QTest::addColumn<QString>("alert"); // empty: the sheet opens
        const QString off = QStringLiteral("Please make sure that the auto scanning function is turned on");
        QTest::newRow("auto-scan off") << false << "current" << QVariant(0) << false << off;
        QTest::newRow("no status rows") << true << "none" << QVariant(0) << false << kRescan;
        // 300001 ms old is refused while exactly 300000 ms, the next row, passes: the limit is
        // inclusive.
        QTest::newRow("older than one interval") << true << "current" << QVariant(kInterval + 1) << false << kRescan;
        QTest::newRow("exactly one interval") << true << "current" << QVariant(kInterval) << false << QString();
        // updateAt lies one second after kNow, an age of -1000 ms; a row from the future does not
        // count as fresh.
        QTest::newRow("later than now") << true << "current" << QVariant(-1000) << false << kRescan;
        // A row without a time is let through, unlike having no row at all.
        QTest::newRow("row without time") << true << "current" << QVariant() << false << QString();
        // This row and the next give the two places opposite data: the check looks at the current
        // place, whichever one is shown.
        QTest::newRow("only the shown place fresh") << true << "temporary" << QVariant(0) << true << kRescan;
        QTest::newRow("current fresh, shown place empty") << true << "current" << QVariant(0) << true << QString();
    }
    void addButtonChecksAutoScanAndFreshData()
    {
        QFETCH(bool, scanLoop);
        QFETCH(QString, rowsOf);
        QFETCH(QVariant, ageMs);
        QFETCH(bool, showTemporary);
        QFETCH(QString, alert);
        places()->scanSettings()->updateScanLoop(scanLoop);
        const QString other = addPlace(QStringLiteral("North"));
        if (rowsOf == QLatin1String("current"))
            storeStatusRow(places()->currentPlaceId(), ageMs);
        else if (rowsOf == QLatin1String("temporary"))
            storeStatusRow(other, ageMs);
        if (showTemporary)
            controller()->switchTmpPlace(other);

        ScheduleSetting page(controller());
        QSignalSpy sheets(controller(), &PcSettingController::sheetRequested);
        page.header()->addButton()->click();

        if (alert.isEmpty()) {
            QCOMPARE(sheets.count(), 1);
            QCOMPARE(sheets.first().first().toString(), PcSettingController::kScheduleSheet);
            QVERIFY(m_fixture->dialogs->questions().isEmpty());
        } else {
            QCOMPARE(sheets.count(), 0);
            QCOMPARE(alertMessages(), QStringList{QStringLiteral("Tips / ") + alert});
        }
    }

    // The sheet opens with no day chosen; the days clicked are the days saved, and the line
    // under the chips says them in words before saving.
    void clickedDaysAreTheDaysSaved()
    {
        ScheduleWidget sheet(controller());
        for (ToggleChip *chip : sheet.dayChips())
            QVERIFY(!chip->isChecked());
        QCOMPARE(sheet.daysText()->text(), QStringLiteral("Please select week day"));
        // Index 0 is Monday and index 2 Wednesday, so the model gets "1" and "3" and the cron text
        // ends in 1,3.
        sheet.dayChips().at(0)->click();
        sheet.dayChips().at(2)->click();
        QCOMPARE(sheet.daysText()->text(), QStringLiteral("Repeats on: Mon, Wed"));
        TimePickerDialog *picker = sheet.openTimePicker();
        picker->setEntry(QStringLiteral("6"), QStringLiteral("0"));
        picker->okButton()->click();
        sheet.countInput()->setText(QStringLiteral("2"));
        sheet.saveButton()->click();
        QVERIFY(m_fixture->dialogs->questions().isEmpty());
        const QList<ScheduleModel> stored = places()->schedules()->scheduleList();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().repeat, (QStringList{"1", "3"}));
        QCOMPARE(stored.first().scheduleCode, QStringLiteral("0 6 * * 1,3"));

        // A click toggles, so clicking each chip once gives "Every day" only if the new sheet
        // starts blank and does not take over Monday and Wednesday from the one saved before.
        ScheduleWidget everyDay(controller());
        for (ToggleChip *chip : everyDay.dayChips())
            chip->click();
        QCOMPARE(everyDay.daysText()->text(), QStringLiteral("Every day"));
    }

    // nextAfterSaturdayNoon is the first firing after Saturday 7 March 2026, 12:00, and checks how
    // the scheduler reads the cron text of the row.
    void savedScheduleIsStoredAndListed_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QDateTime>("nextAfterSaturdayNoon");
        // Sunday is day 7 in the cron text, so the next firing is the very next morning, 8 March
        // at 08:05.
        QTest::newRow("Monday and Sunday")
            << QStringList{"1", "7"} << 8 << 5 << QStringLiteral("5 8 * * 1,7") << QStringLiteral("08:05")
            << QStringLiteral("Mon, Sun") << QDateTime(QDate(2026, 3, 8), QTime(8, 5));
        // All seven days collapse to * in the cron text. The next midnight after Saturday noon is
        // the start of Sunday.
        QTest::newRow("every day") << kAllDays << 0 << 0 << QStringLiteral("0 0 * * *") << QStringLiteral("00:00")
                                   << QStringLiteral("Every day") << QDateTime(QDate(2026, 3, 8), QTime(0, 0));
        QTest::newRow("Monday, Wednesday, Friday")
            << QStringList{"1", "3", "5"} << 22 << 30 << QStringLiteral("30 22 * * 1,3,5") << QStringLiteral("22:30")
            << QStringLiteral("Mon, Wed, Fri") << QDateTime(QDate(2026, 3, 9), QTime(22, 30));
    }
    void savedScheduleIsStoredAndListed()
    {
        QFETCH(QStringList, days);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, code);
        QFETCH(QString, time);
        QFETCH(QString, repeat);
        QFETCH(QDateTime, nextAfterSaturdayNoon);
        // The list page exists before the save, so the row checked at the end must have come from
        // an update and not from construction.
        ScheduleSetting page(controller());
        ScheduleWidget sheet(controller());
        QSignalSpy closes(controller(), &PcSettingController::closeSheetRequested);
        // A count of 2.5 is accepted and stored as 2, the fraction dropped.
        fill(sheet, days, hour, minute, QStringLiteral("2.5"));
        QCOMPARE(sheet.timeText()->text(), time);
        sheet.saveButton()->click();

        QVERIFY(m_fixture->dialogs->questions().isEmpty());
        QCOMPARE(closes.count(), 1);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), 1);
        QCOMPARE(places()->schedules()->scheduleList().size(), 1);
        const ScheduleModel saved = places()->schedules()->scheduleList().first();
        QCOMPARE(saved.placeId, places()->currentPlaceId());
        QCOMPARE(saved.scheduleCode, code);
        QCOMPARE(saved.time, time);
        QCOMPARE(saved.repeat, days);
        QCOMPARE(saved.count, qint64(2));
        QCOMPARE(saved.action, QStringLiteral("1"));
        QCOMPARE(saved.enable, true);
        QVERIFY(HiCache::getInstance()->getString(QString(HiCache::scheduleSettingKey))->contains(code));
        CronScheduler *scheduler = places()->schedules()->schedulerFor(*saved.id);
        QVERIFY(scheduler);
        // Computed from the given moment and not from the clock, so the test does not have to wait
        // for a firing.
        QCOMPARE(scheduler->nextFireAfter(QDateTime(QDate(2026, 3, 7), QTime(12, 0))), nextAfterSaturdayNoon);

        QCOMPARE(page.table()->rowCount(), 1);
        QCOMPARE(page.rowTexts(0), (QStringList{QStringLiteral("Sleep"), time, QStringLiteral("2"), repeat}));
        QVERIFY(page.enableSwitch(0)->isChecked());
    }

    void repeatTextFollowsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("repeat");
        QTest::addColumn<QString>("text");
        QTest::newRow("every day, English") << "en" << kAllDays << QStringLiteral("Every day");
        QTest::newRow("every day, Chinese") << "zh" << kAllDays << QStringLiteral("每天");
        QTest::newRow("three days") << "en" << QStringList{"1", "3", "5"} << QStringLiteral("Mon, Wed, Fri");
        QTest::newRow("two days, Chinese") << "zh" << QStringList{"1", "7"} << QStringLiteral("周一, 周日");
        QTest::newRow("none") << "en" << QStringList() << QString();
    }
    void repeatTextFollowsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, repeat);
        QFETCH(QString, text);
        AppLocale::apply(language);
        QCOMPARE(ScheduleSection::repeatText(repeat), text);
    }

    // A bad count is reported at its input, a missing day in a dialog, so each row expects one of
    // the two and leaves the other empty.
    void sheetRefusesInvalidInput_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("inputError");
        QTest::addColumn<QStringList>("alerts");
        QTest::newRow("empty count") << QString() << kAllDays << QStringLiteral("This field is required")
                                     << QStringList();
        QTest::newRow("not a number") << "abc" << kAllDays << QStringLiteral("Please enter number") << QStringList();
        QTest::newRow("zero") << "0" << kAllDays << QStringLiteral("Please be greater than 1") << QStringList();
        // 0.5 is refused like 0, although 2.5 can be saved as 2: the value has to reach one.
        QTest::newRow("half") << "0.5" << kAllDays << QStringLiteral("Please be greater than 1") << QStringList();
        QTest::newRow("negative") << "-2" << kAllDays << QStringLiteral("Please be greater than 1") << QStringList();
        QTest::newRow("no week day") << "3" << QStringList() << QString()
                                     << QStringList{QStringLiteral("Tips / Please select week day")};
    }
    void sheetRefusesInvalidInput()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, days);
        QFETCH(QString, inputError);
        QFETCH(QStringList, alerts);
        ScheduleWidget sheet(controller());
        QSignalSpy closes(controller(), &PcSettingController::closeSheetRequested);
        fill(sheet, days, 8, 5, count);
        sheet.saveButton()->click();
        QCOMPARE(sheet.countInput()->errorText(), inputError);
        QCOMPARE(alertMessages(), alerts);
        QVERIFY(places()->schedules()->scheduleList().isEmpty());
        QVERIFY(!HiCache::getInstance()->getString(QString(HiCache::scheduleSettingKey)));
        QCOMPARE(closes.count(), 0);
        QVERIFY(m_fixture->loading->entries().isEmpty());
    }

    // Whatever hands it over, a schedule without a count of at least one miner is not saved,
    // and the operator is not told it was.
    void refusedScheduleIsNotReportedAsSaved()
    {
        QSignalSpy closes(controller(), &PcSettingController::closeSheetRequested);
        ScheduleModel schedule = storedSchedule(QStringLiteral("s0"), places()->currentPlaceId());
        schedule.count = 0;
        // Called directly, past the sheet's input checks, so the refusal has to come from further
        // down.
        controller()->schedules()->scheduleCheckAndSave(schedule);
        QVERIFY(places()->schedules()->scheduleList().isEmpty());
        QCOMPARE(closes.count(), 0);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), 0);
        QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Error), 1);
    }

    void deleteAsksAndClosesTheScheduler_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deleteAsksAndClosesTheScheduler()
    {
        QFETCH(bool, confirm);
        places()->schedules()->addSchedule(storedSchedule(QStringLiteral("s1"), places()->currentPlaceId()));
        // A QPointer turns null when the object is deleted, so the scheduler can be examined after
        // the delete whether it was closed, destroyed or both.
        const QPointer<CronScheduler> scheduler = places()->schedules()->schedulerFor(QStringLiteral("s1"));
        QVERIFY(scheduler);
        ScheduleSetting page(controller());
        QCOMPARE(page.table()->rowCount(), 1);
        m_fixture->dialogs->answerConfirm(confirm);
        page.deleteButton(0)->click();
        // Waits with the event loop running, as the question need not be asked within the click.
        QTRY_COMPARE(m_fixture->dialogs->questions().size(), 1);

        const ScriptedDialogs::Question &q = m_fixture->dialogs->questions().first();
        QCOMPARE(q.kind, ScriptedDialogs::Kind::Confirm);
        QCOMPARE(q.title, QStringLiteral("Confirm to delete?"));
        QCOMPARE(q.message, QStringLiteral("Confirm to delete the scheduler?"));
        QCOMPARE(q.buttons, (QStringList{QStringLiteral("Ok"), QStringLiteral("Cancel")}));
        QCOMPARE(places()->schedules()->scheduleList().size(), confirm ? 0 : 1);
        QCOMPARE(page.table()->rowCount(), confirm ? 0 : 1);
        QCOMPARE(places()->schedules()->schedulerFor(QStringLiteral("s1")) == nullptr, confirm);
        if (confirm) {
            // Removing it from the list is not enough: a scheduler still open could go on firing.
            QVERIFY(!scheduler || scheduler->isClosed());
            QCOMPARE(m_fixture->loading->count(RecordingLoading::Call::Success), 1);
        } else {
            QVERIFY(!scheduler->isClosed());
            QVERIFY(m_fixture->loading->entries().isEmpty());
        }
    }

    void switchStoresTheFlagOfTheShownPlace()
    {
        const QString north = addPlace(QStringLiteral("North"));
        // Belongs to North, which is not the current place, so the table shows it only through the
        // temporary place set next.
        places()->schedules()->addSchedule(storedSchedule(QStringLiteral("s1"), north));
        controller()->switchTmpPlace(north);
        ScheduleSetting page(controller());
        QCOMPARE(page.table()->rowCount(), 1);
        page.enableSwitch(0)->click();
        QTRY_COMPARE(places()->schedules()->scheduleList().first().enable, false);
        QCOMPARE(page.table()->rowCount(), 1);
        // The switch is fetched from the page again after each change, so the check does not rest
        // on a row widget that an update may have replaced.
        QVERIFY(!page.enableSwitch(0)->isChecked());
        QVERIFY(places()->schedules()->schedulerFor(QStringLiteral("s1"))); // keeps firing, skipped while off
        page.enableSwitch(0)->click();
        QTRY_COMPARE(places()->schedules()->scheduleList().first().enable, true);
        QVERIFY(page.enableSwitch(0)->isChecked());
    }

    void savesForTheShownPlace()
    {
        // The add button checks the current place's data, so the fresh row goes there although the
        // schedule is meant for North.
        storeStatusRow(places()->currentPlaceId(), 0);
        const QString north = addPlace(QStringLiteral("North"));
        ScheduleSetting page(controller());
        // Picking in the page's farm choice sets the controller's temporary place, which the sheet
        // then goes by for its heading and for saving.
        page.placeChoice()->choice()->pick(north);
        QCOMPARE(controller()->tempPlaceId(), north);
        QSignalSpy sheets(controller(), &PcSettingController::sheetRequested);
        page.header()->addButton()->click();
        QCOMPARE(sheets.count(), 1);

        ScheduleWidget sheet(controller());
        QCOMPARE(sheet.heading()->text(), QStringLiteral("Farm: North"));
        fill(sheet, {"1", "7"}, 8, 5, QStringLiteral("4"));
        sheet.saveButton()->click();
        QCOMPARE(places()->schedules()->scheduleList().size(), 1);
        QCOMPARE(places()->schedules()->scheduleList().first().placeId, north);
        QCOMPARE(page.table()->rowCount(), 1);
        QVERIFY(places()->schedules()->currPlaceScheduleList().isEmpty());
    }

    void sheetWithoutAnyPlace()
    {
        // The fixture has a single place, so deleting it leaves none to save for.
        places()->doDelPlace(*places()->currentPlace());
        ScheduleWidget sheet(controller());
        QCOMPARE(sheet.heading()->text(), QStringLiteral("Please select a farm first"));
        // Days, time and count are all valid, so the missing farm alone stops the save.
        fill(sheet, kAllDays, 8, 5, QStringLiteral("2"));
        sheet.saveButton()->click();
        QCOMPARE(alertMessages(), QStringList{QStringLiteral("Warning / Please select a farm first")});
        QVERIFY(places()->schedules()->scheduleList().isEmpty());
    }

    void timePickerAndChoices()
    {
        ScheduleWidget sheet(controller());
        TimePickerDialog *picker = sheet.openTimePicker();
        QCOMPARE(picker->hourEdit()->text(), QStringLiteral("00"));
        QCOMPARE(picker->minuteEdit()->text(), QStringLiteral("00"));
        // Hours end at 23. After a refused entry the picker stays open with its error, so the same
        // pointer is used for the next one.
        picker->setEntry(QStringLiteral("24"), QStringLiteral("00"));
        picker->okButton()->click();
        QCOMPARE(picker->errorText(), QStringLiteral("Invalid time"));
        picker->setEntry(QStringLiteral("7"), QString());
        picker->okButton()->click();
        QCOMPARE(picker->errorText(), QStringLiteral("Invalid time"));
        // A valid entry that is cancelled: the draft keeps 00:00 and the sheet lets go of the
        // picker, so a new one must be opened after it.
        picker->setEntry(QStringLiteral("7"), QStringLiteral("45"));
        picker->cancelButton()->click();
        QCOMPARE(sheet.draft().scheduleTime(), QStringLiteral("00:00"));
        QVERIFY(!sheet.timePicker());

        picker = sheet.openTimePicker();
        picker->setEntry(QStringLiteral("7"), QStringLiteral("45"));
        picker->okButton()->click();
        QCOMPARE(sheet.draft().scheduleTime(), QStringLiteral("07:45"));
        QCOMPARE(sheet.draft().scheduleHour(), 7);
        QCOMPARE(sheet.draft().scheduleMinute(), 45);
        QCOMPARE(sheet.timeText()->text(), QStringLiteral("07:45"));
        picker = sheet.openTimePicker(); // always from midnight
        QCOMPARE(picker->hourEdit()->text(), QStringLiteral("00"));

        QCOMPARE(sheet.actionChoice()->currentText(), QStringLiteral("Sleep"));
        QVERIFY(sheet.actionChoice()->pick(QStringLiteral("2")));
        QCOMPARE(sheet.draft().scheduleAction(), QStringLiteral("2"));
        QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("切换Action = 2")));

        SettingChoice *delay = sheet.delayChoice();
        QCOMPARE(delay->count(), 6);
        QCOMPARE(delay->itemText(1), QStringLiteral("0.5s"));
        QCOMPARE(delay->currentText(), QStringLiteral("0.2s"));
        // The delay is a scan setting and not part of the draft, so picking it takes effect at
        // once, without Save, in both the service and the cache.
        QVERIFY(delay->pick(1.0));
        QCOMPARE(places()->scanSettings()->threadDelay(), 1.0);
        QCOMPARE(HiCache::getInstance()->getString(QString(HiCache::threadDelayIntervalKey)), QStringLiteral("1.0"));
        QCOMPARE(delay->currentText(), QStringLiteral("1.0s"));
    }
};

// As the class is declared in this source file, its .moc has to be included after it for the
// meta-object code to be built in.
QTEST_MAIN(TestSettingSchedule)
#include "test_setting_schedule.moc"
