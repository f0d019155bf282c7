/*
 * Shows snack bars on a plain window that is rebuilt for each test, and checks their place, their
 * content and the way they end. A bar is asked for with any widget of a window, becomes a child of
 * that window, and can be found again through current(). Its end has two steps: closed() is
 * emitted first and the object is deleted later, so tests that outlive a bar hold it in a
 * QPointer. The language is set to English around each test because the action's text is
 * translated from its key.
 */
#include "i18n/app_locale.h"
#include "widget/snack_bar.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

// The floating result message: placed over the window, closed exactly once whatever closes it.
class TestSnackBar final : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Finds the button by object name; null when the bar was made without an action key, which
    // withoutActionKeyHasNoAction relies on.
    static QPushButton *actionOf(SnackBar *bar)
    {
        return bar->findChild<QPushButton *>(QStringLiteral("snack_bar_action"));
    }
    static QToolButton *closeOf(SnackBar *bar)
    {
        return bar->findChild<QToolButton *>(QStringLiteral("snack_bar_close"));
    }

private slots:
    void init()
    {
        AppLocale::apply(QStringLiteral("en"));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Destroys the window together with any bar that is still its child.
        m_window.reset();
        AppLocale::apply(QStringLiteral("en"));
    }

    // 800 wide at the bottom centre of the host's window, both lines of the text, the
    // translated action; a narrow window keeps it inside.
    void placedAtTheBottomCentre()
    {
        // A child widget is passed on purpose: the bar must climb to the window and not settle
        // inside the host.
        auto *host = new QWidget(m_window.get());
        const QString text = QStringLiteral("2 successful\n1 failed");
        SnackBar *bar = SnackBar::showMessage(host, text, QStringLiteral("查看失败列表"));
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), m_window.get());
        QCOMPARE(bar->width(), SnackBar::kWidth);
        QCOMPARE(bar->geometry().center().x(), m_window->rect().center().x());
        QVERIFY(bar->geometry().bottom() < m_window->height());
        // With a height of 900, the two checks leave 861 to 899 for the bar's bottom edge.
        QVERIFY(bar->geometry().bottom() > m_window->height() - 40);
        QCOMPARE(bar->findChild<QLabel *>()->text(), text);
        QCOMPARE(actionOf(bar)->text(), QStringLiteral("Check"));
        QVERIFY(bar->isVisible());
        QCOMPARE(SnackBar::current(host), bar);

        m_window->resize(420, 860);
        // Polled because the bar follows the window's resize; it must leave the side margin free
        // on both sides.
        QTRY_VERIFY(bar->width() <= 420 - 2 * SnackBar::kSideMargin);
        QVERIFY(bar->geometry().left() >= 0);
    }

    // Kept until closed: no time runs, not even after the pointer passed over it.
    void keptUntilClosed()
    {
        SnackBar *bar =
            SnackBar::showMessage(m_window.get(), QStringLiteral("1 failed"), QStringLiteral("查看失败列表"));
        bar->keepUntilClosed();
        // -1 stands for no time limit.
        QCOMPARE(bar->timeout(), -1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        const QList<QTimer *> timers = bar->findChildren<QTimer *>();
        // none_of is also true for an empty list, so a bar without any timer passes as well.
        QVERIFY(std::none_of(timers.cbegin(), timers.cend(), [](const QTimer *t) { return t->isActive(); }));
        QCOMPARE(SnackBar::current(m_window.get()), bar);
    }

    void withoutActionKeyHasNoAction()
    {
        SnackBar *bar = SnackBar::showMessage(m_window.get(), QStringLiteral("3 successful"));
        QVERIFY(!bar->hasAction());
        QVERIFY(!actionOf(bar));
        QCOMPARE(bar->timeout(), SnackBar::kTimeoutMs);
    }

    // Whatever closes the bar, closed() comes once, after actionTriggered() for the action,
    // and the bar goes away.
    void closesExactlyOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("actions");
        QTest::newRow("action") << "action" << 1;
        QTest::newRow("close icon") << "close" << 0;
        QTest::newRow("replaced") << "replaced" << 0;
        QTest::newRow("dismiss twice") << "dismiss" << 0;
        QTest::newRow("window closed") << "window" << 0;
    }

    void closesExactlyOnce()
    {
        QFETCH(QString, how);
        QFETCH(int, actions);
        QPointer<SnackBar> bar =
            SnackBar::showMessage(m_window.get(), QStringLiteral("1 failed"), QStringLiteral("查看失败列表"));
        // Records both signals in one list, so their order and their number are checked together.
        QStringList order;
        connect(bar, &SnackBar::actionTriggered, this, [&order] { order << QStringLiteral("action"); });
        connect(bar, &SnackBar::closed, this, [&order] { order << QStringLiteral("closed"); });

        if (how == QLatin1String("action")) {
            QTest::mouseClick(actionOf(bar), Qt::LeftButton);
            // The bar still exists here because its deletion waits for the event loop; the second
            // press must add nothing to the list.
            QTest::mouseClick(actionOf(bar), Qt::LeftButton); // a second press before it is gone
        } else if (how == QLatin1String("close")) {
            QTest::mouseClick(closeOf(bar), Qt::LeftButton);
        } else if (how == QLatin1String("replaced")) {
            SnackBar *newer = SnackBar::showMessage(m_window.get(), QStringLiteral("newer"));
            QCOMPARE(SnackBar::current(m_window.get()), newer);
        } else if (how == QLatin1String("window")) {
            // The bar dies as a child of the window, and closed() still has to arrive on this
            // path.
            m_window.reset();
        } else {
            bar->dismiss();
            bar->dismiss();
        }

        QStringList expected;
        for (int i = 0; i < actions; ++i)
            expected << QStringLiteral("action");
        expected << QStringLiteral("closed");
        // Compared before the event loop runs again, so the signals must have come during the call
        // itself.
        QCOMPARE(order, expected);
        QTRY_VERIFY(bar.isNull());
        // Compared once more after the deletion, which must not emit a second closed().
        QCOMPARE(order, expected);
    }

    // Left alone it closes by itself (an action gives the operator longer).
    void timesOut()
    {
        SnackBar *plain = SnackBar::showMessage(m_window.get(), QStringLiteral("plain"));
        QSignalSpy plainClosed(plain, &SnackBar::closed);
        // Runs in real time; the 3000 ms are slack, and wait() returns as soon as the signal
        // comes.
        QVERIFY(plainClosed.wait(SnackBar::kTimeoutMs + 3000));
        QCOMPARE(plainClosed.count(), 1);

        SnackBar *withAction =
            SnackBar::showMessage(m_window.get(), QStringLiteral("1 failed"), QStringLiteral("查看失败列表"));
        // Only the length is compared, so the test need not sit through the longer time.
        QVERIFY(withAction->timeout() > SnackBar::kTimeoutMs);
    }

    // One bar per window: the newer replaces the older; another window keeps its own.
    void replacementIsPerWindow()
    {
        QWidget other;
        other.resize(900, 600);
        other.show();
        QPointer<SnackBar> first = SnackBar::showMessage(m_window.get(), QStringLiteral("first"));
        QPointer<SnackBar> elsewhere = SnackBar::showMessage(&other, QStringLiteral("elsewhere"));
        QPointer<SnackBar> second = SnackBar::showMessage(m_window.get(), QStringLiteral("second"));
        // Only the bar on the same window is replaced; the one on the other window was shown in
        // between and must survive.
        QTRY_VERIFY(first.isNull());
        QVERIFY(!second.isNull() && second->isVisible());
        QVERIFY(!elsewhere.isNull() && elsewhere->isVisible());
        QCOMPARE(SnackBar::current(&other), elsewhere.data());
        // Without a host there is no window to place the bar on, and the result is null.
        QVERIFY(!SnackBar::showMessage(nullptr, QStringLiteral("no window")));
    }
};

QTEST_MAIN(TestSnackBar)
#include "test_snack_bar.moc"
