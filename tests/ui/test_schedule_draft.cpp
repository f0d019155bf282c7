/*
 * Checks the rules behind a new schedule: which count texts are accepted, how time and days become
 * a cron code, and when a draft yields a schedule. The first two are table-driven tests of static
 * functions. The last test walks one draft from its defaults through rejected and accepted input
 * to a built schedule, so its steps depend on the state left by the steps before them.
 */
#include "mvvm/pc_setting/schedule/schedule_draft.h"

#include <QRegularExpression>
#include <QTest>

// The new-schedule sheet's state without widgets: the count checks, the cron code and the
// schedule it builds.
class TestScheduleDraft : public QObject {
    Q_OBJECT

private slots:
    // The checks run in a fixed order: empty text, then text that is not a finite number, then a
    // value below 1. A lone blank is not empty and so falls to the number check. The lowest valid
    // count is 1.
    void validatesCountInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: valid
        QTest::addColumn<qint64>("count");
        QTest::newRow("empty") << QString() << QStringLiteral("该字段为必填项") << qint64(0);
        QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("请输入数字") << qint64(0);
        QTest::newRow("blank") << QStringLiteral(" ") << QStringLiteral("请输入数字") << qint64(0);
        // "inf" parses as a floating-point number in Qt, so it has to be refused separately.
        QTest::newRow("infinite") << QStringLiteral("inf") << QStringLiteral("请输入数字") << qint64(0);
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("请大于1") << qint64(0);
        QTest::newRow("below one") << QStringLiteral("0.9") << QStringLiteral("请大于1") << qint64(0);
        QTest::newRow("half") << QStringLiteral("0.5") << QStringLiteral("请大于1") << qint64(0);
        QTest::newRow("negative") << QStringLiteral("-2") << QStringLiteral("请大于1") << qint64(0);
        QTest::newRow("one") << QStringLiteral("1") << QString() << qint64(1);
        // Fractions are cut off, not rounded, and the lower limit is tested before the cut: 0.9 is
        // refused, 1.5 becomes 1.
        QTest::newRow("one and a half") << QStringLiteral("1.5") << QString() << qint64(1);
        QTest::newRow("padded") << QStringLiteral(" 12 ") << QString() << qint64(12);
        QTest::newRow("exponent") << QStringLiteral("1e3") << QString() << qint64(1000);
        // 1e30 does not fit a qint64, and converting it directly would be undefined, so larger
        // values end at kMaxCount.
        QTest::newRow("huge") << QStringLiteral("1e30") << QString() << ScheduleDraft::kMaxCount;
    }
    void validatesCountInOrder()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(qint64, count);
        // No error comes back as an empty optional, which value_or turns into the empty text the
        // table uses for valid input.
        QCOMPARE(ScheduleDraft::validateCount(text).value_or(QString()), error);
        // The two functions must agree: a count is parsed exactly when no error is reported. The
        // dereference below relies on it.
        QCOMPARE(ScheduleDraft::parseCount(text).has_value(), error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(*ScheduleDraft::parseCount(text), count);
    }

    // The code puts the minute before the hour, without leading zeros: 8:05 on days 1 and 7 is "5
    // 8 * * 1,7". Days run from 1 for Monday to 7 for Sunday, and the full week is written as *
    // instead of a list.
    void buildsCronCode_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("code");
        const QStringList all{"1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("Monday and Sunday") << 8 << 5 << QStringList{"1", "7"} << QStringLiteral("5 8 * * 1,7");
        QTest::newRow("working days") << 22 << 0 << QStringList{"1", "2", "3", "4", "5"}
                                      << QStringLiteral("0 22 * * 1,2,3,4,5");
        QTest::newRow("every day at midnight") << 0 << 0 << all << QStringLiteral("0 0 * * *");
        QTest::newRow("last minute") << 23 << 59 << QStringList{"3"} << QStringLiteral("59 23 * * 3");
    }
    void buildsCronCode()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QStringList, days);
        QFETCH(QString, code);
        QCOMPARE(ScheduleDraft::buildScheduleCode(hour, minute, days), code);
    }

    void startsFreshAndBuildsTheSchedule()
    {
        ScheduleDraft draft;
        QCOMPARE(draft.scheduleTime(), QStringLiteral("00:00"));
        QCOMPARE(draft.scheduleHour(), 0);
        QCOMPARE(draft.scheduleMinute(), 0);
        QCOMPARE(draft.scheduleAction(), QStringLiteral("1"));
        // No day is chosen until one is clicked: the days clicked are the days saved.
        QVERIFY(draft.selectedDays().isEmpty());
        QCOMPARE(draft.weekDayList().first().label, QStringLiteral("周一"));
        QVERIFY(!draft.build(QStringLiteral("p1"))); // no count yet

        // An hour of 24 or a minute of 60 is refused as a whole: setTime() returns false and the
        // former time stays, so 8:60 does not leave the hour at 8.
        QVERIFY(!draft.setTime(24, 0));
        QVERIFY(!draft.setTime(8, 60));
        QCOMPARE(draft.scheduleTime(), QStringLiteral("00:00"));
        QVERIFY(draft.setTime(8, 5));
        QCOMPARE(draft.scheduleTime(), QStringLiteral("08:05"));
        draft.setCountText(QStringLiteral("3.7"));
        QVERIFY(!draft.build(QStringLiteral("p1"))); // no day yet
        for (const char *key : {"1", "7"})
            draft.setDaySelected(QString::fromLatin1(key), true);
        draft.setAction(QStringLiteral("2"));
        draft.setCountText(QStringLiteral("3.7"));

        const std::optional<ScheduleModel> schedule = draft.build(QStringLiteral("p1"));
        QVERIFY(schedule);
        // The id is 32 lowercase hex digits without dashes. A missing id becomes an empty string
        // here and fails the pattern.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(schedule->id.value_or(QString())).hasMatch());
        QCOMPARE(schedule->placeId, QStringLiteral("p1"));
        QCOMPARE(schedule->action, QStringLiteral("2"));
        QCOMPARE(schedule->time, QStringLiteral("08:05"));
        QCOMPARE(schedule->repeat, (QStringList{"1", "7"}));
        // The text 3.7 is still what the draft holds; the cut to 3 happens when the schedule is
        // built.
        QCOMPARE(schedule->count, qint64(3));
        QCOMPARE(schedule->enable, true);
        QCOMPARE(schedule->scheduleCode, QStringLiteral("5 8 * * 1,7"));
        // Building again from an unchanged draft gives a new id, so two schedules saved from the
        // same input stay distinct.
        QVERIFY(draft.build(QStringLiteral("p1"))->id != schedule->id);

        // Removing the last day takes the draft back to a state that cannot be built, though time,
        // action and count are still set.
        draft.setDaySelected(QStringLiteral("1"), false);
        draft.setDaySelected(QStringLiteral("7"), false);
        QVERIFY(!draft.build(QStringLiteral("p1"))); // no day left
    }
};

// No widgets are involved, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestScheduleDraft)
#include "test_schedule_draft.moc"
