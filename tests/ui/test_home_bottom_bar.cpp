/*
 * Checks the wording of the last scan line and the behaviour of the farm name in the bottom bar.
 * The wording needs no widget: a LastScanSummary is filled by hand or from a ScanRecord and turned
 * into text for a given "now", so no result depends on the real clock. The farm name is tried on a
 * real bar with mouse, keyboard and a change of language.
 */
#include "i18n/app_locale.h"
#include "mvvm/pc_home/last_scan_summary.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "widget/text_widget.h"

#include <QSignalSpy>
#include <QTest>

// The bottom bar's place as a link to the farm settings, and the words of the last scan line.
class TestHomeBottomBar final : public QObject {
    Q_OBJECT

    static LastScanSummary scan(qint64 durationMs, bool stopped = false)
    {
        // A finished scan has asked all 300 addresses; a stopped one got to 120 of them. The three
        // counts differ in that case, so a mix-up in the text would show.
        LastScanSummary summary;
        summary.endedAt = QDateTime(QDate(2026, 12, 16), QTime(21, 43, 10));
        summary.total = 300;
        summary.asked = stopped ? 120 : 300;
        summary.answered = stopped ? 40 : 295;
        summary.durationMs = durationMs;
        summary.stopped = stopped;
        return summary;
    }

private slots:
    void cleanup() { AppLocale::apply(QStringLiteral("en")); }

    void lineText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // The scan ended on the 16th. Seen at 23:00 that day the line gives only the time, seen
        // the next morning it needs the date as well.
        const QDateTime sameDay(QDate(2026, 12, 16), QTime(23, 0));
        const QDateTime nextDay(QDate(2026, 12, 17), QTime(8, 0));
        // 8149 ms are 8.149 s, shown with one decimal as 8.1.
        QTest::newRow("en seconds") << "en" << qint64(8149) << false << sameDay
                                    << "Last scan 21:43 · 295 of 300 answered · 8.1 s";
        QTest::newRow("zh seconds") << "zh" << qint64(8149) << false << sameDay
                                    << "上次扫描 21:43 · 300 个地址中 295 台应答 · 耗时 8.1 秒";
        // Just below the limit: 59.94 s has to read 59.9 s and neither 60.0 s nor a minute.
        QTest::newRow("en under a minute")
            << "en" << qint64(59940) << false << sameDay << "Last scan 21:43 · 295 of 300 answered · 59.9 s";
        // 65400 ms are 1 minute and 5.4 seconds; from a minute on the tenths are dropped and the
        // seconds have two digits.
        QTest::newRow("en minutes padded")
            << "en" << qint64(65400) << false << sameDay << "Last scan 21:43 · 295 of 300 answered · 1 min 05 s";
        // 3720000 ms are 62 minutes, so 1 hour and 02 minutes, with no seconds.
        QTest::newRow("zh hours") << "zh" << qint64(3720000) << false << sameDay
                                  << "上次扫描 21:43 · 300 个地址中 295 台应答 · 耗时 1 小时 02 分";
        QTest::newRow("en earlier day dated")
            << "en" << qint64(8149) << false << nextDay << "Last scan 2026-12-16 21:43 · 295 of 300 answered · 8.1 s";
        QTest::newRow("en stopped") << "en" << qint64(3040) << true << sameDay
                                    << "Scan stopped 21:43 · 120 of 300 asked · 40 answered · 3.0 s";
        QTest::newRow("zh stopped") << "zh" << qint64(3040) << true << sameDay
                                    << "扫描已停止 21:43 · 已询问 120/300 个地址 · 40 台应答 · 耗时 3.0 秒";
        // A clock set back during the scan gives a negative duration, which is shown as zero.
        QTest::newRow("en clock went back")
            << "en" << qint64(-500) << false << sameDay << "Last scan 21:43 · 295 of 300 answered · 0.0 s";
    }

    void lineText()
    {
        QFETCH(QString, language);
        QFETCH(qint64, durationMs);
        QFETCH(bool, stopped);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        AppLocale::apply(language);
        QCOMPARE(scan(durationMs, stopped).text(now), expected);
    }

    void recordedScanReadsAsCompleted()
    {
        ScanRecord record;
        record.placeId = QStringLiteral("farm");
        record.startedMs = QDateTime(QDate(2026, 12, 16), QTime(21, 42, 0)).toMSecsSinceEpoch();
        // 42000 ms after the start is 21:42:42, still in the same minute, so the line reads 21:42
        // and 42.0 s.
        record.finishedMs = record.startedMs + 42000;
        record.askedCount = 254;
        record.answeredCount = 61;
        // The line reads "61 of 254", so the asked count of the record serves as the total too,
        // and the scan counts as not stopped.
        const LastScanSummary summary = LastScanSummary::fromRecord(record);
        QCOMPARE(summary.text(QDateTime(QDate(2026, 12, 16), QTime(22, 0))),
                 QStringLiteral("Last scan 21:42 · 61 of 254 answered · 42.0 s"));
    }

    void placeIsALink_data()
    {
        QTest::addColumn<int>("key");
        // Qt has separate codes for the main Return key and the Enter key of the number pad, so
        // both are tried.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void placeIsALink()
    {
        QFETCH(int, key);
        HomeBottomBar bar;
        bar.setPlaceName(QStringLiteral("North"));
        bar.resize(1200, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        TextWidget *place = bar.placeText();
        QSignalSpy pressed(&bar, &HomeBottomBar::placePressed);
        QCOMPARE(place->cursor().shape(), Qt::PointingHandCursor);

        // A right click and an ordinary letter must do nothing. They come first, while the count
        // is still 0, so the later steps to 1 and 2 belong to one action each.
        QTest::mouseClick(place, Qt::RightButton);
        QTest::keyClick(place, Qt::Key_A);
        QCOMPARE(pressed.count(), 0);
        QTest::mouseClick(place, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);

        // The name has to accept the focus, or it could not be reached with the Tab key.
        place->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(place->hasFocus());
        QTest::keyClick(place, Qt::Key(key));
        QCOMPARE(pressed.count(), 2);
    }

    // A window without a farm ends the line on a word, in either language, not on a colon.
    void noFarmSaysNone()
    {
        AppLocale::apply(QStringLiteral("en"));
        HomeBottomBar bar;
        bar.setPlaceName(QString());
        QCOMPARE(bar.placeText()->text(), QStringLiteral("Current farm: none"));
        AppLocale::apply(QStringLiteral("zh"));
        // The name is not set again after the language change: the bar has to renew its text by
        // itself, which may take a turn of the event loop.
        QTRY_COMPARE(bar.placeText()->text(), QStringLiteral("当前场地: 无"));
        bar.setPlaceName(QStringLiteral("North"));
        QCOMPARE(bar.placeText()->text(), QStringLiteral("当前场地: North"));
    }
};

QTEST_MAIN(TestHomeBottomBar)
#include "test_home_bottom_bar.moc"
