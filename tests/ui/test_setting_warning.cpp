/*
 * Drives the warning trigger settings through real widgets and compares what the operator sees
 * with what the store holds. A trigger is entered on a sheet whose save button hands it to the
 * controller; the controller writes it to the place service, and an open settings page redraws its
 * table. Sheet, page and controller share one fixture, built anew before each test, with recorders
 * in place of loading messages and dialogs. Temperatures are kept as Celsius text, and the unit
 * matters only on entry and in the list. Tests set the unit, and script a dialog's answer, before
 * the step that uses it.
 */
#include "setting_fixture.h"

#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/warning/trigger_sheet_page.h"
#include "mvvm/pc_setting/warning/warning_setting.h"
#include "mvvm/pc_setting/widgets/place_choice.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_error.h"
#include "widget/switch_widget.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using C = PcSettingController;
using Call = RecordingLoading::Call;

// Upper limit for the polled checks. QTRY returns as soon as the value matches, so a passing test
// waits only as long as the change takes, such as the half second before the sheet's choices are
// reset.
constexpr int kWaitMs = 5000;

} // namespace

// The warning trigger category of the settings against a sandboxed store: the sheet and the
// controller's add / enable / delete, the list in either temperature unit, the temporary place.
class TestSettingWarning final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingFixture> m_fixture;

    // Raw pointers into the fixture, valid only between init() and cleanup(); do not keep them
    // beyond one test.
    PlaceService *places() const { return m_fixture->store->places.get(); }
    C *controller() const { return m_fixture->controller.data(); }
    // Writes the cache directly and does not go through changeTempUnit(), so the tests call it
    // before they build a page or sheet. To switch the unit under an open page, use the controller
    // instead.
    static void setUnit(int unit) { HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), unit); }

    // A temperature trigger as the operator enters it on the sheet.
    void enterTemperature(const QString &condition, const QString &text)
    {
        // The sheet lives only for this call. What it leaves behind has to be read from the
        // controller, the store or the recorders. A failed QVERIFY in here returns from the helper
        // alone; the calling test carries on to its own checks.
        TriggerSheetPage sheet(controller());
        // Attribute "2" is the ambient temperature, "1" a pool. Picking it is what brings up the
        // value input checked below.
        QVERIFY(sheet.attributeChoice()->pick(QStringLiteral("2")));
        // Condition codes as the list renders them: "1" Greater than, "2" Less than, "3" Equal to,
        // "4" Not equal.
        QVERIFY(sheet.conditionChoice()->pick(condition));
        QVERIFY(!sheet.valueInput()->isHidden());
        // keyClicks adds to whatever text is there, so the field is emptied first. With an empty
        // text nothing is typed and the save meets an empty field.
        sheet.valueInput()->lineEdit()->clear();
        QTest::keyClicks(sheet.valueInput()->lineEdit(), text);
        sheet.saveButton()->click();
    }
    static QStringList descriptions(const WarningSetting &page)
    {
        QStringList texts;
        // Reads the labels the operator sees, in table order, by their object name. Renaming
        // "triggerDescription" in the row widget breaks this lookup.
        for (int i = 0; i < page.table()->rowCount(); ++i)
            texts << page.table()->row(i)->findChild<TextWidget *>(QStringLiteral("triggerDescription"))->text();
        return texts;
    }
    Place addPlace(const QString &name)
    {
        // The id derives from the name, so "North" becomes "p-North" and names must be unique
        // within a test. Adding a place does not make it the current one; tests that need it
        // switch to it themselves.
        const Place place{QStringLiteral("p-") + name, name, QString()};
        places()->doAddPlace(place);
        return place;
    }

private slots:
    // English is set once for the whole run, because the expected texts are English. A test that
    // switches the language has to switch back.
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }
    void init()
    {
        // A new fixture per test gives an empty trigger list. The store is checked before
        // onInit(), since the controller works on that store.
        m_fixture = std::make_unique<SettingFixture>();
        QVERIFY(m_fixture->store->isValid());
        m_fixture->controller->onInit();
    }
    void cleanup()
    {
        // The fixture must report that it has settled before it is destroyed, so that work a test
        // started does not run on into the teardown.
        QVERIFY(m_fixture->settled());
        m_fixture.reset();
    }

    // Qt Test runs the slots in declaration order and calls each "_data" slot first to get the
    // rows for the test of the same name.
    void temperatureIsStoredInCelsius_data();
    void temperatureIsStoredInCelsius();
    void temperatureThatIsNoNumberIsNeverStored_data();
    void temperatureThatIsNoNumberIsNeverStored();
    void temperatureOutsideTheRangeIsRefusedWithAReason_data();
    void temperatureOutsideTheRangeIsRefusedWithAReason();
    void poolTriggerNamesThePool();
    void poolTriggerWithoutPoolsKeepsTheSheetOpen();
    void unitSwitchRendersTheListAgain();
    void temporaryPlaceGetsItsOwnTriggers();
    void noPlaceAtAll();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void enableSwitchIsStored();
};

void TestSettingWarning::temperatureIsStoredInCelsius_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listed");

    // Fahrenheit is converted and stored with two decimals: (100 - 32) * 5 / 9 = 37.777..., stored
    // as "37.78". Going back, 37.78 * 9 / 5 + 32 = 100.004, which is listed as 100.00, so the
    // rounding does not show.
    QTest::newRow("°F 100") << int(C::kFahrenheit) << "100"
                            << "37.78"
                            << "Ambient Temperature Greater than 100.00 °F";
    QTest::newRow("°F 95") << int(C::kFahrenheit) << "95"
                           << "35.00"
                           << "Ambient Temperature Greater than 95.00 °F";
    // -40 is the same in both units, so only the two added decimals tell the stored text from the
    // entered one.
    QTest::newRow("°F -40") << int(C::kFahrenheit) << "-40"
                            << "-40.00"
                            << "Ambient Temperature Greater than -40.00 °F";
    // A Celsius entry is stored as typed, without padding to two decimals, and the list shows that
    // same text.
    QTest::newRow("°C 35") << int(C::kCelsius) << "35"
                           << "35"
                           << "Ambient Temperature Greater than 35 °C";
    // Surrounding blanks are removed before storing; otherwise they would turn up in the stored
    // value and in the list.
    QTest::newRow("°C 35.5 with blanks") << int(C::kCelsius) << " 35.5 "
                                         << "35.5"
                                         << "Ambient Temperature Greater than 35.5 °C";
    // Both limits are themselves allowed: 200 °C here, and -148 °F in the next row, which is (-148
    // - 32) * 5 / 9 = -100 °C.
    QTest::newRow("°C highest") << int(C::kCelsius) << "200"
                                << "200"
                                << "Ambient Temperature Greater than 200 °C";
    QTest::newRow("°F lowest") << int(C::kFahrenheit) << "-148"
                               << "-100.00"
                               << "Ambient Temperature Greater than -148.00 °F";
}

void TestSettingWarning::temperatureIsStoredInCelsius()
{
    QFETCH(int, unit);
    QFETCH(QString, entered);
    QFETCH(QString, stored);
    QFETCH(QString, listed);
    setUnit(unit);
    // The page is built before the save, so the row found later proves that an open list updates
    // itself.
    WarningSetting page(controller());
    QCOMPARE(page.table()->rowCount(), 0);

    // A spy records only signals emitted after it is connected, so it must exist before the save.
    QSignalSpy closes(controller(), &C::closeSheetRequested);
    enterTemperature(QStringLiteral("1"), entered);

    QCOMPARE(places()->triggers()->triggerList().size(), 1);
    const TriggerModel trigger = places()->triggers()->triggerList().at(0);
    QCOMPARE(trigger.attribute, QStringLiteral("2"));
    QCOMPARE(trigger.triggerCondition, QStringLiteral("1"));
    // Compared as text: "35" and "35.00" are different results here.
    QCOMPARE(trigger.triggerValue, stored);
    // With no temporary place chosen, the trigger belongs to the current place.
    QCOMPARE(trigger.placeId, places()->currentPlaceId());
    QCOMPARE(trigger.enable, true);
    QCOMPARE(descriptions(page), QStringList{listed});
    QCOMPARE(page.table()->row(0)->findChild<TextWidget *>(QStringLiteral("triggerDescription"))->toolTip(), listed);
    QCOMPARE(closes.size(), 1);
    // Entry 1 is the outcome of the save, the second thing recorded. An additional loading call
    // before it would shift the index.
    QCOMPARE(m_fixture->loading->entries().at(1).call, Call::Success);
    QCOMPARE(m_fixture->loading->entries().at(1).milliseconds, 500);

    // Half a second after the save the sheet's choices are back to their start.
    QTRY_COMPARE_WITH_TIMEOUT(controller()->triggers()->triggerForm()->text(C::kFieldValue), QString(), kWaitMs);
    // The attribute was "2" during the entry, so "1" shows the reset. Neither this nor the next
    // check polls: both choices must be reset by the time the value is empty.
    QCOMPARE(controller()->triggers()->triggerAttribute(), QStringLiteral("1"));
    QCOMPARE(controller()->triggers()->triggerConditionValue(), QStringLiteral("1"));
}

void TestSettingWarning::temperatureThatIsNoNumberIsNeverStored_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("entered");

    QTest::newRow("°C word") << int(C::kCelsius) << "hot";
    QTest::newRow("°F word") << int(C::kFahrenheit) << "hot";
    QTest::newRow("°C empty") << int(C::kCelsius) << "";
    QTest::newRow("°C with unit") << int(C::kCelsius) << "35C";
    QTest::newRow("°C nan") << int(C::kCelsius) << "nan";
    QTest::newRow("°F inf") << int(C::kFahrenheit) << "inf";
}

void TestSettingWarning::temperatureThatIsNoNumberIsNeverStored()
{
    QFETCH(int, unit);
    QFETCH(QString, entered);
    setUnit(unit);
    QSignalSpy closes(controller(), &C::closeSheetRequested);

    enterTemperature(QStringLiteral("2"), entered);

    QVERIFY(places()->triggers()->triggerList().isEmpty());
    // No text under the key at all means the store was not written, not even with an empty list.
    QVERIFY(!HiCache::getInstance()->getString(QString(HiCache::triggerSettingKey)));
    QCOMPARE(closes.size(), 0);
    QCOMPARE(m_fixture->loading->count(Call::Success), 0);
    // Either the input says why, or the save tells the operator.
    const std::optional<QString> message = controller()->triggers()->triggerForm()->error(C::kFieldValue);
    // Two ways of refusing are accepted: a validation error at the input, or an error message from
    // the save. Without the first, the second must appear exactly once.
    if (!message) {
        QCOMPARE(m_fixture->loading->count(Call::Error), 1);
        QCOMPARE(m_fixture->loading->entries().at(1).text, QStringLiteral("Please enter number"));
    }
}

void TestSettingWarning::temperatureOutsideTheRangeIsRefusedWithAReason_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("entered");

    // 1e308 is still a finite double, so it passes a check for numbers and has to be stopped by
    // the range.
    QTest::newRow("°C 1e308") << int(C::kCelsius) << "1e308";
    QTest::newRow("°C -1e308") << int(C::kCelsius) << "-1e308";
    QTest::newRow("°C just above") << int(C::kCelsius) << "200.5";
    QTest::newRow("°C below absolute zero") << int(C::kCelsius) << "-300";
    QTest::newRow("°F 1e308") << int(C::kFahrenheit) << "1e308";
    // (393 - 32) * 5 / 9 = 200.56 °C, just over the limit; 392 °F would be exactly 200 °C.
    QTest::newRow("°F just above") << int(C::kFahrenheit) << "393";
}

// A threshold no farm's air can reach is a typing error: the input says what is allowed,
// nothing is stored, the sheet stays open; the store refuses it as well.
void TestSettingWarning::temperatureOutsideTheRangeIsRefusedWithAReason()
{
    QFETCH(int, unit);
    QFETCH(QString, entered);
    setUnit(unit);
    QSignalSpy closes(controller(), &C::closeSheetRequested);

    enterTemperature(QStringLiteral("1"), entered);

    QVERIFY(places()->triggers()->triggerList().isEmpty());
    QVERIFY(!HiCache::getInstance()->getString(QString(HiCache::triggerSettingKey)));
    QCOMPARE(closes.size(), 0);
    QCOMPARE(m_fixture->loading->count(Call::Success), 0);
    const std::optional<QString> message = controller()->triggers()->triggerForm()->error(C::kFieldValue);
    // The form holds the untranslated key, and the operator's text comes from Tr::t. A changed key
    // must therefore change in the translations as well.
    QCOMPARE(message, QStringLiteral("温度超出范围"));
    QCOMPARE(Tr::t(*message), QStringLiteral("Enter a temperature from -100 °C to 200 °C (-148 °F to 392 °F)"));

    // Goes past the sheet and its validator straight to the store, which must throw HiError and
    // leave the list as it was.
    TriggerModel stored;
    stored.id = QStringLiteral("t1");
    stored.placeId = places()->currentPlaceId();
    stored.attribute = QStringLiteral("2");
    stored.triggerValue = QStringLiteral("1e308");
    stored.triggerCondition = QStringLiteral("1");
    stored.enable = true;
    QVERIFY_THROWS_EXCEPTION(HiError, places()->triggers()->addTrigger(stored));
    QVERIFY(places()->triggers()->triggerList().isEmpty());
}

void TestSettingWarning::poolTriggerNamesThePool()
{
    places()->pools()->addPool(PoolModel{QStringLiteral("a"), QStringLiteral("Main"), QStringLiteral("w"),
                                         QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"),
                                         QStringLiteral("x")});
    places()->pools()->addPool(PoolModel{QStringLiteral("b"), QStringLiteral("Backup"), QStringLiteral("w"),
                                         QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"),
                                         QStringLiteral("x")});
    // Fahrenheit is chosen for two later checks: the unit label beside the value input and the
    // pool description, which must not depend on the unit.
    setUnit(C::kFahrenheit);
    WarningSetting page(controller());
    {
        TriggerSheetPage sheet(controller());
        // Pool triggers show the pools instead of the value input, which is then not required.
        QVERIFY(!sheet.poolChoice()->isHidden());
        QVERIFY(sheet.valueInput()->isHidden());
        QCOMPARE(sheet.poolChoice()->count(), 2);
        QCOMPARE(sheet.poolChoice()->itemText(1), QStringLiteral("Backup"));
        QCOMPARE(sheet.poolChoice()->width(), TriggerSheetPage::kValueWidth);
        // Pool choices are picked by zero-based index given as text: "1" is the second pool,
        // Backup.
        QVERIFY(sheet.poolChoice()->pick(QStringLiteral("1")));
        QCOMPARE(controller()->triggers()->triggerPoolIndex(), QStringLiteral("1"));
        // The temperature input shows the unit; switching back brings the pools again.
        QVERIFY(sheet.attributeChoice()->pick(QStringLiteral("2")));
        QVERIFY(sheet.poolChoice()->isHidden());
        // The unit is looked for among all labels inside the input, since its label has no name of
        // its own here. The leading blank is part of the text.
        QStringList labels;
        for (const QLabel *label : sheet.valueInput()->findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral(" °F")), qPrintable(labels.join(QLatin1Char('/'))));
        QVERIFY(sheet.attributeChoice()->pick(QStringLiteral("1")));
        // The chosen pool survives the change to temperature and back, so the save below still
        // uses Backup.
        QCOMPARE(sheet.poolChoice()->currentText(), QStringLiteral("Backup"));
        sheet.saveButton()->click();
    }
    QCOMPARE(places()->triggers()->triggerList().size(), 1);
    // The pool's name is stored, not the index "1" that the sheet works with.
    QCOMPARE(places()->triggers()->triggerList().at(0).triggerValue, QStringLiteral("Backup"));
    QCOMPARE(places()->triggers()->triggerList().at(0).attribute, QStringLiteral("1"));
    // A pool trigger reads the same in either unit.
    QCOMPARE(descriptions(page), QStringList{QStringLiteral("Pool Not equal Backup")});
    // Goes through the controller, so the open page gets the change, unlike with setUnit().
    controller()->basic()->changeTempUnit(C::kCelsius);
    QCOMPARE(descriptions(page), QStringList{QStringLiteral("Pool Not equal Backup")});
}

void TestSettingWarning::poolTriggerWithoutPoolsKeepsTheSheetOpen()
{
    QSignalSpy closes(controller(), &C::closeSheetRequested);
    TriggerSheetPage sheet(controller());
    // Without pools there is nothing to pick, yet the save button still answers and gives the
    // reason.
    QVERIFY(!sheet.poolChoice()->isEnabled());
    sheet.saveButton()->click();

    QVERIFY(places()->triggers()->triggerList().isEmpty());
    QCOMPARE(closes.size(), 0);
    QCOMPARE(m_fixture->loading->count(Call::Error), 1);
    QCOMPARE(m_fixture->loading->entries().at(1).text, QStringLiteral("Please add a mining pool configuration first"));
    // The log line keeps its Chinese wording while the operator gets the English message.
    QVERIFY(m_fixture->store->box->logText().contains(QStringLiteral("] doAddTrigger 添加触发器出现异常 - ")));
}

void TestSettingWarning::unitSwitchRendersTheListAgain()
{
    const QString id = places()->currentPlaceId();
    // In this initializer the value comes before the condition: "35", then "2" for Less than. Both
    // are strings, so swapping them would compile.
    places()->triggers()->addTrigger(
        TriggerModel{QStringLiteral("t1"), id, QStringLiteral("2"), QStringLiteral("35"), QStringLiteral("2"), true});
    // A disabled trigger is listed too; the flag does not filter the table.
    places()->triggers()->addTrigger(
        TriggerModel{QStringLiteral("t2"), id, QStringLiteral("2"), QStringLiteral("-40"), QStringLiteral("4"), false});
    WarningSetting page(controller());
    QCOMPARE(descriptions(page), (QStringList{QStringLiteral("Ambient Temperature Less than 35 °C"),
                                              QStringLiteral("Ambient Temperature Not equal -40 °C")}));

    controller()->basic()->changeTempUnit(C::kFahrenheit);
    // 35 * 9 / 5 + 32 = 95, and -40 stays -40. Converted values get two decimals, while the
    // Celsius list showed the stored text.
    QCOMPARE(descriptions(page), (QStringList{QStringLiteral("Ambient Temperature Less than 95.00 °F"),
                                              QStringLiteral("Ambient Temperature Not equal -40.00 °F")}));
    // Only the display is converted. Rewriting the stored value on each switch would add up
    // rounding errors.
    QCOMPARE(places()->triggers()->triggerList().at(0).triggerValue, QStringLiteral("35"));

    // A language switch composes the descriptions again.
    AppLocale::apply(QStringLiteral("zh"));
    // The new texts arrive through the event loop, hence the polling. value(0) gives an empty
    // string for an empty list, where at(0) would assert.
    QTRY_COMPARE_WITH_TIMEOUT(descriptions(page).value(0), QStringLiteral("环境温度 小于 95.00 °F"), kWaitMs);
    AppLocale::apply(QStringLiteral("en"));
    QTRY_COMPARE_WITH_TIMEOUT(descriptions(page).value(0), QStringLiteral("Ambient Temperature Less than 95.00 °F"),
                              kWaitMs);
}

void TestSettingWarning::temporaryPlaceGetsItsOwnTriggers()
{
    const Place north = addPlace(QStringLiteral("North"));
    const QString current = places()->currentPlaceId();
    places()->triggers()->addTrigger(TriggerModel{QStringLiteral("home"), current, QStringLiteral("2"),
                                                  QStringLiteral("30"), QStringLiteral("1"), true});
    WarningSetting page(controller());
    QCOMPARE(page.table()->rowCount(), 1);

    // Picking a farm on the page sets only the temporary place; the last checks before the
    // category change confirm that the current place is untouched.
    QVERIFY(page.placeChoice()->choice()->pick(*north.id));
    QCOMPARE(controller()->tempPlaceId(), *north.id);
    QCOMPARE(page.table()->rowCount(), 0);
    {
        TriggerSheetPage sheet(controller());
        QCOMPARE(sheet.heading()->text(), QStringLiteral("Farm: North"));
    }
    // The new sheet takes its place from the controller, so the trigger goes to North without
    // being told so here.
    enterTemperature(QStringLiteral("3"), QStringLiteral("41"));

    // triggerList() spans all places, hence 2, while currPlaceTriggerList() below counts only the
    // current place's single trigger.
    QCOMPARE(places()->triggers()->triggerList().size(), 2);
    QCOMPARE(places()->triggers()->triggerList().at(1).placeId, *north.id);
    QCOMPARE(descriptions(page), QStringList{QStringLiteral("Ambient Temperature Equal to 41 °C")});
    QCOMPARE(places()->triggers()->currPlaceTriggerList().size(), 1);
    QCOMPARE(places()->currentPlaceId(), current);

    // Another category and back: the current place's triggers again.
    controller()->onCategoryTap(C::kPool);
    controller()->onCategoryTap(C::kWarning);
    QCOMPARE(descriptions(page), QStringList{QStringLiteral("Ambient Temperature Greater than 30 °C")});
}

void TestSettingWarning::noPlaceAtAll()
{
    // The fixture starts with a single place. currentPlace() is dereferenced, so this works only
    // while a place exists.
    places()->doDelPlace(*places()->currentPlace());
    QVERIFY(places()->placeList().isEmpty());
    {
        TriggerSheetPage sheet(controller());
        QCOMPARE(sheet.heading()->text(), QStringLiteral("Please select a farm first"));
    }
    enterTemperature(QStringLiteral("1"), QStringLiteral("40"));

    QVERIFY(places()->triggers()->triggerList().isEmpty());
    // With no place the save stops at an alert dialog. The empty loading record below shows that
    // it ends before a loading message or an error message is raised.
    QCOMPARE(m_fixture->dialogs->questions().size(), 1);
    QCOMPARE(m_fixture->dialogs->questions().at(0).kind, ScriptedDialogs::Kind::Alert);
    QCOMPARE(m_fixture->dialogs->questions().at(0).title, QStringLiteral("Warning"));
    QCOMPARE(m_fixture->dialogs->questions().at(0).message, QStringLiteral("Please select a farm first"));
    QVERIFY(m_fixture->loading->entries().isEmpty());
}

void TestSettingWarning::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestSettingWarning::deleteAsksFirst()
{
    QFETCH(bool, confirmed);
    const Place north = addPlace(QStringLiteral("North"));
    // Two different triggers, so that the comparison after the delete shows which one went, not
    // just that the count fell.
    const TriggerModel a{QStringLiteral("a"),  *north.id,           QStringLiteral("2"),
                         QStringLiteral("30"), QStringLiteral("1"), true};
    const TriggerModel b{QStringLiteral("b"),    *north.id,           QStringLiteral("1"),
                         QStringLiteral("Main"), QStringLiteral("4"), true};
    places()->triggers()->addTrigger(a);
    places()->triggers()->addTrigger(b);
    WarningSetting page(controller());
    controller()->switchTmpPlace(*north.id);
    QCOMPARE(page.table()->rowCount(), 2);

    // The answer has to be scripted before the click, because the dialog takes it as soon as it is
    // asked.
    m_fixture->dialogs->answerConfirm(confirmed);
    page.table()->row(0)->findChild<QToolButton *>(QStringLiteral("triggerDelete"))->click();
    // The question may come after click() has returned, so it is polled. The checks that follow do
    // not wait: the delete must be done once the question is on record.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->dialogs->questions().size(), 1, kWaitMs);

    const ScriptedDialogs::Question &q = m_fixture->dialogs->questions().at(0);
    QCOMPARE(q.kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(q.title, QStringLiteral("Confirm to delete?"));
    QCOMPARE(q.message, QStringLiteral("Confirm to delete the trigger?"));
    // Row 0 is trigger a, so a confirmed delete leaves only b. When cancelled, both stay in their
    // order and no success message appears.
    QCOMPARE(places()->triggers()->triggerList(), confirmed ? QList<TriggerModel>{b} : (QList<TriggerModel>{a, b}));
    QCOMPARE(page.table()->rowCount(), confirmed ? 1 : 2);
    QCOMPARE(m_fixture->loading->count(Call::Success), confirmed ? 1 : 0);
}

void TestSettingWarning::enableSwitchIsStored()
{
    const Place north = addPlace(QStringLiteral("North"));
    places()->triggers()->addTrigger(TriggerModel{QStringLiteral("t"), *north.id, QStringLiteral("2"),
                                                  QStringLiteral("30"), QStringLiteral("1"), true});
    WarningSetting page(controller());
    controller()->switchTmpPlace(*north.id);
    auto *toggle = page.table()->row(0)->findChild<SwitchWidget *>(QStringLiteral("triggerEnable"));
    QVERIFY(toggle->isChecked());

    toggle->click();
    // The flag is optional, so comparing with a filled optional tells a stored false from a flag
    // that was never set.
    QTRY_COMPARE_WITH_TIMEOUT(places()->triggers()->triggerList().at(0).enable, std::optional<bool>(false), kWaitMs);
    // The cached JSON is matched as text without blanks, so a change to indented output would
    // break this check.
    QVERIFY(HiCache::getInstance()
                ->getString(QString(HiCache::triggerSettingKey))
                ->contains(QStringLiteral("\"enable\":false")));
    // The rebuilt row of the temporary place shows what is stored.
    QVERIFY(!page.table()->row(0)->findChild<SwitchWidget *>(QStringLiteral("triggerEnable"))->isChecked());
    QVERIFY(
        m_fixture->store->box->logText().contains(QStringLiteral("] 点击了是否启用触发器的开关: t value : [false]")));
}

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestSettingWarning)
#include "test_setting_warning.moc"
