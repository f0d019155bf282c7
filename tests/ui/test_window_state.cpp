/*
 * Checks that the main window's state survives a restart, by ending and starting the program
 * inside one process on one profile. start() opens the services, builds the app and shows the
 * window through WindowState; restart() saves that state, takes everything down and calls start()
 * again. Tests change the window or the cache, start anew, then compare. They share one running
 * window and its profile, so their order matters: the check of the defaults has to come before a
 * test that stores something.
 */
#include "app_window_fixture.h"

#include "app/window_state.h"
#include "mvvm/pc_home/widgets/pc_grid_column_header.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_navigator/pc_navigator_page.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
using Col = PcTableDataSource::Column;

} // namespace

// The window comes back after a restart of the program as it was left: place, size,
// maximised state, the column widths the operator dragged and the page on display.
class TestWindowState final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<WindowState> m_state;

    // Window, grid and navigator are looked up on each call, so code after a restart gets the
    // current ones rather than pointers kept from before.
    MainWindow *window() const { return m_app.window(); }
    PcDataGrid *grid() const { return window()->findChild<PcDataGrid *>(); }
    PcNavigatorController *navigator() const { return ServiceRegistry::find<PcNavigatorController>(); }

    // A start of the program on the same profile.
    void start()
    {
        QVERIFY(m_app.openServices());
        MyApp(window()).build();
        m_state = std::make_unique<WindowState>(window());
        m_state->show();
        QVERIFY(QTest::qWaitFor([this] { return grid() && navigator(); }, kLimitMs));
    }

    // The program ends (the state is written as the event loop ends) and starts again.
    void restart()
    {
        // The state has to be saved while the window still exists, and the WindowState that was
        // given that window is released before the fixture closes.
        m_state->save();
        m_state.reset();
        m_app.close();
        start();
    }

    // The operator drags the right edge of a column of the scrolling view by `by` pixels.
    void dragColumnEdge(int column, int by)
    {
        QHeaderView *header = grid()->mainView()->horizontalHeader();
        // The grip is the last pixel inside the section: with position 100 and width 80 it is x =
        // 179, since 180 belongs to the next column. Events go to the viewport, which is what
        // receives a header's mouse input. With by = 60 the pointer moves to +30 and then +60
        // before the release.
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const QPoint from(edge, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(by / 2, 0));
        QTest::mouseMove(header->viewport(), from + QPoint(by, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(by, 0));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());
        start();
    }

    void cleanupTestCase()
    {
        m_state.reset();
        m_app.close();
    }

    void firstStartTakesTheDefaults()
    {
        QCOMPARE(window()->size(), QSize(MainWindow::kWidth, MainWindow::kHeight));
        QVERIFY(!window()->isMaximized());
        QCOMPARE(navigator()->selectedIndex(), PcNavigatorController::kHome);
        QVERIFY(grid()->userColumnWidths().isEmpty());
    }

    void geometryColumnsAndPageComeBack()
    {
        window()->setGeometry(40, 30, 720, 540);
        QTRY_COMPARE(window()->geometry(), QRect(40, 30, 720, 540));
        QHeaderView *header = grid()->mainView()->horizontalHeader();
        QTRY_VERIFY(header->sectionSize(Col::Type) > 0);
        const int before = header->sectionSize(Col::Type);
        dragColumnEdge(Col::Type, 60);
        const int dragged = header->sectionSize(Col::Type);
        // Only growth is required, not exactly 60 pixels; the width actually reached is what must
        // come back later.
        QVERIFY2(dragged > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(dragged)));
        QCOMPARE(grid()->userColumnWidths().value(QStringLiteral("type")), dragged);
        // A new page of rows fits the other columns again, never a dragged one.
        reloadHome();
        QCOMPARE(header->sectionSize(Col::Type), dragged);
        // Leaves a page other than the default on display, so a restart that forgot it would show.
        navigator()->handleScreenChanged(PcNavigatorController::kReport);

        restart();

        QTRY_COMPARE(window()->geometry(), QRect(40, 30, 720, 540));
        QVERIFY(!window()->isMaximized());
        QCOMPARE(navigator()->selectedIndex(), PcNavigatorController::kReport);
        QCOMPARE(grid()->userColumnWidths(), (QMap<QString, int>{{QStringLiteral("type"), dragged}}));
        // Fetched again because header was taken before the restart; the retry gives the new grid
        // time to lay out its columns.
        QTRY_COMPARE(grid()->mainView()->horizontalHeader()->sectionSize(Col::Type), dragged);
        // The home page was built on the way: its scans and auto-scan run from the start.
        QVERIFY(ServiceRegistry::isPrepared<PcHomeController>());
    }

    void maximisedComesBackMaximised()
    {
        window()->showMaximized();
        QTRY_VERIFY(window()->isMaximized());
        restart();
        QTRY_VERIFY(window()->isMaximized());
        // Back to normal, so the maximised state is not carried into the next test, which places
        // the window by coordinates.
        window()->showNormal();
        QTRY_VERIFY(!window()->isMaximized());
    }

    // Left on a screen that is gone: back, whole, on the screen there is.
    void lostScreenBringsTheWindowBack()
    {
        window()->setGeometry(5200, 4100, 700, 500);
        QTRY_VERIFY(window()->geometry().x() > 4000);
        restart();
        const QList<QScreen *> screens = QGuiApplication::screens();
        QTRY_VERIFY(WindowState::isReachable(window()->frameGeometry(), screens));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(window()->geometry()));
    }

    void reachability_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("reachable");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("inside") << QRect(area.topLeft() + QPoint(10, 10), QSize(300, 200)) << true;
        QTest::newRow("far right") << QRect(area.right() + 500, area.top(), 300, 200) << false;
        // Starting at top - 300 with height 280, the frame ends at top - 21, so no part of it is
        // on the screen.
        QTest::newRow("title bar above the screen") << QRect(area.left(), area.top() - 300, 300, 280) << false;
        // Here 50 of 300 pixels of width stay on the screen, which must not be enough, while the
        // last row keeps 300 of 400 and passes.
        QTest::newRow("mostly off to the left") << QRect(area.left() - 250, area.top() + 5, 300, 200) << false;
        QTest::newRow("title bar partly on") << QRect(area.left() - 100, area.top() + 5, 400, 200) << true;
    }

    void reachability()
    {
        QFETCH(QRect, frame);
        QFETCH(bool, reachable);
        QCOMPARE(WindowState::isReachable(frame, QGuiApplication::screens()), reachable);
    }

    void unreadableStoredStateFallsBackToDefaults()
    {
        HiCache::getInstance()->setString(QString(WindowState::geometryKey), QStringLiteral("not geometry"));
        HiCache::getInstance()->setString(QString(WindowState::columnWidthsKey), QStringLiteral("{\"type\":\"wide\""));
        HiCache::getInstance()->setString(QString(WindowState::pageKey), QStringLiteral("settings"));
        // restart() is not used here, because its save() would overwrite the three broken values
        // just stored.
        m_state.reset();
        m_app.close();
        start();
        QCOMPARE(window()->size(), QSize(MainWindow::kWidth, MainWindow::kHeight));
        QVERIFY(grid()->userColumnWidths().isEmpty());
        QCOMPARE(navigator()->selectedIndex(), PcNavigatorController::kHome);
    }

private:
    void reloadHome() { ServiceRegistry::find<PcHomeController>()->refreshDataSource(); }
};

QTEST_MAIN(TestWindowState)
#include "test_window_state.moc"
