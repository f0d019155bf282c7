/*
 * Walks through the daily work on the home page against simulated miners: scan, search, choose
 * columns, tick rows, open the action sheets, send a command, look into its failures and refresh
 * one miner. Input goes in through clicks, keys and the page's own controls; results are read back
 * from the page, the database and the miners' state. The slots pass data on: selectionSpansPages
 * fills m_selected, ledOnWithTwoSilentMiners picks m_mute from it and leaves a snack bar, and the
 * two slots after it use that bar, the failed addresses and the narrowed table.
 */
#include "app_window_fixture.h"

#include "db/machine_log_dao.h"
#include "miner_farm.h"
#include "model/pool_model.h"
#include "model/trigger_model.h"
#include "mvvm/operations/sheet/change_ip_sheet_page.h"
#include "mvvm/operations/sheet/change_pool_sheet_page.h"
#include "mvvm/operations/sheet/send_command_sheet_page.h"
#include "mvvm/operations/sheet/switch_mode_sheet_page.h"
#include "mvvm/operations/sheet/upgrade_sheet_page.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/row_menu.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "mvvm/pc_home/widgets/home_empty_state.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "mvvm/pc_home/widgets/home_selection_row.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "mvvm/pc_home/widgets/sheet_page/custom_columns_sheet_page.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "widget/run_progress_strip.h"
#include "widget/scan_progress_bar.h"
#include "widget/segmented_buttons_widget.h"
#include "widget/snack_bar.h"
#include "widget/text_widget.h"
#include "widget/translate_animation_widget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
// The range gives 60 rows, four pages of 15. The three miners named below are the ones made
// abnormal in initTestCase; a fourth would break the colour check in rescanUntilDone.
const QString kRange = QStringLiteral("127.62.0.1-60");
const QString kPoolTampered1 = QStringLiteral("127.62.0.7");
const QString kPoolTampered2 = QStringLiteral("127.62.0.33");
const QString kTooWarm = QStringLiteral("127.62.0.50");

// Sorts a copy, by text. Used where a test cares which addresses are there and not in what order;
// a duplicate would still make the comparison fail.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The real window on a profile of its own, over a simulated farm of 60 miners on 127.62.0.x:
// a place with one segment, a pool trigger and a temperature trigger. The steps run in
// order on one window, as an operator would go through them.
class TestHomeE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *m_page = nullptr;
    // The ticked addresses in the order of the ticks: indexes 0 and 1 come from the first page, 2
    // and 3 from the second.
    QStringList m_selected;
    // The two selected miners that are made silent, and so the ones expected among the failures.
    QStringList m_mute;

    PcHomeController *home() const { return m_app.home(); }
    PcTableDataSource *source() const { return home()->dataSource(); }
    CustomDataPager *pager() const { return m_page->bottomBar()->pager(); }
    QStringList pageIps() const { return m_app.pageIps(); }

    // Types as a user does: selecting the old text first lets the new text replace it, and Return
    // submits the search. An empty text types no key and would leave the old one selected but
    // present, so the box is cleared explicitly.
    void search(const QString &text)
    {
        PcSearchWidget *box = m_page->headerRow()->search();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        if (text.isEmpty())
            box->lineEdit()->clear();
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }

    // Returns the first matching label's whole text, or an empty string when no label under root
    // contains the part.
    QString labelTextContaining(QWidget *root, const QString &part) const
    {
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->text().contains(part))
                return label->text();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());

        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        // One miner differs in its third pool and the next in its first, so the pool trigger has
        // to notice a wrong address in either position.
        m_farm->updateState(kPoolTampered1,
                            [](MinerState &s) { s.pools[2].url = QStringLiteral("stratum+tcp://x:1"); });
        m_farm->updateState(kPoolTampered2,
                            [](MinerState &s) { s.pools[0].url = QStringLiteral("stratum+tcp://y:2"); });
        m_farm->updateState(kTooWarm, [](MinerState &s) { s.ambientTemp = 45; });
        m_farm->start();

        QVERIFY(m_app.openServices());

        // The farm as the operator configured it in the settings.
        PlaceService *places = PlaceService::to();
        const FarmOptions &farm = m_farm->options();
        // The pool is built from the simulated farm's own worker and addresses, so the miners left
        // untouched agree with it and raise no alarm.
        places->pools()->addPool(PoolModel{QStringLiteral("pool-a"), QStringLiteral("A"), farm.poolWorker,
                                           farm.poolUrls.at(0), farm.poolUrls.at(1), farm.poolUrls.at(2),
                                           QStringLiteral("x")});
        // The pool trigger carries the text A, which is also given to the pool above; the two have
        // to stay the same.
        places->triggers()->addTrigger(TriggerModel{QStringLiteral("t-pool"), places->currentPlaceId(),
                                                    QStringLiteral("1"), QStringLiteral("A"), std::nullopt, true});
        // The warm miner's 45 lies above this trigger's 40.
        places->triggers()->addTrigger(TriggerModel{QStringLiteral("t-temp"), places->currentPlaceId(),
                                                    QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("1"),
                                                    true});
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 60);
        places->scanSettings()->changeThreadDelay(0);

        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase()
    {
        m_app.close();
        m_farm.reset();
    }

    void emptyTableBeforeTheFirstScan()
    {
        // The grid is hidden while there are no rows, and the empty state stands in its place. Its
        // picture before the first scan differs from the one shown during a scan, which the next
        // slot checks.
        QVERIFY(!m_page->isGridShown());
        QCOMPARE(m_page->emptyState()->pictureName(), QStringLiteral("empty_data.png"));
        QCOMPARE(m_page->emptyState()->pictureWidth(), 300);
        // An empty table still counts as one page.
        QCOMPARE(pager()->pageCount(), 1);
        QCOMPARE(pager()->totalCount(), 0);
        QVERIFY(m_page->bottomBar()->placeText()->text().endsWith(QStringLiteral(": My Farm")));
        QVERIFY(m_page->bottomBar()->placeToolTip().contains(kRange));
    }

    void rescanUntilDone()
    {
        QPushButton *rescan = m_page->headerRow()->rescanButton();
        QTest::mouseClick(rescan, Qt::LeftButton);
        // Checked without waiting: the click itself has to start the scan and lock the button, so
        // that a second click can't start another.
        QVERIFY(home()->isScanning());
        QVERIFY(!rescan->isEnabled());
        QVERIFY(m_page->progressBar()->isVisible());
        // The table was emptied for the scan: the "nothing yet" picture until rows arrive.
        QVERIFY(!m_page->isGridShown());
        QCOMPARE(m_page->emptyState()->pictureName(), QStringLiteral("nothing.png"));
        QCOMPARE(m_page->emptyState()->pictureWidth(), 180);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), kLimitMs);
        QVERIFY(rescan->isEnabled());
        QVERIFY(!m_page->progressBar()->isVisible());
        // The scan ran through without asking the operator anything.
        QVERIFY(m_app.dialogs()->questions().isEmpty());

        QVERIFY(m_page->isGridShown());
        QCOMPARE(pager()->totalCount(), 60);
        // 60 rows at 15 a page make 4 pages, and the first one is full.
        QCOMPARE(pager()->pageCount(), 4);
        QVERIFY(!labelTextContaining(pager(), QStringLiteral("Total: 60")).isEmpty());
        QCOMPARE(source()->rowCount(), 15);
        // The three abnormal miners head page 1 with orange IP cells; the others have none.
        QCOMPARE(sorted(pageIps().mid(0, 3)), sorted({kPoolTampered1, kPoolTampered2, kTooWarm}));
        const QColor orange = QColor::fromRgba(PcTableDataSource::abnormalIpColor);
        // Goes one row past the abnormal miners: rows 0 to 2 must be orange and row 3 must not,
        // which shows that the colour stops where it should.
        for (int row = 0; row < 4; ++row) {
            const QVariant fill = source()->index(row, PcTableDataSource::Ip).data(Qt::BackgroundRole);
            QCOMPARE(fill.isValid() && fill.value<QColor>() == orange, row < 3);
        }
        // As drawn: the frozen IP column shows the colour at the cell's edge.
        PcGridTableView *frozen = m_page->grid()->frozenView();
        // The model's colour alone doesn't prove that the view paints it, so the drawn cell is
        // grabbed. The pixel lies three in from the left edge at half height, and both colours are
        // compared through rgb(), which leaves transparency out.
        const QRect cell = frozen->visualRect(source()->index(0, PcTableDataSource::Ip));
        const QImage drawn = frozen->viewport()->grab().toImage();
        QCOMPARE(QColor(drawn.pixel(cell.left() + 3, cell.center().y())).rgb(), orange.rgb());
    }

    void searches()
    {
        search(QStringLiteral("127.62.0.1"));
        QCOMPARE(sorted(pageIps()),
                 sorted({QStringLiteral("127.62.0.1"), QStringLiteral("127.62.0.10"), QStringLiteral("127.62.0.11"),
                         QStringLiteral("127.62.0.12"), QStringLiteral("127.62.0.13"), QStringLiteral("127.62.0.14"),
                         QStringLiteral("127.62.0.15"), QStringLiteral("127.62.0.16"), QStringLiteral("127.62.0.17"),
                         QStringLiteral("127.62.0.18"), QStringLiteral("127.62.0.19")}));
        QCOMPARE(pager()->totalCount(), 11); // the matching rows
        search(QStringLiteral("127.62.0.3,127.62.0.44"));
        QCOMPARE(sorted(pageIps()), sorted({QStringLiteral("127.62.0.3"), QStringLiteral("127.62.0.44")}));
        search(QStringLiteral("10.9.9.9"));
        QVERIFY(!m_page->isGridShown());
        // The empty search brings the full first page back for the slots that follow.
        search(QString());
        QCOMPARE(source()->rowCount(), 15);
        QVERIFY(m_page->isGridShown());
    }

    void columnChooserHidesAColumnAtOnce()
    {
        QTest::mouseClick(m_page->headerRow()->customColumnsButton(), Qt::LeftButton);
        CustomColumnsSheetPage *chooser = m_page->sheets()->columnChooser();
        QVERIFY(chooser);
        QVERIFY(m_page->grid()->isColumnVisible(PcTableDataSource::Pool));
        chooser->chip(QStringLiteral("pool"))->click();
        QVERIFY(!m_page->grid()->isColumnVisible(PcTableDataSource::Pool));
        // The choice is already stored while the chooser is still open, so it doesn't depend on
        // how the sheet is closed.
        QVERIFY(HiCache::getInstance()
                    ->getString(QString(HiCache::customColumnKey))
                    .value_or(QString())
                    .contains(QStringLiteral("\"columnPool\":false")));
        // A second click on the chip shows the column again, and the slots that follow start with
        // the full table.
        chooser->chip(QStringLiteral("pool"))->click();
        QVERIFY(m_page->grid()->isColumnVisible(PcTableDataSource::Pool));
        QVERIFY(m_page->sheets()->closeTopSheet());
        QTRY_VERIFY(!m_page->sheets()->columnChooser());
    }

    // Ticking the first row reveals the action buttons; the rows under the pointer stay where
    // they were, so the next click lands on the miner the operator aimed at. Untick: same.
    void tickingARowMovesNoRow()
    {
        QVERIFY(!m_page->selectionRow()->isShown());
        PcGridTableView *view = m_page->grid()->mainView();
        // Gives a row's cell in window coordinates. Measured inside the view, the cell would seem
        // to stay in place even if the whole table had moved down.
        auto rowOnWindow = [&](int row) {
            const QRect cell = view->visualRect(source()->index(row, PcTableDataSource::Status));
            return QRect(view->viewport()->mapTo(m_page->window(), cell.topLeft()), cell.size());
        };
        const QRect before = rowOnWindow(1);
        m_app.clickRow(0);
        QTRY_VERIFY(m_page->selectionRow()->isShown());
        // Twice the length of the animation, so a slide that moves the table would be over before
        // the position is measured.
        QTest::qWait(2 * TranslateAnimationWidget::kDurationMs);
        QCOMPARE(rowOnWindow(1), before);
        // A click on a ticked row unticks it, which also leaves nothing selected for
        // selectionSpansPages.
        m_app.clickRow(0);
        QTRY_VERIFY(!m_page->selectionRow()->isShown());
        QTest::qWait(2 * TranslateAnimationWidget::kDurationMs);
        QCOMPARE(rowOnWindow(1), before);
    }

    void selectionSpansPages()
    {
        QVERIFY(!m_page->selectionRow()->isShown());
        // Rows 3 and 4 are the first ones below the three abnormal miners.
        m_app.clickRow(3);
        m_app.clickRow(4);
        // The addresses are read before the page changes; afterwards the same row numbers belong
        // to other miners.
        m_selected << pageIps().at(3) << pageIps().at(4);
        pager()->navigateTo(1);
        QCOMPARE(home()->displayedPage(), 1);
        QVERIFY(!pageIps().contains(m_selected.first()));
        m_app.clickRow(0);
        m_app.clickRow(1);
        m_selected << pageIps().at(0) << pageIps().at(1);
        // Two miners from each page: the ticks of the first page are still counted while the
        // second is shown.
        QCOMPARE(home()->multipleMap().size(), 4);
        QVERIFY(m_page->selectionRow()->isShown());
        QCOMPARE(m_page->selectionRow()->count(), 4);
        pager()->navigateTo(0);
        QCOMPARE(pager()->currentPage(), 0);
        // Row numbers refer to the page on show. Coming back has to tick rows 3 and 4 again, and
        // row 5 serves as the counter-check.
        QVERIFY(home()->dataGridController()->isRowSelected(3, QModelIndex()));
        QVERIFY(home()->dataGridController()->isRowSelected(4, QModelIndex()));
        QVERIFY(!home()->dataGridController()->isRowSelected(5, QModelIndex()));
    }

    // Every action button with a sheet opens its own sheet over the window; closing it
    // leaves the selection as it was.
    void actionButtonsOpenTheirSheets_data()
    {
        // Each row pairs a button's label with the class of its sheet. The class name comes from
        // the meta-object, so renaming a sheet class needs no change to a text here.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sheetClass");
        QTest::newRow("change pool") << QStringLiteral("Change pool")
                                     << ChangePoolSheetPage::staticMetaObject.className();
        QTest::newRow("switch mode") << QStringLiteral("Change Mode")
                                     << SwitchModeSheetPage::staticMetaObject.className();
        QTest::newRow("change ip") << QStringLiteral("Change IP") << ChangeIpSheetPage::staticMetaObject.className();
        QTest::newRow("upgrade") << QStringLiteral("Upgrade") << UpgradeSheetPage::staticMetaObject.className();
        QTest::newRow("command") << QStringLiteral("Command") << SendCommandSheetPage::staticMetaObject.className();
    }
    void actionButtonsOpenTheirSheets()
    {
        QFETCH(QString, label);
        QFETCH(QString, sheetClass);
        QAbstractButton *button = m_app.actionButton(label);
        QVERIFY(button);
        const int selected = home()->multipleMap().size();
        button->click();
        QWidget *sheet = m_page->sheets()->operationSheet();
        QVERIFY(sheet);
        QCOMPARE(QString::fromLatin1(sheet->metaObject()->className()), sheetClass);
        QVERIFY(m_page->sheets()->topSheet());
        // Both waits are needed before the next data row runs, which would otherwise find the old
        // sheet and compare the wrong class.
        home()->closeDialog();
        QTRY_VERIFY(!m_page->sheets()->topSheet());
        QTRY_VERIFY(!m_page->sheets()->operationSheet());
        QCOMPARE(home()->multipleMap().size(), selected);
    }

    void ledOnWithTwoSilentMiners()
    {
        MinerBehavior silent;
        silent.replyMode = MinerBehavior::ReplyMode::Silent;
        // One ticked miner from each page goes silent, so success and failure both occur on both
        // pages.
        m_mute = {m_selected.at(0), m_selected.at(3)};
        // std::as_const keeps the loop from detaching the shared list.
        for (const QString &ip : std::as_const(m_mute))
            m_farm->setBehavior(ip, silent);

        const QList<QAbstractButton *> buttons = m_page->selectionRow()->buttons()->buttons();
        QCOMPARE(buttons.first()->text(), QStringLiteral("LED ON"));
        buttons.first()->click();
        // The run's progress shows over the table, without a sheet in the way.
        QCOMPARE(m_page->runStrip()->runCount(), 1);
        QVERIFY(!m_page->sheets()->topSheet());
        // A silent miner fails only after the program has given up waiting for it, hence the long
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(m_app.window()), kLimitMs);
        QTRY_COMPARE(m_page->runStrip()->runCount(), 0);
        SnackBar *bar = SnackBar::current(m_app.window());
        // Four miners were selected and two of them are silent, which leaves two successes and two
        // failures.
        QCOMPARE(bar->text(),
                 QStringLiteral("LED ON: 2 successful, 2 failed\nApplied 2 · Not applied 0 · Unreachable 0"));
        QVERIFY(bar->hasAction());
        // A summary with failures stays until the operator closes it or checks them.
        QVERIFY(bar->isKeptUntilClosed());
        QCOMPARE(bar->timeout(), -1);
        // Passing the pointer over the bar and away must not start a countdown. The pointer
        // comparison below makes sure it is the same bar and not a new one.
        QTest::mouseMove(bar);
        QTest::mouseMove(m_page, QPoint(5, 5)); // the pointer passing over and away
        QTest::qWait(SnackBar::kActionTimeoutMs / 4);
        QCOMPARE(SnackBar::current(m_app.window()), bar);
        QTRY_VERIFY(!m_page->sheets()->topSheet());
        // Goes through all 60 miners, so a command sent to one that was not selected would be
        // noticed as well. The lamp must be on for the two selected miners that answer, and off
        // for the rest.
        for (const QString &ip : m_farm->minerAddresses())
            QCOMPARE(m_farm->state(ip).led, m_selected.contains(ip) && !m_mute.contains(ip));
    }

    void checkShowsTheFailedMiners()
    {
        SnackBar *bar = SnackBar::current(m_app.window());
        QVERIFY(bar);
        // The action puts the failed addresses into the search box, joined by commas, and the
        // table shows just those. Their order isn't fixed, so both sides are sorted.
        bar->triggerAction();
        QCOMPARE(sorted(m_page->headerRow()->search()->text().split(QLatin1Char(','))), sorted(m_mute));
        QCOMPARE(sorted(pageIps()), sorted(m_mute));
        // The selection stays for another try.
        QCOMPARE(home()->multipleMap().size(), m_selected.size());
        QTRY_VERIFY(!SnackBar::current(m_app.window()));
    }

    void detailRowRefreshesOneMinerInPlace()
    {
        const QString ip = m_mute.first();
        // The default behaviour makes the miner answer again, and the new temperature gives the
        // refresh something to show. The table is still narrowed to the failed miners, so the
        // address is on the page.
        m_farm->setBehavior(ip, MinerBehavior());
        m_farm->updateState(ip, [](MinerState &s) { s.ambientTemp = 31; });
        const int row = int(pageIps().indexOf(ip));
        QVERIFY(row >= 0);
        // The id is kept to prove later that the stored row was updated and not replaced by a new
        // one.
        const qint64 id = PcTableDataSource::rowId(source()->rows().at(row)).value();
        // Without this check the test could pass on an old 31 and prove nothing about the refresh.
        QVERIFY(source()->index(row, PcTableDataSource::Temp).data().toString() != QStringLiteral("31"));

        home()->rowMenu()->show(QPoint(100, 100), row);
        QMenu *menu = m_page->sheets()->contextMenu();
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Detail"));
        actions.at(0)->trigger();
        // trigger() runs the action without closing the menu, so the menu is closed by hand.
        menu->close();
        MachineDetailSheetPage *detail = m_page->sheets()->detailPage();
        QVERIFY(detail);
        QTRY_VERIFY(detail->content()->model().has_value());
        QCOMPARE(detail->content()->model()->ip.value_or(QString()), ip);

        QPushButton *latest = detail->content()->requestButton();
        QCOMPARE(latest->text(), QStringLiteral("Row"));
        latest->click();
        // The raw reply stays empty until the miner has answered; the model is read after that.
        QTRY_VERIFY_WITH_TIMEOUT(!detail->content()->rawReply().isEmpty(), kLimitMs);
        QCOMPARE(detail->content()->model()->temp.value_or(QString()), QStringLiteral("31"));
        // The same miner, same id, refreshed in the table; the others stay.
        QCOMPARE(DbService::to()->machineLogDao()->selectCount(), 60);
        // The row is looked up again, since a refresh may put the miner in another place.
        const int after = int(pageIps().indexOf(ip));
        QVERIFY(after >= 0);
        QCOMPARE(PcTableDataSource::rowId(source()->rows().at(after)).value(), id);
        QCOMPARE(source()->index(after, PcTableDataSource::Temp).data().toString(), QStringLiteral("31"));
        home()->closeDialog();
        QTRY_VERIFY(!m_page->sheets()->topSheet());
    }
};

// Qt Test runs the slots in the order they are declared. A new step has to fit the selection,
// search text and page left by the one before it, and leave them as the next one expects.
QTEST_MAIN(TestHomeE2e)
#include "test_home_e2e.moc"
