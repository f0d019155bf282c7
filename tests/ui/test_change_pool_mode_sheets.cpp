/*
 * Runs the pool change and mode switch operations through PcHomeController on a FarmStore, with
 * ScriptedDialogs recording each question and giving the prepared answer. init() builds store,
 * dialogs and controller afresh for each test and data row, and cleanup() takes them down in
 * reverse, because the controller works on the store's services. A test prepares pools or miner
 * rows, makes a choice on an operation or its sheet, and mostly calls start() or closes the sheet.
 * The outcome is read from the recorded questions, from signal spies and from what the operations
 * still hold. The operations belong to the controller and outlive any sheet, which is what the
 * tests on kept and forgotten choices rely on.
 */
#include "farm_store.h"

#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/change_pool_operation.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/sheet/change_pool_card.h"
#include "mvvm/operations/sheet/change_pool_sheet_page.h"
#include "mvvm/operations/sheet/switch_mode_sheet_page.h"
#include "mvvm/operations/sheet_operation.h"
#include "mvvm/operations/switch_mode_operation.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "service/service_registry.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Loopback addresses, so traffic to them would stay on this host. The list's size is also the
// number of selected rows selectAllMiners() insists on.
const QStringList kMiners{QStringLiteral("127.72.1.1"), QStringLiteral("127.72.1.2"), QStringLiteral("127.72.1.3")};

// The id goes into both pool addresses, so "pa" gives the hosts pa and pa-b and two pools never
// share one. Tests that look at the worker pass their own name instead of the default.
PoolModel pool(const QString &id, const QString &name, const QString &worker = QStringLiteral("w1"))
{
    // The values are matched to the model's fields by position, so their order must follow
    // PoolModel. The empty one is the third pool address, which the card test expects to read back
    // as an empty "Pool 3".
    return PoolModel{id,
                     name,
                     worker,
                     QStringLiteral("stratum+tcp://%1.example.net:3333").arg(id),
                     QStringLiteral("stratum+tcp://%1-b.example.net:3333").arg(id),
                     QString(),
                     QStringLiteral("secret")};
}

} // namespace

// The pool change and mode switch sheets with their controller: the checks before anything is
// sent, the confirmation, what the sheets keep and forget between openings, the power level.
// What a run does on the miners is the end-to-end test's; here no run may even start.
class TestChangePoolModeSheets final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    // Stands in for the user: answers are prepared with answerConfirm() before the call that asks,
    // and questions() keeps what was asked, in order.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Declared last, so it is destroyed first even without cleanup(); it holds raw pointers into
    // m_store.
    std::unique_ptr<PcHomeController> m_home;

    PcHomeController *home() const { return m_home.get(); }
    PlaceService *places() const { return m_store->places.get(); }

    // Stored rows of three miners, all selected as the grid does.
    void selectAllMiners()
    {
        QList<MachineLogModel> rows;
        for (const QString &ip : kMiners) {
            MachineLogModel row;
            row.ip = ip;
            row.dna = QStringLiteral("dna-") + ip;
            // The rows are put in the current place, the one the controller is built around.
            row.placeId = places()->currentPlaceId();
            rows << row;
        }
        // Stored before the controller starts up, because the loop below can select only the rows
        // its data source holds by then.
        m_store->logDao->saveBatchMachineLog(rows);
        home()->onInit();
        home()->onReady();
        // Select without Clear adds to the selection, so three passes leave three rows selected
        // and not just the last one. Rows widens the single Ip cell to its whole row.
        for (int row = 0; row < home()->dataSource()->rowCount(); ++row)
            home()->dataGridController()->select(home()->dataSource()->index(row, PcTableDataSource::Ip),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // A failed check returns from this helper only: the calling test is marked as failed but
        // still runs on.
        QCOMPARE(home()->multipleMap().size(), int(kMiners.size()));
    }

    // Just the texts, in the order asked, so that a test can compare the whole sequence at once
    // and notice an extra or misplaced question.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Question &q : m_dialogs->questions())
            texts << q.message;
        return texts;
    }

private slots:
    // The expected texts below are English literals, so the locale is fixed once, before the first
    // controller or sheet is built.
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    // Runs before each data row too, so pools, selection and recorded questions of one row never
    // reach the next.
    void init()
    {
        m_store = std::make_unique<FarmStore>();
        // Checked before the controller is made, because a failure here skips the lines that would
        // use the store.
        QVERIFY(m_store->isValid());
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_home = std::make_unique<PcHomeController>(places(), m_store->logDao.get(), m_store->scanIpDao.get());
    }

    void cleanup()
    {
        // Emptied before the store goes: newPoolOpensThePoolSettings() registers a settings
        // controller that was built on the store's services.
        ServiceRegistry::clear();
        // The controller goes before the dialogs and the store, since it was constructed with
        // pointers into the latter.
        m_home.reset();
        m_dialogs.reset();
        m_store.reset();
    }

    // Each check stops the operation with its alert before any confirmation or command.
    void changePoolChecks_data()
    {
        // The three flags are the steps taken before start(); "message" is the one alert expected
        // from it. deleteChosen makes sense only together with choose.
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("deleteChosen");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << false << false << true << QStringLiteral("Please select a mining pool");
        // The id was valid when chosen, but its pool is gone at start(). This must end like no
        // choice at all, not with a run for a pool that no longer exists.
        QTest::newRow("chosen pool deleted meanwhile")
            << true << true << true << QStringLiteral("Please select a mining pool");
        // The pool is in order here, so the check of the miners is the one that must stop the
        // operation.
        QTest::newRow("no miner selected") << true << false << false << QStringLiteral("Please select machine");
    }
    void changePoolChecks()
    {
        QFETCH(bool, choose);
        QFETCH(bool, deleteChosen);
        QFETCH(bool, select);
        QFETCH(QString, message);
        // Two pools, so that deleting the chosen one still leaves one configured. With none left,
        // start() would take the way to the settings tested in newPoolOpensThePoolSettings() and
        // show no alert.
        places()->pools()->addPool(pool(QStringLiteral("pa"), QStringLiteral("A")));
        places()->pools()->addPool(pool(QStringLiteral("pb"), QStringLiteral("B")));
        if (select)
            selectAllMiners();
        if (choose)
            home()->operations()->pool()->selectPool(places()->pools()->poolList().at(1));
        if (deleteChosen)
            places()->pools()->delPool(places()->pools()->poolList().at(1));
        // The spies are attached after the preparation, so they count only what start() sets off.
        QSignalSpy delays(home()->summaries(), &RunSummaries::runShown);
        QSignalSpy runs(home()->session()->batchRunner(), &BatchRunner::runStarted);
        home()->operations()->pool()->start();
        // Read straight after start(): the question is put and answered within the call, so no
        // waiting is needed.
        QCOMPARE(m_dialogs->questions().size(), 1);
        QCOMPARE(m_dialogs->questions().first().kind, ScriptedDialogs::Kind::Alert);
        QCOMPARE(m_dialogs->questions().first().title, QStringLiteral("Error"));
        QCOMPARE(m_dialogs->questions().first().message, message);
        QCOMPARE(delays.size(), 0);
        // Nothing chosen (false, false) and chosen then deleted (true, true) both expect an empty
        // id. With no miner selected (true, false) the id must stay, so a refused start does not
        // cost the user the choice.
        QCOMPARE(home()->operations()->pool()->selectPoolId().isEmpty(), !choose || deleteChosen);
        QCOMPARE(runs.size(), 0);
    }

    // Without any configuration the button leads to the pool settings and the sheet closes.
    void newPoolOpensThePoolSettings()
    {
        // Miners are selected but no pool is added, so the missing configuration alone decides
        // where start() goes.
        selectAllMiners();
        QSignalSpy closes(home()->operations()->pool(), &SheetOperation::sheetDone);

        // No desktop shell: logged, and the sheet still closes.
        home()->operations()->pool()->start();
        // No navigator has been registered yet, and that must not keep the sheet from reporting
        // that it is done.
        QCOMPARE(closes.size(), 1);
        // The log text is matched in Chinese although the locale is English: log lines are not
        // translated.
        QVERIFY(m_store->box->logText().contains(QStringLiteral("更改矿池 条件校验代码执行异常异常")));

        // With both controllers registered the same start() finds its way to the pool category of
        // the settings.
        auto *navigator = ServiceRegistry::put(new PcNavigatorController);
        auto *settings = ServiceRegistry::put(new PcSettingController(places(), m_store->logDao.get()));
        home()->operations()->pool()->start();
        QCOMPARE(navigator->selectedIndex(), PcNavigatorController::kSetting);
        QCOMPARE(settings->selectedCategoryIndex(), int(PcSettingController::kPool));
        // The spy counts on from the first start(), so two means one close for each call.
        QCOMPARE(closes.size(), 2);
        // Having no pools is not treated as a mistake of the user: neither start() raises an alert
        // or asks for confirmation.
        QVERIFY(m_dialogs->questions().isEmpty());
    }

    // The restart warning is asked last; "Cancel" sends nothing and keeps the sheet.
    void confirmationCancelSendsNothing()
    {
        places()->pools()->addPool(pool(QStringLiteral("pa"), QStringLiteral("A")));
        selectAllMiners();
        // All three spies stay in place for both operations, so the zeros at the end cover the
        // pool change and the mode switch together.
        QSignalSpy delays(home()->summaries(), &RunSummaries::runShown);
        QSignalSpy closes(home(), &PcHomeController::closeTopSheetRequested);
        QSignalSpy runs(home()->session()->batchRunner(), &BatchRunner::runStarted);

        home()->operations()->pool()->selectPool(places()->pools()->poolList().first());
        // The answer has to be ready before start(), because the question is answered inside that
        // call. It is given again before the second operation.
        m_dialogs->answerConfirm(false);
        home()->operations()->pool()->start();
        // Mode 2 needs no power level, so the switch gets as far as its confirmation.
        home()->operations()->mode()->changeSwitchMode(QStringLiteral("2"));
        m_dialogs->answerConfirm(false);
        home()->operations()->mode()->start();

        // One question for each operation and no alert, which shows that the earlier checks were
        // passed and only "Cancel" stopped them.
        QCOMPARE(m_dialogs->questions().size(), 2);
        for (const ScriptedDialogs::Question &q : m_dialogs->questions()) {
            QCOMPARE(q.kind, ScriptedDialogs::Kind::Confirm);
            QCOMPARE(q.title, QStringLiteral("Warning"));
            QCOMPARE(q.buttons, QStringList({QStringLiteral("Ok"), QStringLiteral("Cancel")}));
        }
        // The pool change comes first, as started above; the two operations word their warnings
        // differently.
        QCOMPARE(messages(),
                 QStringList({QStringLiteral("After modifying the mining pool, the machine will automatically restart"),
                              QStringLiteral("After modification, the machine will automatically restart")}));
        QCOMPARE(delays.size(), 0);
        QCOMPARE(closes.size(), 0);
        // Both choices are still there for another try.
        QCOMPARE(home()->operations()->pool()->selectPoolId(), QStringLiteral("pa"));
        QCOMPARE(home()->operations()->mode()->selectMode(), QStringLiteral("2"));
        QCOMPARE(runs.size(), 0);
    }

    // A card tap chooses (outlined card), the worker form follows the radio buttons; closing
    // forgets the card but keeps the worker form for the next sheet.
    void poolSheetKeepsTheWorkerFormAcrossSheets()
    {
        // A worker name unlike the default, so the text on the card can only have come from this
        // pool.
        places()->pools()->addPool(pool(QStringLiteral("pa"), QStringLiteral("A"), QStringLiteral("alpha")));
        places()->pools()->addPool(pool(QStringLiteral("pb"), QStringLiteral("B")));
        // Held by pointer so the sheet can be destroyed in mid-test while its operation lives on
        // in the controller.
        auto sheet = std::make_unique<ChangePoolSheetPage>(home()->operations()->pool());
        sheet->show();
        QCOMPARE(sheet->cards().size(), 2);
        QCOMPARE(sheet->actionButton()->text(), QStringLiteral("Save"));
        ChangePoolCard *first = sheet->cards().first();
        QCOMPARE(first->nameText()->text(), QStringLiteral("A"));
        // valueOf() finds a line by its full label, with the colon and the space after it.
        QCOMPARE(first->valueOf(QStringLiteral("Worker: "))->text(), QStringLiteral("alpha"));
        QCOMPARE(first->valueOf(QStringLiteral("Pool 3: "))->text(), QString());
        // The password never shows, not even its length.
        QCOMPARE(first->valueOf(QStringLiteral("Password: "))->text(), ChangePoolCard::kPasswordMask);
        // Work type 1 is what an operation starts with, before any sheet has changed it.
        QVERIFY(sheet->workTypeButton(1)->isChecked());

        QTest::mouseClick(sheet->cards().at(1), Qt::LeftButton);
        QCOMPARE(home()->operations()->pool()->selectPoolId(), QStringLiteral("pb"));
        // Choosing is exclusive: pb is outlined and pa is not.
        QVERIFY(!sheet->cards().at(0)->isSelected());
        QVERIFY(sheet->cards().at(1)->isSelected());
        sheet->workTypeButton(2)->click();
        QCOMPARE(home()->operations()->pool()->workType(), 2);

        QSignalSpy closes(home(), &PcHomeController::closeTopSheetRequested);
        // The sheet is still alive here, so the check of its card below shows that the outline
        // follows the operation when the choice is dropped, not only when a sheet is built.
        home()->closeDialog();
        QCOMPARE(closes.size(), 1);
        QVERIFY(home()->operations()->pool()->selectPoolId().isEmpty());
        QVERIFY(!sheet->cards().at(1)->isSelected());
        sheet.reset();

        // A second sheet on the same operation: what it shows at the start comes from the
        // operation, as nothing of the first sheet is left.
        auto again = std::make_unique<ChangePoolSheetPage>(home()->operations()->pool());
        for (ChangePoolCard *card : again->cards())
            QVERIFY(!card->isSelected());
        // 2 is not the starting value, so finding it checked proves that it was kept and not
        // merely set again.
        QVERIFY(again->workTypeButton(2)->isChecked());
        QVERIFY(!again->workTypeButton(1)->isChecked());

        // Without any configuration the button offers to make one.
        places()->pools()->delPool(places()->pools()->poolList().at(0));
        // Index 0 once more, because the list has moved up and pb is now at the front.
        places()->pools()->delPool(places()->pools()->poolList().at(0));
        again->rebuild({});
        QVERIFY(again->cards().isEmpty());
        // The label turns from "Save" to this one, matching what start() does without any pool.
        QCOMPARE(again->actionButton()->text(), QStringLiteral("Add Mining Pool"));
    }

    // However a sheet goes, the chosen pool, mode and level are forgotten; the worker form and
    // the restart choice stay.
    void closingResetsTheChoices_data()
    {
        // The two ways a sheet can go: true calls closeDialog(), false calls
        // onOperationSheetClosed() alone. Both must leave the same state behind.
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("closeDialog") << true;
        QTest::newRow("sheet dismissed otherwise") << false;
    }
    void closingResetsTheChoices()
    {
        QFETCH(bool, byCloseButton);
        places()->pools()->addPool(pool(QStringLiteral("pa"), QStringLiteral("A")));
        home()->operations()->pool()->selectPool(places()->pools()->poolList().first());
        home()->operations()->pool()->setWorkType(2);
        home()->operations()->mode()->changeSwitchMode(QStringLiteral("3"));
        // Set after the mode, because a change of mode empties the level; the other way round
        // there would be nothing left for the closing to forget.
        home()->operations()->mode()->form()->setText(SwitchModeOperation::kFieldPowerLevel, QStringLiteral("5"));
        home()->operations()->mode()->setRestartType(2);
        if (byCloseButton)
            home()->closeDialog();
        else
            home()->onOperationSheetClosed();
        QVERIFY(home()->operations()->pool()->selectPoolId().isEmpty());
        // The mode goes back to "1", not to an empty value, so there is a valid mode at any time.
        QCOMPARE(home()->operations()->mode()->selectMode(), QStringLiteral("1"));
        QVERIFY(home()->operations()->mode()->powerLevel().isEmpty());
        // Both kept values were set to 2, away from their starting value 1, so a reset would show.
        QCOMPARE(home()->operations()->pool()->workType(), 2);
        QCOMPARE(home()->operations()->mode()->restartType(), 2);
        // Out-of-range values are not taken.
        home()->operations()->pool()->setWorkType(3);
        // Each value is one step outside its range: work type 3 and restart type 0 against 1 to 2,
        // mode "4" against "1" to "3". A refused value leaves the former one standing.
        home()->operations()->mode()->setRestartType(0);
        home()->operations()->mode()->changeSwitchMode(QStringLiteral("4"));
        QCOMPARE(home()->operations()->pool()->workType(), 2);
        QCOMPARE(home()->operations()->mode()->restartType(), 2);
        QCOMPARE(home()->operations()->mode()->selectMode(), QStringLiteral("1"));
    }

    // The mode drop-down shows the power level only for the power mode; a change of mode
    // empties it; the restart radio buttons set the restart choice.
    void modeChoice()
    {
        // On the stack, so the sheet is gone before cleanup() destroys the operation it refers to.
        SwitchModeSheetPage sheet(home()->operations()->mode());
        sheet.show();
        QCOMPARE(sheet.modeChoice()->count(), 3);
        // itemText() counts positions from 0 while pick() takes the mode's own value, so position
        // 2 is mode "3".
        QCOMPARE(sheet.modeChoice()->itemText(2), QStringLiteral("Power Mode"));
        QCOMPARE(sheet.modeChoice()->value().toString(), QStringLiteral("1"));
        QVERIFY(!sheet.isPowerLevelShown());
        QVERIFY(sheet.restartButton(1)->isChecked());

        QVERIFY(sheet.modeChoice()->pick(QStringLiteral("3")));
        QCOMPARE(home()->operations()->mode()->selectMode(), QStringLiteral("3"));
        QVERIFY(sheet.isPowerLevelShown());
        // Typed into the inner line edit, so the path from the field to the operation is covered
        // as well.
        QTest::keyClicks(sheet.powerLevelInput()->lineEdit(), QStringLiteral("7"));
        QCOMPARE(home()->operations()->mode()->powerLevel(), QStringLiteral("7"));

        QVERIFY(sheet.modeChoice()->pick(QStringLiteral("2")));
        QVERIFY(!sheet.isPowerLevelShown());
        // Emptied in the operation and not just hidden, so a level from power mode cannot go along
        // with another mode.
        QVERIFY(home()->operations()->mode()->powerLevel().isEmpty());
        QVERIFY(sheet.modeChoice()->pick(QStringLiteral("3")));
        QVERIFY(sheet.powerLevelInput()->text().isEmpty());
        // A field emptied by the change of mode is not yet a mistake; the error belongs to an
        // attempt to save.
        QVERIFY(sheet.powerLevelInput()->errorText().isEmpty());

        QTest::mouseClick(sheet.restartButton(2), Qt::LeftButton);
        QCOMPARE(home()->operations()->mode()->restartType(), 2);
        QVERIFY(sheet.restartButton(2)->isChecked());
        // The sheet keeps its size whatever the mode (once the layouts have settled).
        QCoreApplication::sendPostedEvents();
        // Power mode is still picked, so this is the height with the level field shown. Mode 1
        // hides the field and must come to the same height.
        const int powerHeight = sheet.sizeHint().height();
        QVERIFY(sheet.modeChoice()->pick(QStringLiteral("1")));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(sheet.sizeHint().height(), powerHeight);
    }

    // In power mode the level is required (blanks are no level); nothing is asked or sent
    // without it. The other modes need none.
    void powerLevelIsRequired_data()
    {
        // "asks" tells whether the confirmation is reached; where it is false, the level check
        // must have stopped the operation.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("asks");
        QTest::newRow("power mode, empty") << QStringLiteral("3") << QString() << false;
        QTest::newRow("power mode, blanks") << QStringLiteral("3") << QStringLiteral("  ") << false;
        QTest::newRow("power mode, level") << QStringLiteral("3") << QStringLiteral("2") << true;
        QTest::newRow("normal mode") << QStringLiteral("1") << QString() << true;
    }
    void powerLevelIsRequired()
    {
        QFETCH(QString, mode);
        QFETCH(QString, level);
        QFETCH(bool, asks);
        // With miners selected the selection check passes, so a missing question can only be due
        // to the level.
        selectAllMiners();
        SwitchModeSheetPage sheet(home()->operations()->mode());
        sheet.show();
        QVERIFY(sheet.modeChoice()->pick(mode));
        // Rows without a level type nothing; in normal mode the field is not even shown.
        if (!level.isEmpty())
            QTest::keyClicks(sheet.powerLevelInput()->lineEdit(), level);
        // Prepared for all rows, though only those with a true "asks" use it. "Cancel" makes sure
        // that no run starts after the question.
        m_dialogs->answerConfirm(false);
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        // A missing level is reported at the field, not by an alert, so the refused rows count no
        // question at all.
        QCOMPARE(m_dialogs->questions().size(), asks ? 1 : 0);
        QCOMPARE(sheet.powerLevelInput()->errorText(), asks ? QString() : QStringLiteral("This field is required"));
    }

    // The counterpart of the "no miner selected" row for the pool change. Mode 2 needs no level,
    // so only the empty selection can stop it.
    void modeSwitchWithoutSelection()
    {
        home()->operations()->mode()->changeSwitchMode(QStringLiteral("2"));
        QSignalSpy delays(home()->summaries(), &RunSummaries::runShown);
        home()->operations()->mode()->start();
        // The alert is the only question: the restart warning must not come before or after it.
        QCOMPARE(messages(), QStringList({QStringLiteral("Please select machine")}));
        QCOMPARE(delays.size(), 0);
    }
};

// QTEST_MAIN supplies the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestChangePoolModeSheets)
#include "test_change_pool_mode_sheets.moc"
