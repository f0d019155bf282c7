#include "app/my_window_listener.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

// The close rule: a close minimises the window; a close while minimised ends the program.
class TestWindowListener final : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        QWidget window;
        MyWindowListener listener{&window};
        int ends = 0;
        Fixture()
        {
            listener.setProgramEnd([this] { ++ends; });
            window.resize(400, 300);
            window.show();
        }
        // What the window manager sends for the close button; true when the window may close.
        bool requestClose()
        {
            QCloseEvent event;
            QCoreApplication::sendEvent(&window, &event);
            return event.isAccepted();
        }
        void minimise() { window.setWindowState(Qt::WindowMinimized); }
        void restore() { window.setWindowState(Qt::WindowNoState); }
    };

private slots:
    void closeWhileVisibleMinimises()
    {
        Fixture f;
        QVERIFY(!f.requestClose());
        QVERIFY(f.window.windowState().testFlag(Qt::WindowMinimized));
        QVERIFY(f.listener.minimized());
        QCOMPARE(f.ends, 0);
    }

    void closeWhileMinimisedEndsTheProgram()
    {
        Fixture f;
        f.minimise();
        QVERIFY(f.listener.minimized());
        QSignalSpy ending(&f.listener, &MyWindowListener::programEnding);
        QVERIFY(f.requestClose());
        QCOMPARE(f.ends, 1);
        QCOMPARE(ending.count(), 1);
    }

    void closeAfterRestoreMinimisesAgain()
    {
        Fixture f;
        f.minimise();
        f.restore();
        QVERIFY(!f.listener.minimized());
        QVERIFY(!f.requestClose());
        QVERIFY(f.listener.minimized());
        QCOMPARE(f.ends, 0);
        // And from there a second close ends it.
        QVERIFY(f.requestClose());
        QCOMPARE(f.ends, 1);
    }

    // Quit (Ctrl+Q, the tray's Quit) ends the event loop with the real end, whatever the
    // window's state: the window's own close rule must not turn it into a minimise.
    void quitEndsTheEventLoop_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("window shown") << false;
        QTest::newRow("window minimised") << true;
    }
    void quitEndsTheEventLoop()
    {
        QFETCH(bool, minimised);
        QWidget window;
        MyWindowListener listener(&window);
        window.resize(400, 300);
        window.show();
        if (minimised)
            window.setWindowState(Qt::WindowMinimized);
        QSignalSpy ending(&listener, &MyWindowListener::programEnding);
        QTimer::singleShot(0, &listener, &MyWindowListener::quitProgram);
        // A loop still running long after the quit is the fault: end it with a code of its own.
        QTimer::singleShot(5000, &window, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(ending.count(), 1);
    }

    void closeButtonPathThroughWidgetClose()
    {
        // QWidget::close() is what the window manager's request becomes: the window stays.
        Fixture f;
        QVERIFY(!f.window.close());
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.ends, 0);
    }
};

QTEST_MAIN(TestWindowListener)
#include "test_window_listener.moc"
