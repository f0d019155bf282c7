/*
 * Sends key events to one live main window and checks what reaches the controllers, the clipboard,
 * the sheets and the exported file. The window, the services and the simulated miners are built
 * once and shared by the tests, which Qt Test runs in the order they are declared. State therefore
 * carries over: the copy, theme and sheet tests read table rows without pressing rescan
 * themselves, and tests that select rows or fill the search field undo it at their end. Waits poll
 * the event loop, because scans, page changes and closing sheets finish some time after the key
 * that started them.
 */
#include "app_window_fixture.h"

#include "app/my_window_listener.h"
#include "app/sheet_keyboard.h"
#include "app/shortcut_help.h"
#include "app/tray_icon.h"
#include "app/window_shortcuts.h"
#include "miner_farm.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/pc_home/export/home_export.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/widgets/pc_grid_header_check_box.h"
#include "mvvm/pc_home/widgets/pc_grid_palette.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "mvvm/pc_navigator/navigation_rail.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/pc_setting_page.h"
#include "mvvm/pc_setting/place/place_sheet_page.h"
#include "responsive/modal_sheet.h"
#include "service/place_service.h"
#include "style/app_theme.h"
#include "style/theme.h"
#include "widget/nav_destination_button.h"
#include "widget/text_form_widget.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// Upper bound for the slow waits. They return as soon as their condition holds, so a large value
// costs time only when a test fails.
constexpr int kLimitMs = 60000;
// Last octets 1 to 20 inclusive. The same text feeds the miners and the place's segment, so both
// cover the same 20 addresses; the counts of 20 below change with it.
const QString kRange = QStringLiteral("127.96.1.1-20");

} // namespace

// The keyboard of the real window over a farm of 20 miners on 127.96.1.x: each shortcut does
// its job, Escape and Tab inside the sheets, and the end of the program.
class TestShortcuts final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    // Released by hand in cleanupTestCase: members are destroyed last to first, so left to the
    // destructors the farm would go before m_app.
    std::unique_ptr<MinerFarm> m_farm;
    // Borrowed from showWindow() and never deleted here.
    PcHomePage *m_page = nullptr;
    // Takes the exported file; the directory is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_out;

    MainWindow *window() const { return m_app.window(); }
    PcHomeController *home() const { return m_app.home(); }
    PcNavigatorController *navigator() const { return ServiceRegistry::find<PcNavigatorController>(); }
    // Null while the window has no settings page among its children, so callers switch to the page
    // first and poll for it.
    PcSettingPage *settingsPage() const { return window()->findChild<PcSettingPage *>(); }

    // Sends the key to the widget that holds the window's focus, or to the window itself if none
    // does. A focused text field thus gets its chance to use the key, which ctrlASelectsThePage
    // depends on.
    void press(QKeyCombination keys)
    {
        QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), keys.key(),
                        keys.keyboardModifiers());
    }

    // Asks for one sheet after another to close until there is none left to ask, then waits for
    // the sheet objects to be gone. The wait matters because a closing sheet still exists for a
    // while in its dismissing state.
    void closeSheets()
    {
        while (SheetKeyboard::closeTopSheet(window())) {
        }
        QTRY_VERIFY_WITH_TIMEOUT(window()->findChildren<ModalSheet *>().isEmpty(), kLimitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        QVERIFY(m_app.prepareProfile());
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        m_farm->start();
        QVERIFY(m_app.openServices());
        PlaceService *places = PlaceService::to();
        // The range must expand to 20 addresses; a mismatch stops the set-up here instead of
        // showing up later as missing rows.
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 20);
        places->scanSettings()->changeThreadDelay(0);
        // A single = is meant: the pointer is stored, and a null fails the set-up, after which Qt
        // Test runs none of the test functions.
        QVERIFY(m_page = m_app.showWindow());
        // Qt gives keyboard focus only inside an active window, and the tests compare
        // QApplication::focusWidget().
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    void cleanupTestCase()
    {
        // The application side closes first, while the miners it may still be talking to exist.
        m_app.close();
        m_farm.reset();
    }

    // Qt Test calls this after each test function, also after one that failed half-way, so a sheet
    // left open cannot take the next test's keys.
    void cleanup() { closeSheets(); }

    void tooltipsNameTheirKeys()
    {
        QVERIFY(m_page->headerRow()->rescanButton()->toolTip().endsWith(QStringLiteral("(F5)")));
        QVERIFY(m_page->headerRow()->exportButton()->toolTip().endsWith(QStringLiteral("(Ctrl+E)")));
        QVERIFY(m_page->headerRow()->search()->lineEdit()->toolTip().endsWith(QStringLiteral("(Ctrl+F)")));
        QVERIFY(m_page->grid()->findChild<PcGridHeaderCheckBox *>()->toolTip().endsWith(QStringLiteral("(Ctrl+A)")));
        NavigationRail *rail = window()->findChild<NavigationRail *>();
        QCOMPARE(rail->destinationButtons().at(PcNavigatorController::kSetting)->toolTip(),
                 QStringLiteral("Settings (Ctrl+,)"));
    }

    // F5 from another page: the home page shows and the farm is scanned.
    void f5RescansFromAnyPage()
    {
        // Starts away from home, so that the home index checked below can only come from the key.
        navigator()->handleScreenChanged(PcNavigatorController::kReport);
        QSignalSpy scanning(home(), &PcHomeController::isScanningChanged);
        press(QKeyCombination(Qt::Key_F5));
        QCOMPARE(navigator()->selectedIndex(), PcNavigatorController::kHome);
        // The start of the scan is awaited first: a check of isScanning() alone could pass before
        // the scan has begun.
        QTRY_VERIFY_WITH_TIMEOUT(!scanning.isEmpty(), kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), kLimitMs);
        // The table's source holds 15 rows for the farm of 20, while the export test expects 20.
        QCOMPARE(home()->dataSource()->rowCount(), 15);
    }

    // Ctrl+C on selected rows copies their addresses, Ctrl+Shift+C the rows as tab-separated
    // text under the headers; the title names the farm and follows a switch of farm.
    void copySelectedRowsAndFarmTitle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(home()->dataSource()->rowCount() >= 3, kLimitMs);
        PcTableDataSource *rows = home()->dataSource();
        const QString first = rows->index(0, PcTableDataSource::Ip).data(PcTableDataSource::BareIpRole).toString();
        const QString third = rows->index(2, PcTableDataSource::Ip).data(PcTableDataSource::BareIpRole).toString();
        QItemSelectionModel *selection = home()->dataGridController();
        selection->clearSelection();
        // Row 2 is selected before row 0, yet the expected text has row 0 first: the copy follows
        // the table's order, not the order of selection.
        selection->select(rows->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(rows->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        PcGridTableView *grid = m_page->grid()->mainView();
        grid->setFocus();
        // Emptied so that text from an earlier copy cannot satisfy the check.
        QApplication::clipboard()->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), first + QLatin1Char('\n') + third);

        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        // One header line and two rows. split() keeps empty parts, so a newline at the end would
        // make this 4.
        QCOMPARE(lines.size(), 3);
        const QStringList header = lines.first().split(QLatin1Char('\t'));
        QCOMPARE(header.value(0), QStringLiteral("IP"));
        QVERIFY(header.size() > 5);
        QCOMPARE(lines.at(1).split(QLatin1Char('\t')).value(0), first);
        // Each row needs as many cells as the header, so an empty value must still keep its tab or
        // later columns would shift.
        QCOMPARE(lines.at(2).split(QLatin1Char('\t')).size(), header.size());
        selection->clearSelection();

        PlaceService *places = PlaceService::to();
        QCOMPARE(window()->windowTitle(), QStringLiteral("My Farm — Tallow"));
        const QString farmId = places->currentPlaceId();
        Place north;
        north.id = QStringLiteral("north-farm");
        north.placeName = QStringLiteral("North");
        places->doAddPlace(north);
        places->changeCurrentPlace(QStringLiteral("north-farm"));
        QCOMPARE(window()->windowTitle(), QStringLiteral("North — Tallow"));
        // The first farm is made current again before North is deleted, so the deleted farm is not
        // the one on show.
        places->changeCurrentPlace(farmId);
        places->doDelPlace(north);
        QCOMPARE(window()->windowTitle(), QStringLiteral("My Farm — Tallow"));
        // Waits out any scan still running after the two switches, so the next test finds a table
        // at rest.
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isScanning(), kLimitMs);
    }

    // Dark chosen in the settings: back on the home page, the table's body and its texts are
    // the dark theme's at once, and back again for Light.
    void themeSwitchRestylesTheTable()
    {
        PcGridTableView *grid = m_page->grid()->mainView();
        // Grabs the viewport anew on each call, so the polling comparison below sees repaints. The
        // sample lies 3 pixels in from the cell's top left corner, off its very edge.
        const auto bodyPixel = [this, grid] {
            const QRect cell = grid->visualRect(home()->dataSource()->index(1, PcTableDataSource::Temp));
            return QColor(grid->viewport()->grab().toImage().pixel(cell.left() + 3, cell.top() + 3));
        };
        // Dark comes first, so the second turn proves the way back and the later tests run in
        // Light.
        for (ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
            navigator()->handleScreenChanged(PcNavigatorController::kSetting);
            QTRY_VERIFY(settingsPage() && settingsPage()->isVisible());
            // The mode changes while the settings page is on show, so the restyling has to reach a
            // table that is not visible.
            Theme::instance()->setMode(mode);
            navigator()->handleScreenChanged(PcNavigatorController::kHome);
            QTRY_VERIFY(grid->isVisible());
            const AppColorScheme &s = Theme::instance()->scheme();
            QCOMPARE(s.dark, mode == ThemeMode::Dark);
            QTRY_COMPARE(bodyPixel().rgb(), s.surface.rgb());
            QCOMPARE(grid->viewport()->palette().color(QPalette::Base).rgb(), s.surface.rgb());
            // 4.5 to 1 is the WCAG AA minimum for text of normal size. The text colour is measured
            // against the pixel really painted, not against the palette.
            QVERIFY(AppTheme::contrastRatio(PcGridPalette::current().text, bodyPixel()) >= 4.5);
        }
    }

    // An operation sheet opened from its button takes the keyboard: the focus is in its first
    // field, typing goes there, and a Space does not press the button behind again.
    void sheetsTakeTheFocus_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("typed"); // the first field is a text the keys go into
        QTest::newRow("command") << QStringLiteral("Command") << true;
        QTest::newRow("change IP") << QStringLiteral("Change IP") << true;
        // Rows with false skip the typing but still go through the focus and Space checks.
        QTest::newRow("change pool") << QStringLiteral("Change pool") << false;
        QTest::newRow("change mode") << QStringLiteral("Change Mode") << false;
        QTest::newRow("upgrade") << QStringLiteral("Upgrade") << false;
    }
    void sheetsTakeTheFocus()
    {
        QFETCH(QString, action);
        QFETCH(bool, typed);
        QTRY_VERIFY_WITH_TIMEOUT(home()->dataSource()->rowCount() >= 1, kLimitMs);
        PcTableDataSource *rows = home()->dataSource();
        // ClearAndSelect leaves exactly one row selected, whatever an earlier data row left
        // behind.
        home()->dataGridController()->select(rows->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QAbstractButton *button = m_app.actionButton(action);
        QVERIFY(button);
        // Set up before the click, so the opening press counts as 1; a Space that reached the
        // button would make it 2.
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(m_page->sheets()->operationSheet() && m_page->sheets()->operationSheet()->isVisible());
        // Turns null instead of dangling if the sheet is destroyed during the test.
        QPointer<QWidget> sheet = m_page->sheets()->operationSheet();
        QTRY_VERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        QWidget *field = QApplication::focusWidget();
        if (typed) {
            QVERIFY(qobject_cast<QLineEdit *>(field) || qobject_cast<QPlainTextEdit *>(field));
            QTest::keyClicks(field, QStringLiteral("ab"));
            const QString text = qobject_cast<QLineEdit *>(field) ? qobject_cast<QLineEdit *>(field)->text()
                                                                 : qobject_cast<QPlainTextEdit *>(field)->toPlainText();
            // Only the end is compared, since the field may already hold text before the keys
            // arrive.
            QVERIFY2(text.endsWith(QStringLiteral("ab")), qPrintable(text));
        }
        // The page behind asks for the focus (a rebuild, a click that slipped through): the
        // sheet keeps it.
        button->setFocus();
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        // Space presses a focused Qt button, so this is the key that would show a focus leaking
        // back to the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(m_page->sheets()->operationSheet(), sheet.data());
        home()->dataGridController()->clearSelection();
    }

    void ctrlFSearchesFromAnyPage()
    {
        press(QKeyCombination(Qt::CTRL | Qt::Key_Comma));
        QCOMPARE(navigator()->selectedIndex(), PcNavigatorController::kSetting);
        QTRY_VERIFY(settingsPage() && settingsPage()->isVisible());
        QLineEdit *field = m_page->headerRow()->search()->lineEdit();
        // Filled while the settings page is on show: Ctrl+F has to switch the page, focus the
        // field and select this text, so that typing replaces it.
        field->setText(QStringLiteral("127.96"));
        press(QKeyCombination(Qt::CTRL | Qt::Key_F));
        QCOMPARE(navigator()->selectedIndex(), PcNavigatorController::kHome);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), QStringLiteral("127.96"));
        // The window is shared, so a search text left here would carry over into the next tests.
        field->clear();
    }

    // Ctrl+A selects the rows of the page, unless a text field takes it for its text.
    void ctrlASelectsThePage()
    {
        // Needs an empty selection to start with, otherwise the second zero below would say
        // nothing about the field having kept the key.
        QCOMPARE(home()->multipleMap().size(), 0);
        QLineEdit *field = m_page->headerRow()->search()->lineEdit();
        field->setText(QStringLiteral("abc"));
        field->setFocus();
        press(QKeyCombination(Qt::CTRL | Qt::Key_A));
        QCOMPARE(field->selectedText(), QStringLiteral("abc"));
        QCOMPARE(home()->multipleMap().size(), 0);
        field->clear();

        m_page->grid()->mainView()->setFocus();
        press(QKeyCombination(Qt::CTRL | Qt::Key_A));
        // Only the rows in the table are selected: with 15 rows on the page that is 15 entries,
        // not the farm's 20.
        QCOMPARE(home()->multipleMap().size(), home()->dataSource()->rowCount());
        QCOMPARE(m_page->grid()->headerCheckState(), Qt::Checked);
        m_page->grid()->setPageChecked(false);
    }

    void ctrlEExports()
    {
        const QString path = m_out.filePath(QStringLiteral("farm.csv"));
        // The answer is laid down before the key is pressed, because the export asks for its file
        // name while it runs.
        m_app.dialogs()->answerSaveFile(path);
        QSignalSpy done(m_page->exporter(), &HomeExport::finished);
        press(QKeyCombination(Qt::CTRL | Qt::Key_E));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kLimitMs);
        QCOMPARE(done.first().at(0).toBool(), true);
        // 20 and not 15: the export covers the farm beyond the rows shown in the table.
        QCOMPARE(done.first().at(2).toInt(), 20);
        QCOMPARE(m_app.dialogs()->questions().last().kind, ScriptedDialogs::Kind::SaveFile);
        QVERIFY(m_app.dialogs()->questions().last().message.endsWith(
            HomeExport::suggestedFileName(PlaceService::to()->currentPlaceName(), QDate::currentDate())));
    }

    // F1 lists every shortcut; Escape closes the list.
    void f1ListsTheShortcuts()
    {
        press(QKeyCombination(Qt::Key_F1));
        ModalSheet *sheet = SheetKeyboard::topSheet(window());
        QVERIFY(sheet);
        auto *help = qobject_cast<ShortcutHelp *>(sheet->content());
        QVERIFY(help);
        // Comparing with the list's own size means an added shortcut must also appear in the help.
        QCOMPARE(help->rows().size(), ShortcutList::entries().size());
        QVERIFY(help->rows().contains({QStringLiteral("Ctrl+E"), Tr::t(QStringLiteral("快捷键导出"))}));
        QVERIFY(help->rows().contains({QStringLiteral("Esc"), Tr::t(QStringLiteral("快捷键关闭弹窗"))}));
        // A second F1 does not stack another list.
        press(QKeyCombination(Qt::Key_F1));
        QCOMPARE(window()->findChildren<ShortcutHelp *>().size(), 1);
        press(QKeyCombination(Qt::Key_Escape));
        // The pointer is still usable because Escape only begins the dismissal; cleanup() waits
        // for the sheet to go.
        QVERIFY(sheet->isDismissing());
    }

    // Escape in a field of a settings sheet closes it as its close button does: the form is
    // emptied too, and the page behind takes no shortcut while the sheet shows.
    void sheetKeepsTheKeyboard()
    {
        navigator()->handleScreenChanged(PcNavigatorController::kSetting);
        QTRY_VERIFY(settingsPage() && settingsPage()->isVisible());
        PcSettingController *settings = settingsPage()->controller();
        settings->farms()->openPlaceSheet();
        ModalSheet *sheet = SheetKeyboard::topSheet(window());
        QVERIFY(sheet);
        auto *place = qobject_cast<PlaceSheetPage *>(sheet->content());
        QVERIFY(place);
        // Waits for the opening to finish before the focus is moved about.
        QTRY_VERIFY(sheet->progress() == 1.0);

        // Shift+Tab and Tab go round the sheet's fields and never reach the page behind (the
        // description field keeps Tab for itself, so the round starts at the name).
        QList<QWidget *> visited;
        place->nameInput()->lineEdit()->setFocus();
        for (int i = 0; i < 8; ++i) {
            // Qt reports Shift+Tab as Key_Backtab, so that is the key sent.
            press(QKeyCombination(Qt::SHIFT | Qt::Key_Backtab));
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(focused && sheet->isAncestorOf(focused), "focus left the sheet");
            if (!visited.contains(focused))
                visited << focused;
        }
        // A focus stuck on one field would also stay inside the sheet and pass the loop; three
        // different widgets prove that it moves.
        QVERIFY(visited.size() >= 3);
        place->nameInput()->lineEdit()->setFocus();
        press(QKeyCombination(Qt::Key_Tab));
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));

        press(QKeyCombination(Qt::CTRL | Qt::Key_F));
        // On the bare settings page Ctrl+F leads home, so an unchanged index shows that the sheet
        // held the shortcut back.
        QCOMPARE(navigator()->selectedIndex(), PcNavigatorController::kSetting);

        QLineEdit *name = place->nameInput()->lineEdit();
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("North"));
        // Proves that the text reached the form, so the empty form after Escape is a real change.
        QCOMPARE(settings->farms()->placeForm()->text(PcSettingController::kFieldName), QStringLiteral("North"));
        press(QKeyCombination(Qt::Key_Escape));
        QVERIFY(sheet->isDismissing());
        QTRY_COMPARE_WITH_TIMEOUT(settings->farms()->placeForm()->text(PcSettingController::kFieldName), QString(),
                                  kLimitMs);
    }

    // Ctrl+Q and the tray's Quit end the program; closing the window only minimises it and
    // says so the first time only.
    void quitAndClose()
    {
        MyWindowListener listener(window());
        int ended = 0;
        // Replaces the end of the program by a counter, so that quitting leaves the test running.
        listener.setProgramEnd([&ended] { ++ended; });
        connect(window(), &MainWindow::quitRequested, &listener, &MyWindowListener::quitProgram);
        TrayIcon tray(window());
        QVERIFY(!tray.isShown()); // no tray on the offscreen platform
        connect(&listener, &MyWindowListener::closingToMinimize, &tray, &TrayIcon::onClosingToMinimize);

        press(QKeyCombination(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(ended, 1);
        tray.quitAction()->trigger();
        QCOMPARE(ended, 2);

        // Earlier tests have asked questions too, so the notice is counted from this baseline.
        const qsizetype asked = m_app.dialogs()->questions().size();
        // QWidget::close() returns false when the window refuses the close event, as it must here
        // to be minimised instead.
        QVERIFY(!window()->close());
        QCOMPARE(ended, 2);
        QTRY_VERIFY(window()->isMinimized());
        QCOMPARE(m_app.dialogs()->questions().size(), asked + 1);
        QCOMPARE(m_app.dialogs()->questions().last().title, QStringLiteral("Tallow is still running"));
        tray.showWindow();
        QTRY_VERIFY(!window()->isMinimized());
        QVERIFY(!window()->close());
        // Still one more than the baseline: the second close minimises without a second notice,
        // and the flag read below records that it was shown.
        QCOMPARE(m_app.dialogs()->questions().size(), asked + 1);
        QCOMPARE(HiCache::getInstance()->getBool(QString(TrayIcon::noticeShownKey)), std::optional<bool>(true));
        tray.showWindow();
        QTRY_VERIFY(!window()->isMinimized());
        // The window outlives the local listener and tray, so the link is cut before they go.
        disconnect(window(), &MainWindow::quitRequested, &listener, nullptr);
    }
};

// The class with Q_OBJECT stands in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestShortcuts)
#include "test_shortcuts.moc"
