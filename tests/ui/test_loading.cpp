/*
 * Drives the static Loading calls against an overlay configured on a real window and observes its
 * content, lock, text and signals. The lock is expected as soon as show() returns, while contents
 * and dismissals arrive through the event loop, so the tests poll or wait for them. Each test has
 * its own window, and the overlay is expected to go away with it. The last test puts a recorder in
 * place of the overlay and checks that the overlay takes over again afterwards.
 */
#include "feedback/loading.h"
#include "feedback/loading_overlay.h"
#include "feedback/loading_overlay_view.h"
#include "feedback/recording_loading.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using Content = LoadingOverlay::Content;

// The loading overlay: what shows when, the input lock of show() until dismiss(), and the
// display time of toasts. Time bounds are one-sided where it matters (never early) and
// generous where a slow machine could stretch them.
class TestLoading final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showLocksAtOnceAndShowsLoadingText();
    void showWithTextAndDelay();
    void lockedWindowTakesNoInput();
    void errorShowsOnTheNextTurnAndLeavesInputAlone();
    void toastDisappearsAfterDisplayTime();
    void defaultDismissRemovesSuccessAfterTwoSeconds();
    void dismissDropsContentsAskedBeforeIt();
    void olderDismissLeavesNewerShowAlone();
    void overlayCoversTheWindowAndMasksIt();
    void recorderReplacesTheOverlay();

private:
    QWidget *m_window = nullptr;
    QPushButton *m_button = nullptr;
    QLineEdit *m_edit = nullptr;
    // Not deleted by the tests: cleanup() deletes the window and then expects Loading to have no
    // overlay left.
    LoadingOverlay *m_overlay = nullptr;
};

void TestLoading::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_button = new QPushButton(QStringLiteral("press"), m_window);
    m_edit = new QLineEdit(m_window);
    layout->addWidget(m_button);
    layout->addWidget(m_edit);
    m_window->resize(400, 300);
    m_window->show();
    // A failure here keeps the test function from running, so the tests can count on an exposed
    // window and a configured overlay.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_overlay = Loading::configure(m_window);
    QVERIFY(m_overlay);
}

// Deleting the window also deletes the button, the edit and the layout. The final check makes sure
// the next init() configures Loading from an empty state.
void TestLoading::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_overlay = nullptr;
    QVERIFY(!Loading::overlay());
}

void TestLoading::showLocksAtOnceAndShowsLoadingText()
{
    Loading::show();
    QVERIFY(m_overlay->isLocked());
    QCOMPARE(m_overlay->content(), Content::None); // the indicator follows on the next turn
    QTRY_COMPARE(m_overlay->content(), Content::Indicator);
    QCOMPARE(m_overlay->text(), QStringLiteral("Loading..."));

    bool done = false;
    // Once the callback has run, lock and content must already be cleared; the two checks after it
    // do not wait again.
    Loading::dismiss(0, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(!m_overlay->isLocked());
    QCOMPARE(m_overlay->content(), Content::None);
}

void TestLoading::showWithTextAndDelay()
{
    QElapsedTimer clock;
    clock.start();
    // Attached before show(), so a content change during the delay would be counted as well; only
    // the switch to the indicator may appear.
    QSignalSpy shown(m_overlay, &LoadingOverlay::contentChanged);
    Loading::show(300, QStringLiteral("指令正在执行中..."));
    QVERIFY(m_overlay->isLocked());
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->content(), Content::Indicator, 10000);
    // The clock started before show(), so it covers the whole 300 ms delay; 5 ms are allowed for
    // timer rounding.
    QVERIFY2(clock.elapsed() >= 295, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_overlay->text(), QStringLiteral("指令正在执行中..."));
    QCOMPARE(shown.count(), 1);
    Loading::dismiss(0);
    QTRY_VERIFY(!m_overlay->isLocked());
}

void TestLoading::lockedWindowTakesNoInput()
{
    QSignalSpy clicks(m_button, &QPushButton::clicked);
    Loading::show();
    QTRY_COMPARE(m_overlay->content(), Content::Indicator);
    // QTest sends events to the named widget itself, not to whatever lies on top of it. An overlay
    // that merely covered the button would let this click through, so the zero counts below need a
    // real input lock.
    QTest::mouseClick(m_button, Qt::LeftButton);
    m_edit->setFocus();
    QTest::keyClicks(m_edit, QStringLiteral("abc"));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(m_edit->text(), QString());

    Loading::dismiss(0);
    QTRY_VERIFY(!m_overlay->isLocked());
    // The same input now gets through, which shows that the lock caused the zero counts and not an
    // unsuitable click or missing focus.
    QTest::mouseClick(m_button, Qt::LeftButton);
    QTest::keyClicks(m_edit, QStringLiteral("abc"));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(m_edit->text(), QStringLiteral("abc"));
}

void TestLoading::errorShowsOnTheNextTurnAndLeavesInputAlone()
{
    Loading::error(QStringLiteral("Please try again"));
    QCOMPARE(m_overlay->content(), Content::None);
    QTRY_COMPARE(m_overlay->content(), Content::Error);
    QCOMPARE(m_overlay->text(), QStringLiteral("Please try again"));
    QVERIFY(!m_overlay->isLocked());
    // Clicked right after the toast appears: unlike show(), error() must leave the button usable.
    QSignalSpy clicks(m_button, &QPushButton::clicked);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TestLoading::toastDisappearsAfterDisplayTime()
{
    QCOMPARE(m_overlay->displayTime(), 2000);
    m_overlay->setDisplayTime(400);
    QElapsedTimer shownFor;
    // The timer starts inside the signal. Starting it after the polling check below could be late,
    // and the measured time could then fall under 395 ms although the toast stayed for its full
    // 400 ms.
    connect(m_overlay, &LoadingOverlay::contentChanged, this, [&shownFor](Content c) {
        if (c == Content::Success)
            shownFor.start();
    });
    Loading::success();
    QTRY_COMPARE(m_overlay->content(), Content::Success);
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->content(), Content::None, 10000);
    QVERIFY2(shownFor.elapsed() >= 395, qPrintable(QString::number(shownFor.elapsed())));
}

void TestLoading::defaultDismissRemovesSuccessAfterTwoSeconds()
{
    // The toast would stay 5 s; the default dismiss (2 s) comes first.
    m_overlay->setDisplayTime(5000);
    QElapsedTimer clock;
    clock.start();
    Loading::show();
    Loading::success();
    bool done = false;
    qint64 doneAt = 0;
    // The callback notes the time itself, so the polling interval of the wait below does not add
    // to it.
    Loading::dismiss(Loading::kDefaultDismissDelay, [&] {
        done = true;
        doneAt = clock.elapsed();
    });
    QTRY_COMPARE(m_overlay->content(), Content::Success);
    // The success toast replaces the indicator but not the lock, which show() set and only the
    // dismiss releases.
    QVERIFY(m_overlay->isLocked());
    QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
    QVERIFY2(doneAt >= 1995, qPrintable(QString::number(doneAt)));
    // Staying under 4900 ms proves that the dismiss removed the toast, since its own display time
    // would have ended at 5000 ms.
    QVERIFY2(doneAt < 4900, qPrintable(QString::number(doneAt)));
    QCOMPARE(m_overlay->content(), Content::None);
    QVERIFY(!m_overlay->isLocked());
}

void TestLoading::dismissDropsContentsAskedBeforeIt()
{
    QSignalSpy changes(m_overlay, &LoadingOverlay::contentChanged);
    // Both contents are still waiting for their 300 ms when the dismiss, asked last with no delay,
    // takes effect; it must cancel them, not just clear what is visible.
    Loading::show(300);
    Loading::success(300);
    Loading::dismiss(0);
    QTRY_VERIFY(!m_overlay->isLocked());
    // Well past the 300 ms at which both would have appeared.
    QTest::qWait(900);
    QCOMPARE(m_overlay->content(), Content::None);
    // The signal count also catches a content that appeared briefly and was gone again before the
    // check above.
    QCOMPARE(changes.count(), 0);
}

void TestLoading::olderDismissLeavesNewerShowAlone()
{
    Loading::show();
    Loading::dismiss(200); // belongs to the first operation
    Loading::show(0, QStringLiteral("second"));
    // 700 ms is well past the 200 ms of the first dismiss, so by now it has had its chance to
    // wrongly release the second show().
    QTest::qWait(700);
    QVERIFY(m_overlay->isLocked());
    QCOMPARE(m_overlay->content(), Content::Indicator);
    QCOMPARE(m_overlay->text(), QStringLiteral("second"));
    Loading::dismiss(0);
    QTRY_VERIFY(!m_overlay->isLocked());
}

void TestLoading::overlayCoversTheWindowAndMasksIt()
{
    LoadingOverlayView *view = m_overlay->view();
    QCOMPARE(view->geometry(), m_window->rect());
    m_window->resize(500, 420);
    QTRY_COMPARE(view->geometry(), m_window->rect());

    // Taken before the mask appears, as the reference for the same pixel later.
    const QColor before = m_window->grab().toImage().pixelColor(3, 3);
    Loading::show();
    QTRY_COMPARE(m_overlay->content(), Content::Indicator);
    // Black at 60 % leaves 40 % of the lightness: a corner of 240 drops to about 96, below the
    // limit of 120. The margin under one half absorbs rounding and style differences.
    const QImage shot = m_window->grab().toImage();
    // The corner is masked with black at 60 %; the centre holds the black box.
    QVERIFY(shot.pixelColor(3, 3).lightness() < before.lightness() * 0.5);
    // The centre of the 500 by 420 window set above; changing that size means moving this point
    // too.
    QVERIFY(shot.pixelColor(250, 210).lightness() < 60);
    Loading::dismiss(0);
    QTRY_VERIFY(!view->isVisible());
}

void TestLoading::recorderReplacesTheOverlay()
{
    {
        // Takes the calls only while it lives; the inner block ends its life before the backend is
        // checked.
        RecordingLoading recorder;
        Loading::show(0, QStringLiteral("x"));
        Loading::error(QStringLiteral("e"));
        bool done = false;
        Loading::dismiss(500, [&done] { done = true; });
        // No event loop runs in between, so the recorder must call back at once instead of waiting
        // the 500 ms it records.
        QVERIFY(done);
        QCOMPARE(recorder.count(RecordingLoading::Call::Show), 1);
        // Entries keep the call order: 0 is the show, 1 the error, 2 the dismiss.
        QCOMPARE(recorder.entries().at(1).text, QStringLiteral("e"));
        QCOMPARE(recorder.entries().at(2).milliseconds, 500);
        QCOMPARE(recorder.unbalancedShows(), 0);
        // The show() above went to the recorder, so the real overlay must not have been locked by
        // it.
        QVERIFY(!m_overlay->isLocked());
    }
    QCOMPARE(Loading::backend(), static_cast<LoadingBackend *>(m_overlay));
}

QTEST_MAIN(TestLoading)
#include "test_loading.moc"
