/*
 * Exercises the compact home page as a user would, by scrolling, pulling, clicking and tapping,
 * and compares the cards with the view model behind them. Most tests store rows first and then
 * call makePage(), which builds a HomeViewModel on the store and a HomePage on that model; rows
 * written later show only after a reload. What animates or closes later is awaited with QTRY
 * checks, while loading by scroll or wheel is read at once. Two tests also attach a FarmSession to
 * the model, which carries the operations and their summaries, and detach it again before it goes
 * out of scope.
 */
#include "farm_store.h"

#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/tr.h"
#include "miner_farm.h"
#include "mvvm/home/home_page.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/machine_detail_page.h"
#include "mvvm/home/widgets/action_bar_widget.h"
#include "mvvm/home/widgets/filter_bar_widget.h"
#include "mvvm/home/widgets/home_toggle_slot.h"
#include "mvvm/home/widgets/machine_card.h"
#include "mvvm/home/widgets/machine_card_list.h"
#include "mvvm/home/widgets/search_bar_widget.h"
#include "mvvm/operations/operation_sheets.h"
#include "mvvm/operations/sheet/change_pool_sheet_page.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"
#include "service/service_registry.h"
#include "utils/hi_constant.h"
#include "widget/check_box_widget.h"
#include "widget/icon_button_widget.h"
#include "widget/snack_bar.h"
#include "widget/translate_animation_widget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

// The compact home page over a real status table in a sandboxed profile: the card list's
// paging, pull and end-of-list loads, the app bar's toggles, selection, the action bar, the
// card menu and the detail page.
class TestCompactHomePage final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    // Declared between store and page because it depends on the first and is used by the second;
    // destruction runs the other way round.
    std::unique_ptr<HomeViewModel> m_vm;
    std::unique_ptr<HomePage> m_page;

    // Rows 127.62.0.1 .. n of the current place; the even ones have no hashrate.
    void storeRows(int n, int first = 1)
    {
        QList<MachineLogModel> rows;
        // Covers first up to first + n - 1: storeRows(3, 10) writes the addresses ending in 10, 11
        // and 12, which do not collide with storeRows(2).
        for (int i = first; i < first + n; ++i) {
            MachineLogModel row;
            row.ip = QStringLiteral("127.62.0.%1").arg(i);
            row.placeId = m_store->places->currentPlaceId();
            row.temp = QStringLiteral("41");
            row.fanr = QStringLiteral("3200");
            // Even rows leave the hashrate unset instead of storing a zero, so the cards have to
            // cope with a missing value.
            if (i % 2)
                row.ghsspd = QStringLiteral("95000.5");
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
    }

    // Call it after storeRows() if the first page is to hold the rows. The width of 420 is what
    // the filter chips are later checked against.
    void makePage()
    {
        m_vm = std::make_unique<HomeViewModel>(m_store->logDao.get());
        m_page = std::make_unique<HomePage>(m_vm.get());
        m_page->resize(420, 860);
        m_page->show();
        // Visibility, geometry and mouse positions mean something only once the window is really
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    MachineCardList *cards() const { return m_page->cardList(); }
    // Counts the "load more" entries in the whole log of this test's store, so the numbers only
    // grow: a test compares them with a running total.
    int loadMoreCount() const { return int(m_store->box->logText().count(QStringLiteral("加载更多"))); }

private slots:
    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
    }

    void cleanup()
    {
        // The page goes before the model it was given, and the model before the store whose log
        // table it reads.
        m_page.reset();
        m_vm.reset();
        m_store.reset();
    }

    void cardsLoadPageByPageOncePerArrivalAtTheEnd()
    {
        // With 20 cards to a page, 45 rows make pages of 20, 20 and 5, so the count goes 20, 40,
        // 45.
        storeRows(45);
        makePage();
        QCOMPARE(cards()->count(), 20);
        QVERIFY(!cards()->isEmptyShown());
        for (MachineCard *card : cards()->cards()) {
            const bool even = card->ip().section(QLatin1Char('.'), 3).toInt() % 2 == 0;
            QCOMPARE(card->hashrateLine(), Tr::t(QStringLiteral("当前算力")) +
                                               (even ? QStringLiteral(": 0 GH/s") : QStringLiteral(": 95000.5 GH/s")));
            QCOMPARE(card->fanLine(), Tr::t(QStringLiteral("当前转速")) + QStringLiteral(": 3200"));
        }

        m_page->scrollCardsToEnd();
        QCOMPARE(cards()->count(), 40);
        m_page->scrollCardsToEnd(); // a new arrival: the list grew under it
        QCOMPARE(cards()->count(), 45);
        // The first page was loaded on opening and two more by scrolling.
        QCOMPARE(m_vm->pageIndex(), 3);
        m_page->scrollCardsToEnd(); // arrives once more: page 4 is empty
        // Pages 2, 3 and 4 were asked for. The empty page 4 counts as an attempt but does not move
        // the page index, so a later arrival asks for page 4 again and skips nothing.
        QCOMPARE(loadMoreCount(), 3);
        QCOMPARE(m_vm->pageIndex(), 3);
        m_page->scrollCardsToEnd(); // still sitting at the end: no load
        // Without a new arrival there is no load; otherwise a list resting at its end would query
        // without pause.
        QCOMPARE(loadMoreCount(), 3);

        // Scrolled up and down again: a new arrival tries again, once.
        cards()->scrollArea()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        // Lets pending events run, so that leaving the end is noticed before the next arrival.
        QTest::qWait(0);
        m_page->scrollCardsToEnd();
        QCOMPARE(loadMoreCount(), 4);
        QCOMPARE(cards()->count(), 45);
    }

    void pullingDownReloadsThePageOne()
    {
        // Thirty rows are one full page and ten more, so a reload shows as a drop from 30 back to
        // 20.
        storeRows(30);
        makePage();
        m_page->scrollCardsToEnd();
        QCOMPARE(cards()->count(), 30);
        m_page->pullToReload();
        // Twenty, not fifty: the reload replaces the cards instead of adding to them, and paging
        // starts again at 1.
        QCOMPARE(cards()->count(), 20);
        QCOMPARE(m_vm->pageIndex(), 1);

        // The wheel turned on past the top: two notches reload.
        m_page->scrollCardsToEnd();
        QCOMPARE(cards()->count(), 30);
        QScrollBar *bar = cards()->scrollArea()->verticalScrollBar();
        // The wheel pulls only when the list is already at its top; further down it would just
        // scroll.
        bar->setValue(0);
        QWidget *viewport = cards()->scrollArea()->viewport();
        for (int notch = 0; notch < 2; ++notch) {
            // An angle delta of 120 is one notch of an ordinary wheel, and a positive one turns
            // towards the top.
            QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent straight to the viewport and handled before the call returns, so the count can
            // be read right after the loop.
            QCoreApplication::sendEvent(viewport, &wheel);
        }
        QCOMPARE(cards()->count(), 20);

        // A drag pulling the first card down far enough reloads too, and opens nothing.
        m_page->scrollCardsToEnd();
        bar->setValue(0);
        MachineCard *first = cards()->card(0);
        // Pressed at y = 10 and let go at 10 + kPullDistance + 5, which is five pixels more than
        // the pull needs. The move in between makes it a drag.
        QTest::mousePress(first, Qt::LeftButton, {}, QPoint(100, 10));
        QTest::mouseMove(first, QPoint(100, 60));
        QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(100, 10 + MachineCardList::kPullDistance + 5));
        QTRY_COMPARE(cards()->count(), 20);
        // The drag starts and ends with the left button on a card, just like a tap, and must not
        // be taken for one.
        QVERIFY(!m_page->detailPage());
    }

    void noRowsShowTheNothingPicture()
    {
        makePage();
        QVERIFY(cards()->isEmptyShown());
        // Compared in device independent pixels, because on a scaled screen the pixmap itself may
        // hold more pixels than the width it is shown at.
        QCOMPARE(cards()->emptyPicture()->pixmap().deviceIndependentSize().width(),
                 qreal(MachineCardList::kEmptyPictureWidth));
        // Written while the page is open, so the cards appear only with the reload below.
        storeRows(3);
        m_page->pullToReload();
        QVERIFY(!cards()->isEmptyShown());
        QCOMPARE(cards()->count(), 3);
    }

    void togglesDriveTheViewModel()
    {
        storeRows(5);
        makePage();
        QVERIFY(!m_page->filterSlot()->isVisible()); // cards: no column filter

        m_page->searchToggle()->click();
        QVERIFY(m_vm->showSearchBar());
        // The blanks around the address must be dropped by the search, as the model's text shows
        // below; one of the five rows then matches.
        m_page->searchBar()->lineEdit()->setText(QStringLiteral(" 127.62.0.3 "));
        m_page->searchBar()->searchButton()->click();
        QCOMPARE(m_vm->searchText(), QStringLiteral("127.62.0.3"));
        QCOMPARE(cards()->count(), 1);
        m_page->searchToggle()->click();
        QVERIFY(!m_vm->showSearchBar());
        // Closing the bar ends the search in the model and in the field alike, so no hidden filter
        // goes on working.
        QVERIFY(m_vm->searchText().isEmpty());
        QVERIFY(m_page->searchBar()->lineEdit()->text().isEmpty());

        m_page->selectToggle()->click();
        // One card is checked so that the switch to the table has something to forget.
        m_vm->selectedMachineCard(*m_vm->machineList().first().id, true);
        m_page->viewToggle()->click();
        QVERIFY(m_vm->isTableView());
        QVERIFY(m_vm->checkedIds().isEmpty());
        QVERIFY(m_page->filterSlot()->isVisible());

        m_page->filterToggle()->click();
        QVERIFY(m_vm->showFilterBar());
        // The bar opens with an animation; the chips are measured only when it has finished.
        QTRY_COMPARE(m_page->filterReveal()->progress(), 1.0);
        const QList<ToggleChip *> &chips = m_page->filterBar()->chips();
        // One chip for each column key and in the same order, which is why index 1 means the same
        // column in both lists below.
        QCOMPARE(chips.size(), HomeViewModel::columnKeys().size());
        for (ToggleChip *chip : chips) {
            QVERIFY(chip->isChecked());
            QVERIFY(chip->isVisible());
            QVERIFY(chip->height() >= 40);
            // The right edge must lie inside the bar, so the chips have to wrap at this narrow
            // width.
            QVERIFY(chip->geometry().right() < m_page->filterBar()->width()); // nothing cut off at 420
        }
        chips.at(1)->click();
        QVERIFY(!m_vm->isColumnShown(HomeViewModel::columnKeys().at(1)));

        // Back to cards: the filter closes and its toggle is off again.
        m_page->viewToggle()->click();
        // The column filter belongs to the table only, so going back to cards must close it in the
        // model, and the toggle has to follow.
        QVERIFY(!m_vm->showFilterBar());
        QVERIFY(!m_page->filterToggle()->isOn());
        QVERIFY(!m_page->filterSlot()->isVisible());
    }

    void selectionCheckBoxesAndTaps()
    {
        storeRows(4);
        makePage();
        MachineCard *card = cards()->card(1);
        QVERIFY(!card->checkBox()->isVisible());
        m_page->selectToggle()->click();
        // The check box slides in; it is clicked only when it is fully out and has its final
        // place.
        QTRY_COMPARE(card->reveal(), 1.0);
        QVERIFY(card->checkBox()->isVisible());

        QTest::mouseClick(card->checkBox(), Qt::LeftButton);
        QCOMPARE(m_vm->checkedIds(), QList<qint64>{card->id()});
        QVERIFY(card->isChecked());
        // The strip around the box is part of the target.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(8, card->height() - 8));
        // The tap was 8 pixels from the left and the bottom edge, beside the box, and still undid
        // the tick made above.
        QVERIFY(m_vm->checkedIds().isEmpty());
        QVERIFY(!card->isChecked());
        QVERIFY(!m_page->detailPage());

        // A tap elsewhere opens the miner's detail; its back button closes it.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
        // A guarded pointer: it turns null when the detail page is deleted, which the test waits
        // for below.
        QPointer<MachineDetailPage> detail = m_page->detailPage();
        QVERIFY(detail);
        QVERIFY(detail->isVisible());
        // The signal is emitted directly in place of a click on the back button.
        emit detail->backRequested();
        QVERIFY(!m_page->detailPage());
        // The page lets go of the detail at once, but the widget itself may be deleted only when
        // events are next processed.
        QTRY_VERIFY(!detail);
        QVERIFY(cards()->isVisible());

        m_page->selectToggle()->click();
        QTRY_COMPARE(card->reveal(), 0.0);
    }

    void actionBarAndCardMenu()
    {
        // Lives for the whole test, so an unexpected question would be recorded here.
        ScriptedDialogs dialogs;
        storeRows(3);
        makePage();
        QVERIFY(!m_page->actionReveal()->isShown());
        m_page->selectToggle()->click();
        QTRY_COMPARE(m_page->actionReveal()->progress(), 1.0);
        const QList<QAbstractButton *> buttons = m_page->actionBar()->buttons();
        // One button for each operation text, in the same order as the card menu below; position 3
        // is the pool change in both.
        QCOMPARE(buttons.size(), HiConstant::buttonListTxt().size());
        for (QAbstractButton *button : buttons)
            QVERIFY(button->height() >= 40);
        const qint64 id = *m_vm->machineList().at(2).id;
        m_vm->selectedMachineCard(id, true);
        // Without the farm session nothing opens or runs.
        buttons.at(3)->click();
        // The click is made with a card checked and in selection mode, so the missing session
        // alone explains that no sheet opens.
        QVERIFY(!m_page->operationSheets()->sheet());
        // An operation with a form opens its sheet over the compact page, as on the desktop.
        FarmSession session(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        // The model only borrows the session, which lives on this test's stack.
        m_vm->setSession(&session);
        buttons.at(3)->click();
        // The log names the operation by its number 7, not by the button's position 3, so the two
        // must not be mixed up.
        QVERIFY(m_store->box->logText().contains(QStringLiteral("点击按钮: 7, value: 更改矿池")));
        QVERIFY(qobject_cast<ChangePoolSheetPage *>(m_page->operationSheets()->sheet()));
        QVERIFY(m_page->operationSheets()->operation() == Operation::ChangePool);
        QVERIFY(dialogs.questions().isEmpty());
        m_page->operationSheets()->close();
        // Closing is not finished when close() returns, so the test waits for the sheet to go.
        QTRY_VERIFY(!m_page->operationSheets()->sheet());
        // Detached while the session still exists, because the model outlives this function and
        // would keep a dangling pointer.
        m_vm->setSession(nullptr);

        MachineCard *card = cards()->card(0);
        // The call hands back the open menu instead of waiting for a choice, so the test can
        // trigger an entry itself.
        QMenu *menu = card->openMenu(card->mapToGlobal(QPoint(20, 20)));
        QCOMPARE(menu->actions().size(), HiConstant::buttonListTxt().size());
        QCOMPARE(menu->actions().at(3)->text(), Tr::t(QStringLiteral("更改矿池")));
        menu->actions().at(3)->trigger();
        // The entry acts on the card it was opened from: its address is in the log, although
        // another card is the checked one.
        QVERIFY(m_store->box->logText().contains(QStringLiteral("卡片的[7][更改矿池]点击 ") + card->ip()));
        menu->close();
    }

    // A run's summary note names each miner that needs a look with its reason, and retries
    // the miners the read-back found not applied or unreachable.
    void summaryNoteListsReasonsAndRetries()
    {
        MinerFarm farm;
        // The range stands for three miners, used below as indexes 0 to 2: one applied, one silent
        // on read-back, one failed.
        const QStringList miners = farm.addMiners(QStringLiteral("127.62.9.1-3"));
        farm.start();
        makePage();
        FarmSession session(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        session.batchRunner()->setThreadCountProvider([] { return 2; });
        m_vm->setSession(&session);
        ReadbackSummary readback;
        for (const QString &ip : miners) {
            ScanIpModel device;
            device.ip = ip;
            device.port = 4028;
            readback.devices << device;
        }
        readback.cmdList = {QString(HiConstant::CMD_LED_ON)};
        // Derived from the command list, which therefore has to be filled first.
        readback.plan = ReadbackPlan::fromCommands(readback.cmdList);
        readback.applied = {miners.at(0)};
        readback.unreachable = {miners.at(1)};
        BatchRunSummary summary;
        summary.operation = QStringLiteral("开灯");
        // Miners 0 and 1 both took the command. Only the read-back tells them apart, so success in
        // sending does not yet mean applied.
        summary.successList = miners.mid(0, 2);
        summary.failList = {miners.at(2)};
        summary.failReasons = {{miners.at(2), QStringLiteral("ASC 0 set failed: locked")}};
        summary.readback = readback;
        // The summary is made up and announced by hand; no run has taken place, so any command the
        // miners receive later comes from the retry.
        emit session.batchRunner()->summaryReady(summary);
        SnackBar *bar = SnackBar::current(m_page.get());
        QVERIFY(bar);
        // Failed miners come first with their own reason, then the unreachable ones with a fixed
        // text. Miner 0 needs no look and is not listed.
        QCOMPARE(bar->details(),
                 QStringList({miners.at(2) + QStringLiteral(": ASC 0 set failed: locked"),
                              miners.at(1) + QStringLiteral(": ") + Tr::t(QStringLiteral("回读无应答"))}));
        QCOMPARE(bar->extraActions().size(), 1);
        bar->extraActions().first()->click();
        // The retry is a real run over the network against the farm, hence the long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(farm.state(miners.at(1)).led, 30000);
        // The retry's own summary follows as a note: one miner, lit.
        const QString retried = Tr::t(QStringLiteral("开灯")) + QStringLiteral(": ") +
                                Tr::t(QStringLiteral("操作成功"), {{QStringLiteral("count"), QStringLiteral("1")}});
        // The note may be gone or replaced while waiting, so it is looked up anew and tested for
        // null each time. The line break makes sure the headline ends right after the count of 1.
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(m_page.get()) &&
                                     SnackBar::current(m_page.get())->text().startsWith(retried + QLatin1Char('\n')),
                                 30000);
        // The retry must leave out miner 0, where the command was applied, and miner 2, which
        // refused it; only the unreachable miner 1 gets it again.
        QCOMPARE(farm.state(miners.at(0)).count(QString(HiConstant::CMD_LED_ON)), 0);
        QCOMPARE(farm.state(miners.at(2)).count(QString(HiConstant::CMD_LED_ON)), 0);
        m_vm->setSession(nullptr);
    }

    void aPageBuiltAgainReloadsTheViewModel()
    {
        storeRows(2);
        // Registered as a service, so that a page built without arguments picks up this very
        // model, as checked below.
        auto *vm = ServiceRegistry::put(new HomeViewModel(m_store->logDao.get()));
        vm->doInit();
        storeRows(3, 10); // written while no compact page listened
        {
            HomePage page;
            QCOMPARE(page.viewModel(), vm);
            // Two rows from doInit() and three stored afterwards: five cards are possible only if
            // the new page makes the model load again.
            QCOMPARE(page.cardList()->count(), 5);
        }
        // Removed by hand after the page's scope has ended, because cleanup() here does not touch
        // the registry and the model reads from a store about to go.
        ServiceRegistry::remove<HomeViewModel>();
    }
};

// The tests need the application object and event loop set up here; the included moc file belongs
// to the Q_OBJECT class above.
QTEST_MAIN(TestCompactHomePage)
#include "test_compact_home_page.moc"
