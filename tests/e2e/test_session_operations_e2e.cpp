#include "app_window_fixture.h"
#include "home_views.h"
#include "mvvm/pc_home/run_summaries.h"

#include "engine/auto_scan_timer.h"
#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "engine/led_watch.h"
#include "miner_farm.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/home/home_page.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/widgets/action_bar_widget.h"
#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/operation_sheets.h"
#include "mvvm/operations/sheet/change_ip_grid.h"
#include "mvvm/operations/sheet/change_ip_inputs.h"
#include "mvvm/operations/sheet/change_ip_sheet_page.h"
#include "mvvm/operations/sheet/change_ip_table_model.h"
#include "mvvm/operations/sheet/change_ip_widget.h"
#include "mvvm/operations/sheet/switch_mode_sheet_page.h"
#include "mvvm/operations/switch_mode_operation.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "responsive/modal_sheet.h"
#include "service/place_service.h"
#include "widget/run_progress_strip.h"
#include "widget/snack_bar.h"
#include "widget/text_form_widget.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.112.0.1-8");
QString ip(int host)
{
    return QStringLiteral("127.112.0.%1").arg(host);
}

using C = PcHomeController;

} // namespace

// Operations and scans of the farm session running together, as an operator mixes them: a
// run whose read-back still waits for restarts while another run starts and ends and a Change
// IP sheet is open; an auto-scan while miners are selected and a search is typed. Nothing of
// one changes another's summary, sheet, search text or selection.
class TestSessionOperationsE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    MinerFarm *m_farm = nullptr;

    PcHomeController *home() const { return m_app.home(); }
    FarmSession *session() const { return FarmSession::to(); }

    ChangeIpSheetPage *changeIpPage() const
    {
        return qobject_cast<ChangeIpSheetPage *>(m_app.page()->sheets()->operationSheet());
    }

    QStringList changeIpGrid() const { return HomeViews::changeIpGridTexts(changeIpPage()->widget()->grid()->model()); }

    void typeInto(const QString &field, const QString &text)
    {
        QLineEdit *edit = changeIpPage()->widget()->inputs()->input(field)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void selectOnly(const QStringList &ips)
    {
        home()->dataGridController()->clearSelection();
        QVERIFY(home()->multipleMap().isEmpty());
        for (const QString &address : ips)
            m_app.clickRowOf(address);
        QCOMPARE(home()->multipleMap().size(), ips.size());
    }

    QStringList selectedIps() const { return HomeViews::selectedIps(home()); }
    QStringList gridSelectedIps() const { return HomeViews::gridSelectedIps(home()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_farm = m_app.openFarm(kRange));
        QVERIFY(m_app.showWindow(QSize(1400, 900)));
        // Restarts of a few seconds instead of minutes.
        ReadbackTiming quick;
        quick.rebootWaitMs = 20000;
        quick.pollPauseMs = 100;
        quick.replyTimeoutMs = 500;
        session()->batchRunner()->setReadbackTiming(quick);
        m_app.scan(kLimitMs);
        QCOMPARE(m_app.pageIps().size(), 8);
    }

    void cleanupTestCase() { m_app.close(); }

    // Wake to two miners that stay down for a while after their restart: its read-back waits.
    // Meanwhile LED ON to two others finishes with its own summary, and the Change IP sheet is
    // opened and a miner found by its LED. The late Wake summary then says its own numbers
    // under its own name, and the sheet stays open with its LED order.
    void lateReadbackKeepsItsSummaryAndTheOpenSheet()
    {
        for (const QString &address : {ip(1), ip(2)}) {
            MinerBehavior slow;
            slow.rebootDowntimeMs = 8000; // long enough for the steps below, also in a sanitizer build
            m_farm->setBehavior(address, slow);
        }
        QSignalSpy summaries(home()->summaries(), &RunSummaries::snackMessageRequested);
        QSignalSpy progress(home()->summaries(), &RunSummaries::runShown);

        selectOnly({ip(1), ip(2)});
        m_app.pressAction(QStringLiteral("Wakeup"));
        QCOMPARE(progress.size(), 1);
        // Its progress shows over the table; nothing blocks the window meanwhile.
        const quint64 wakeRun = progress.at(0).at(0).toULongLong();
        RunProgressStrip *runs = m_app.page()->runStrip();
        QVERIFY(runs->hasRun(wakeRun));
        QVERIFY(runs->lineText(wakeRun).startsWith(QStringLiteral("Wakeup: 0 / 2")));
        QVERIFY(!m_app.page()->sheets()->topSheet());

        selectOnly({ip(3), ip(4)});
        m_app.pressAction(QStringLiteral("LED ON"));
        QTRY_COMPARE_WITH_TIMEOUT(summaries.size(), 1, kLimitMs);
        QCOMPARE(summaries.at(0).at(0).toString(),
                 QStringLiteral("LED ON: 2 successful\nApplied 2 · Not applied 0 · Unreachable 0"));
        QVERIFY(m_farm->state(ip(3)).led && m_farm->state(ip(4)).led);
        QCOMPARE(runs->runCount(), 1); // LED ON's line went with its summary; Wake's stays

        // Change IP for the two lit miners, one of them found at the rack.
        m_farm->updateState(ip(3), [](MinerState &s) { s.led = false; });
        m_farm->updateState(ip(4), [](MinerState &s) { s.led = false; });
        m_app.pressAction(QStringLiteral("Change IP"));
        QTRY_VERIFY(changeIpPage() && changeIpPage()->isVisible());
        typeInto(ChangeIpOperation::kFieldSegment, QStringLiteral("127.112.1.10-11"));
        typeInto(ChangeIpOperation::kFieldMask, QStringLiteral("255.255.0.0"));
        typeInto(ChangeIpOperation::kFieldGateway, QStringLiteral("127.112.0.254"));
        typeInto(ChangeIpOperation::kFieldDns1, QStringLiteral("127.112.0.253"));
        typeInto(ChangeIpOperation::kFieldDns2, QStringLiteral("127.112.0.252"));
        QTest::mouseClick(changeIpPage()->widget()->listenButton(), Qt::LeftButton);
        QVERIFY(home()->operations()->changeIp()->ledWatch()->isListening());
        m_farm->updateState(ip(4), [](MinerState &s) { s.led = true; });
        const QString found = QStringLiteral("1|%1|on|127.112.1.10").arg(ip(4));
        QTRY_COMPARE_WITH_TIMEOUT(changeIpGrid().value(0), found, kLimitMs);

        // The Wake run ends late, once its miners are back.
        QTRY_COMPARE_WITH_TIMEOUT(summaries.size(), 2, kLimitMs);
        QCOMPARE(summaries.at(1).at(0).toString(),
                 QStringLiteral("Wakeup: 2 successful\nApplied 2 · Not applied 0 · Unreachable 0"));
        QTest::qWait(400); // a sheet closing would have begun by now
        QVERIFY2(changeIpPage() && changeIpPage()->isVisible(), "the late summary closed the Change IP sheet");
        QCOMPARE(changeIpGrid().value(0), found);
        QVERIFY(home()->operations()->changeIp()->ledWatch()->isListening());
        QCOMPARE(home()->summaries()->readback()->applied.size(), 2);
        QVERIFY(!runs->hasRun(wakeRun));

        QVERIFY(m_app.page()->sheets()->closeTopSheet());
        QTRY_VERIFY(!home()->operations()->changeIp()->ledWatch()->isListening());
        for (const QString &address : {ip(1), ip(2)})
            m_farm->setBehavior(address, MinerBehavior());
    }

    // A run waiting for its read-back can be stopped from its progress line: it ends at once,
    // without a summary, and a note says so.
    void stopEndsAWaitingRun()
    {
        m_farm->setBehavior(ip(1), [] {
            MinerBehavior slow;
            slow.rebootDowntimeMs = 60000;
            return slow;
        }());
        QSignalSpy shown(home()->summaries(), &RunSummaries::runShown);
        QSignalSpy summaries(home()->summaries(), &RunSummaries::snackMessageRequested);
        QSignalSpy notes(home()->summaries(), &RunSummaries::noteRequested);
        selectOnly({ip(1)});
        const int reboots = m_farm->state(ip(1)).rebootCount;
        m_app.pressAction(QStringLiteral("Wakeup"));
        QCOMPARE(shown.size(), 1);
        const quint64 run = shown.at(0).at(0).toULongLong();
        QPushButton *stop = m_app.page()->runStrip()->stopButton(run);
        QVERIFY(stop);
        QTRY_VERIFY(m_farm->state(ip(1)).rebootCount > reboots); // sent; the read-back now waits
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(!m_app.page()->runStrip()->hasRun(run));
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.at(0).at(0).toString(), QStringLiteral("Wakeup: stopped"));
        QTest::qWait(500);
        QCOMPARE(summaries.size(), 0);
        m_farm->setBehavior(ip(1), MinerBehavior());
    }

    // An auto-scan while miners are selected and a search is typed keeps both: the selected
    // miners are marked again once stored under their new ids, and an operation after the scan
    // goes to them.
    void autoScanKeepsSearchAndSelection()
    {
        QTRY_VERIFY(!m_app.page()->sheets()->topSheet());
        selectOnly({ip(5), ip(6)});
        home()->setSearchText(QStringLiteral("127.112.0"));

        PlaceService::to()->scanSettings()->updateScanLoop(true);
        AutoScanTimer *timer = session()->autoScanTimer();
        timer->setMinuteMs(30); // the first interval (5 "minutes") passes in 150 ms
        timer->startScanTimer();
        QTRY_VERIFY_WITH_TIMEOUT(home()->isScanning(), kLimitMs);
        timer->stopScanTimer();
        PlaceService::to()->scanSettings()->updateScanLoop(false);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), kLimitMs);
        QCOMPARE(session()->lastScan()->trigger, ScanTrigger::AutoScan);

        QCOMPARE(home()->searchText(), QStringLiteral("127.112.0"));
        QCOMPARE(selectedIps(), (QStringList{ip(5), ip(6)}));
        QCOMPARE(gridSelectedIps(), (QStringList{ip(5), ip(6)}));

        QSignalSpy summaries(home()->summaries(), &RunSummaries::snackMessageRequested);
        m_app.pressAction(QStringLiteral("LED ON"));
        QTRY_COMPARE_WITH_TIMEOUT(summaries.size(), 1, kLimitMs);
        QVERIFY(m_farm->state(ip(5)).led && m_farm->state(ip(6)).led);
        QVERIFY(!m_farm->state(ip(7)).led);

        // The operator's own Rescan starts afresh, as it always did.
        m_app.scan(kLimitMs);
        QVERIFY(home()->searchText().isEmpty());
        QVERIFY(home()->multipleMap().isEmpty());
    }

    // The compact layout's LED ON goes to the miners selected there, through the same session,
    // and its summary shows there; the wide layout comes back unharmed.
    void compactLedOnLightsTheSelectedMiners()
    {
        for (const QString &address : m_farm->minerAddresses())
            m_farm->updateState(address, [](MinerState &s) { s.led = false; });
        m_app.resizeWindow(480);
        HomePage *compact = nullptr;
        QTRY_VERIFY((compact = m_app.window()->findChild<HomePage *>()) && compact->isVisible());
        HomeViewModel *vm = compact->viewModel();
        QCOMPARE(vm->session(), session());
        vm->setMultiSelect(true);
        for (const MachineLogModel &row : vm->machineList()) {
            if (row.ip == ip(7) || row.ip == ip(8))
                vm->selectedMachineCard(*row.id, true);
        }
        QCOMPARE(vm->checkedRows().size(), 2);

        QSignalSpy notes(vm, &HomeViewModel::noteRequested);
        QAbstractButton *ledOn = nullptr;
        for (QAbstractButton *button : compact->actionBar()->buttons()) {
            if (compact->actionBar()->codeOf(button) == QLatin1String("1"))
                ledOn = button;
        }
        QVERIFY(ledOn);
        QTRY_VERIFY(ledOn->isVisible());
        QTest::mouseClick(ledOn, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(notes.size(), 2, kLimitMs); // started, then the summary
        QCOMPARE(notes.at(1).at(0).toString(),
                 QStringLiteral("LED ON: 2 successful\nApplied 2 · Not applied 0 · Unreachable 0"));
        QVERIFY(m_farm->state(ip(7)).led && m_farm->state(ip(8)).led);
        for (int host = 1; host <= 6; ++host)
            QVERIFY2(!m_farm->state(ip(host)).led, qPrintable(ip(host)));
        QTRY_COMPARE(SnackBar::current(m_app.window())->text(), notes.at(1).at(0).toString());

        m_app.resizeWindow(1400);
        QTRY_VERIFY(m_app.page() && m_app.page()->isVisible());
    }

    // An operation with a form in the compact layout: its sheet rises from the bottom, and
    // its save sends the change to the miners selected there, and only to them.
    void compactModeChangeUsesItsBottomSheet()
    {
        for (const QString &address : m_farm->minerAddresses())
            m_farm->updateState(address, [](MinerState &s) { s.workMode = 1; });
        m_app.resizeWindow(480);
        HomePage *compact = nullptr;
        QTRY_VERIFY((compact = m_app.window()->findChild<HomePage *>()) && compact->isVisible());
        HomeViewModel *vm = compact->viewModel();
        vm->setMultiSelect(false); // whatever an earlier visit selected goes
        vm->setMultiSelect(true);
        for (const MachineLogModel &row : vm->machineList()) {
            if (row.ip == ip(2) || row.ip == ip(3))
                vm->selectedMachineCard(*row.id, true);
        }
        QCOMPARE(vm->checkedRows().size(), 2);

        QAbstractButton *changeMode = nullptr;
        for (QAbstractButton *button : compact->actionBar()->buttons()) {
            if (compact->actionBar()->codeOf(button) == QLatin1String("5"))
                changeMode = button;
        }
        QVERIFY(changeMode);
        QTRY_VERIFY(changeMode->isVisible());
        QTest::mouseClick(changeMode, Qt::LeftButton);
        SwitchModeSheetPage *sheet = nullptr;
        QTRY_VERIFY((sheet = qobject_cast<SwitchModeSheetPage *>(compact->operationSheets()->sheet())));
        ModalSheet *bottom = m_app.window()->findChild<ModalSheet *>();
        QVERIFY(bottom);
        QCOMPARE(bottom->type(), ModalType::BottomSheet);

        QSignalSpy notes(vm, &HomeViewModel::noteRequested);
        QVERIFY(sheet->modeChoice()->pick(QStringLiteral("1")));
        sheet->restartButton(SwitchModeOperation::kRestartNo)->click();
        m_app.dialogs()->answerConfirm(true);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!compact->operationSheets()->sheet()); // done: the sheet goes
        QTRY_COMPARE_WITH_TIMEOUT(notes.size(), 2, kLimitMs); // started, then the summary
        QVERIFY2(notes.at(1).at(0).toString().startsWith(QStringLiteral("Change Mode: 2 successful")),
                 qPrintable(notes.at(1).at(0).toString()));
        QCOMPARE(m_farm->state(ip(2)).workMode, 0);
        QCOMPARE(m_farm->state(ip(3)).workMode, 0);
        for (int host : {1, 4, 5, 6, 7, 8})
            QCOMPARE(m_farm->state(ip(host)).workMode, 1);

        m_app.resizeWindow(1400);
        QTRY_VERIFY(m_app.page() && m_app.page()->isVisible());
    }
};

QTEST_MAIN(TestSessionOperationsE2e)
#include "test_session_operations_e2e.moc"
