/*
 * Tests cron matching, the search for the next firing and the running of jobs, mostly without
 * waiting, by giving CronScheduler a CronClock that the test controls. Firing tests share that
 * clock with the scheduler, move it and call checkNow() by hand. A job receives a Finished
 * callback that ends its run, so keeping the callback back holds the scheduler in its busy state.
 * Expected times are given in UTC or as wall time with an offset, because a bare local time is
 * ambiguous in the repeated autumn hour. Only the last test lets the scheduler's own timer do the
 * firing.
 */
#include "utils/cron_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <stdexcept>

namespace {

// A fixed zone with daylight saving, set before anything reads the local time:
// CET (UTC+1) in winter, CEST (UTC+2) from the last Sunday of March 02:00 to the last
// Sunday of October 03:00.
const bool kZoneSet = [] {
    // Runs during static initialisation, before main. The C library keeps zone data it has already
    // read, so tzset() is needed to make it take up the new TZ value.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

// Tries the formats from short to long. fromString must match the whole text, so "08:29:59.700"
// fails the first two and is read by the third. Text that fits none gives an invalid time, not an
// error.
QDateTime local(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz"}) {
        const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return {};
}

QDateTime utc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    // Relabels the parsed clock reading as UTC without shifting it: "07:30" stays 07:30. A
    // conversion with toUTC() would move it by the Berlin offset.
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// Wall time with its offset, so the two passes of a repeated hour can be told apart.
QString stamp(const QDateTime &t)
{
    const QDateTime l = t.toLocalTime();
    // Integer division by 3600 gives whole hours, enough for the two offsets of this zone, +1 and
    // +2.
    return l.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" +%1").arg(l.offsetFromUtc() / 3600);
}

// Stands still until a test assigns t. The test and the scheduler hold the same object through a
// shared_ptr, so an assignment is what the scheduler sees at its next check.
class FakeClock final : public CronClock {
public:
    explicit FakeClock(const QDateTime &start) : t(start) {}
    QDateTime now() const override { return t; }
    QDateTime t;
};

// Real time from a chosen starting point, to let the production timer run.
class RunningClock final : public CronClock {
public:
    explicit RunningClock(const QDateTime &start) : m_start(start) { m_elapsed.start(); }
    // Adds the real milliseconds since construction to the chosen start, so time passes at normal
    // speed from a date the test picked.
    QDateTime now() const override { return m_start.addMSecs(m_elapsed.elapsed()); }

private:
    QDateTime m_start;
    QElapsedTimer m_elapsed;
};

} // namespace

// The daylight saving cases turn on two instants, both at 01:00 UTC: 2024-03-31, when 02:00 jumps
// to 03:00, and 2024-10-27, when 03:00 falls back to 02:00.
class TestCronScheduler : public QObject {
    Q_OBJECT

    // Moves the clock from its start to `end` in 20-second steps, checking at every step.
    static QStringList walk(const QString &expression, const QDateTime &start, const QDateTime &end)
    {
        auto clock = std::make_shared<FakeClock>(start);
        QStringList fired;
        CronScheduler s(
            expression,
            [&](CronScheduler::Finished done) {
                // Records the time of the check that fired, cut to the minute, and ends the run at
                // once so that the next due minute is not held back as pending.
                fired << stamp(clock->t);
                done();
            },
            nullptr, clock);
        while (clock->t < end) {
            // Steps before checking, so the start itself is not checked, while an end that lies on
            // a 20-second step is. Three checks fall in each minute, so a minute that fired more
            // than once would show up as a duplicate. addSecs counts elapsed time, so the walk
            // goes through the repeated autumn hour twice and jumps over the missing spring hour.
            clock->t = clock->t.addSecs(20);
            s.checkNow();
        }
        return fired;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(kZoneSet);
        // The zone really is in force: winter and summer offsets differ.
        QCOMPARE(local("2024-01-15 12:00").offsetFromUtc(), 3600);
        QCOMPARE(local("2024-07-15 12:00").offsetFromUtc(), 7200);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("expected");

        // 2024-01-01 is a Monday.
        QTest::newRow("list: Monday") << "30 8 * * 1,3,5"
                                      << "2024-01-01 08:30" << true;
        QTest::newRow("list: Friday") << "30 8 * * 1,3,5"
                                      << "2024-01-05 08:30" << true;
        QTest::newRow("list: Tuesday") << "30 8 * * 1,3,5"
                                       << "2024-01-02 08:30" << false;
        QTest::newRow("list: next minute") << "30 8 * * 1,3,5"
                                           << "2024-01-01 08:31" << false;
        QTest::newRow("seconds ignored") << "30 8 * * *"
                                         << "2024-01-01 08:30:59" << true;
        QTest::newRow("midnight") << "0 0 * * *"
                                  << "2024-01-02 00:00" << true;
        QTest::newRow("midnight + 1") << "0 0 * * *"
                                      << "2024-01-02 00:01" << false;
        QTest::newRow("step") << "*/5 * * * *"
                              << "2024-01-02 10:35" << true;
        QTest::newRow("step miss") << "*/5 * * * *"
                                   << "2024-01-02 10:36" << false;
        // 1-5/2 stands for minutes 1, 3 and 5. The two rows after this one cover 4, which the step
        // leaves out, and 7, which fits the step but lies beyond the range.
        QTest::newRow("range step hit") << "1-5/2 * * * *"
                                        << "2024-01-02 10:05" << true;
        QTest::newRow("range step miss") << "1-5/2 * * * *"
                                         << "2024-01-02 10:04" << false;
        QTest::newRow("range step past end") << "1-5/2 * * * *"
                                             << "2024-01-02 10:07" << false;
        // A single start with a step runs on to the end of the field: 5/20 gives 5, 25 and 45.
        // Minute 15 in the next row misses.
        QTest::newRow("start step") << "5/20 * * * *"
                                    << "2024-01-02 10:45" << true;
        QTest::newRow("start step miss") << "5/20 * * * *"
                                         << "2024-01-02 10:15" << false;
        QTest::newRow("7 is Sunday") << "0 12 * * 7"
                                     << "2024-01-07 12:00" << true;
        QTest::newRow("0 is Sunday") << "0 12 * * 0"
                                     << "2024-01-07 12:00" << true;
        QTest::newRow("0 is not Monday") << "0 12 * * 0"
                                         << "2024-01-08 12:00" << false;
        // The range has to reach Sunday written as 7 even though Sunday can also be written 0; the
        // date tested is the Saturday in between.
        QTest::newRow("Friday to Sunday") << "0 12 * * 5-7"
                                          << "2024-01-06 12:00" << true;
        QTest::newRow("hour list") << "0 8,20 * * *"
                                   << "2024-01-06 20:00" << true;
        QTest::newRow("hour list miss") << "0 8,20 * * *"
                                        << "2024-01-06 12:00" << false;
        QTest::newRow("day of month") << "0 9 1 * *"
                                      << "2024-02-01 09:00" << true;
        QTest::newRow("day of month miss") << "0 9 1 * *"
                                           << "2024-02-02 09:00" << false;
        QTest::newRow("month list") << "0 0 1 1,7 *"
                                    << "2024-07-01 00:00" << true;
        QTest::newRow("month list miss") << "0 0 1 1,7 *"
                                         << "2024-08-01 00:00" << false;
        // Both day fields restricted: either one is enough.
        QTest::newRow("either: week day") << "0 9 13 * 5"
                                          << "2024-01-05 09:00" << true;
        // The 13th is a Saturday here, so only the day of month matches; the row before matched
        // only on Friday. The 14th, a Sunday, matches neither.
        QTest::newRow("either: day of month") << "0 9 13 * 5"
                                              << "2024-01-13 09:00" << true;
        QTest::newRow("either: neither") << "0 9 13 * 5"
                                         << "2024-01-14 09:00" << false;
        // A starred day field leaves the other in charge: both must match.
        QTest::newRow("both: odd Friday") << "0 9 */2 * 5"
                                          << "2024-01-05 09:00" << true;
        QTest::newRow("both: even Friday") << "0 9 */2 * 5"
                                           << "2024-01-12 09:00" << false;
        QTest::newRow("both: odd Wednesday") << "0 9 */2 * 5"
                                             << "2024-01-03 09:00" << false;
        // Leading, trailing and repeated blanks and a tab between fields do not change the field
        // count.
        QTest::newRow("extra blanks") << "  30  8 *\t* 1 "
                                      << "2024-01-01 08:30" << true;
    }
    void matching()
    {
        QFETCH(QString, expression);
        QFETCH(QString, time);
        QFETCH(bool, expected);
        QCOMPARE(CronScheduler::matches(expression, local(time)), expected);
        // The same instant given in UTC is judged on local wall time too.
        QCOMPARE(CronScheduler::matches(expression, local(time).toUTC()), expected);
    }

    void invalidExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("empty") << "";
        QTest::newRow("four fields") << "* * * *";
        // There is no seconds field, so the six-field form is refused instead of being read with
        // its fields shifted.
        QTest::newRow("six fields") << "0 * * * * *";
        QTest::newRow("minute 60") << "60 * * * *";
        QTest::newRow("hour 24") << "* 24 * * *";
        QTest::newRow("day 0") << "* * 0 * *";
        QTest::newRow("day 32") << "* * 32 * *";
        QTest::newRow("month 0") << "* * * 0 *";
        QTest::newRow("month 13") << "* * * 13 *";
        QTest::newRow("week day 8") << "* * * * 8";
        // A range that runs backwards is an error; it does not wrap around the end of the hour.
        QTest::newRow("backwards range") << "5-1 * * * *";
        QTest::newRow("step 0") << "*/0 * * * *";
        QTest::newRow("empty step") << "*/ * * * *";
        QTest::newRow("empty list item") << "1,,2 * * * *";
        QTest::newRow("trailing comma") << "1,2, * * * *";
        QTest::newRow("open range") << "1- * * * *";
        QTest::newRow("negative") << "-1 * * * *";
        QTest::newRow("letters") << "a * * * *";
        // Only numbers are accepted, so month names fail like any other letters.
        QTest::newRow("month name") << "* * * JAN *";
        QTest::newRow("question mark") << "? * * * *";
    }
    void invalidExpressions()
    {
        QFETCH(QString, expression);
        QVERIFY(!CronExpression::parse(expression));
        auto clock = std::make_shared<FakeClock>(local("2024-01-01 00:00:30"));
        int runs = 0;
        // Construction with a bad expression still yields an object that can be queried. It keeps
        // the text it was given and an error message, and it never fires.
        CronScheduler s(
            expression, [&](CronScheduler::Finished done) { ++runs, done(); }, nullptr, clock);
        QVERIFY(!s.isValid());
        QVERIFY(!s.errorString().isEmpty());
        QCOMPARE(s.expression(), expression);
        // Each step enters a new minute, so a scheduler that read the bad text as some looser
        // pattern would have chances to fire.
        for (int i = 0; i < 3; ++i) {
            clock->t = clock->t.addSecs(60);
            QVERIFY(!s.checkNow());
        }
        QCOMPARE(runs, 0);
        QVERIFY(!s.nextFireAfter(clock->t).isValid());
    }

    // Instants are in UTC, so a row states exactly which pass of a repeated hour it means. Berlin
    // is one hour ahead in winter and two in summer: 08:30 on a January day is written 07:30.
    void nextFire_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QDateTime>("expected"); // invalid: never

        // The starting instant is itself a match, Monday 08:30 local, and is not returned: the
        // search looks strictly later and finds Wednesday.
        QTest::newRow("next listed day") << "30 8 * * 1,3,5" << utc("2024-01-01 07:30") << utc("2024-01-03 07:30");
        // Starts at local midnight on 31 January. February has no 31st, so the answer is midnight
        // on 31 March, which is 23:00 UTC the day before.
        QTest::newRow("skips short months") << "0 0 31 * *" << utc("2024-01-30 23:00") << utc("2024-03-30 23:00");
        // The search has to look almost four years ahead to find the next 29 February.
        QTest::newRow("leap day") << "0 0 29 2 *" << utc("2024-03-01 00:00") << utc("2028-02-28 23:00");
        // 31 February does not exist, so the search must come to an end by itself and report an
        // invalid time.
        QTest::newRow("never") << "0 0 31 2 *" << utc("2024-01-01 00:00") << QDateTime();
        // 02:30 does not exist on 31 March, and the run is neither moved to 03:30 nor made up that
        // day. The next one is 1 April at 02:30 summer time, 00:30 UTC.
        QTest::newRow("skipped minute") << "30 2 * * *" << utc("2024-03-30 11:00") << utc("2024-04-01 00:30");
        QTest::newRow("repeated minute: first pass")
            << "30 2 * * *" << utc("2024-10-26 10:00") << utc("2024-10-27 00:30");
        // Starts at 02:40 on the first pass. The second 02:30, at 01:30 UTC that day, does not
        // count, so the answer lies a day later.
        QTest::newRow("repeated minute: not again")
            << "30 2 * * *" << utc("2024-10-27 00:40") << utc("2024-10-28 01:30");
        // From 02:45 summer time, the second 02:00 and 02:30 are both passed over, and 03:00
        // winter time, 02:00 UTC, comes next.
        QTest::newRow("repeated hour passed over")
            << "*/30 * * * *" << utc("2024-10-27 00:45") << utc("2024-10-27 02:00");
    }
    void nextFire()
    {
        QFETCH(QString, expression);
        QFETCH(QDateTime, after);
        QFETCH(QDateTime, expected);
        CronScheduler s(
            expression, [](CronScheduler::Finished done) { done(); }, nullptr, std::make_shared<FakeClock>(after));
        QVERIFY(s.isValid());
        const QDateTime next = s.nextFireAfter(after);
        // Validity is compared first, so a "never" row ends here and only real times are compared
        // as instants.
        QCOMPARE(next.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(next.toUTC(), expected);
    }

    void firesOverTime_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");

        // From Sunday 2024-01-07. The creation minute itself never fires.
        QTest::newRow("week: Mon Wed Fri")
            << "30 8 * * 1,3,5"
            << "2024-01-07 00:00"
            << "2024-01-14 00:00" << QStringList{"2024-01-08 08:30 +1", "2024-01-10 08:30 +1", "2024-01-12 08:30 +1"};
        // The walk begins exactly at a midnight, which is missing from the list because it is the
        // creation minute. The end is one minute past the last midnight so that this one is still
        // reached.
        QTest::newRow("week: every midnight")
            << "0 0 * * *"
            << "2024-01-07 00:00"
            << "2024-01-14 00:01"
            << QStringList{"2024-01-08 00:00 +1", "2024-01-09 00:00 +1", "2024-01-10 00:00 +1", "2024-01-11 00:00 +1",
                           "2024-01-12 00:00 +1", "2024-01-13 00:00 +1", "2024-01-14 00:00 +1"};
        QTest::newRow("week: weekend evenings")
            << "0 22 * * 6,7"
            << "2024-01-07 00:00"
            << "2024-01-14 23:59" << QStringList{"2024-01-07 22:00 +1", "2024-01-13 22:00 +1", "2024-01-14 22:00 +1"};
        QTest::newRow("month end, leap year")
            << "0 12 28-31 * *"
            << "2024-02-27 00:00"
            << "2024-03-02 00:00" << QStringList{"2024-02-28 12:00 +1", "2024-02-29 12:00 +1"};
        QTest::newRow("year end") << "59 23 31 12 *"
                                  << "2024-12-31 23:00"
                                  << "2025-01-01 01:00" << QStringList{"2024-12-31 23:59 +1"};
        // 31 March is absent because its 02:30 was skipped, and from 1 April the same wall time
        // carries offset +2.
        QTest::newRow("spring forward: 02:30 skipped")
            << "30 2 * * *"
            << "2024-03-29 00:00"
            << "2024-04-02 00:00" << QStringList{"2024-03-29 02:30 +1", "2024-03-30 02:30 +1", "2024-04-01 02:30 +2"};
        QTest::newRow("spring forward: half hours")
            << "*/30 * * * *"
            << "2024-03-31 01:00"
            << "2024-03-31 03:31" << QStringList{"2024-03-31 01:30 +1", "2024-03-31 03:00 +2", "2024-03-31 03:30 +2"};
        QTest::newRow("fall back: 02:30 once")
            << "30 2 * * *"
            << "2024-10-26 00:00"
            << "2024-10-28 00:00" << QStringList{"2024-10-26 02:30 +2", "2024-10-27 02:30 +2"};
        // After 02:30 +2 nothing fires for 90 real minutes, as the second pass through 02:00 to
        // 03:00 is silent, and then 03:00 +1 follows.
        QTest::newRow("fall back: half hours once each")
            << "*/30 * * * *"
            << "2024-10-27 01:00"
            << "2024-10-27 03:31"
            << QStringList{"2024-10-27 01:30 +2", "2024-10-27 02:00 +2", "2024-10-27 02:30 +2", "2024-10-27 03:00 +1",
                           "2024-10-27 03:30 +1"};
    }
    void firesOverTime()
    {
        QFETCH(QString, expression);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        QCOMPARE(walk(expression, local(from), local(to)), expected);
    }

    void onePendingRunWhileBusy()
    {
        auto clock = std::make_shared<FakeClock>(local("2024-01-01 10:00:30"));
        // Collects the callbacks without calling them, so each run stays open until the test ends
        // it by index.
        QList<CronScheduler::Finished> open;
        CronScheduler s(
            QStringLiteral("* * * * *"), [&](CronScheduler::Finished done) { open << done; }, nullptr, clock);

        clock->t = local("2024-01-01 10:01:05");
        QVERIFY(s.checkNow());
        QCOMPARE(open.size(), 1);
        QVERIFY(s.isRunning());
        QVERIFY(!s.checkNow()); // same minute again: nothing

        clock->t = local("2024-01-01 10:02:05");
        // The return value says that a due minute was handled, not that a job started: it is true
        // here although the run only becomes pending, and true again below for the dropped minute.
        QVERIFY(s.checkNow());
        QVERIFY(s.hasPending());
        clock->t = local("2024-01-01 10:03:05");
        QVERIFY(s.checkNow()); // dropped: one pending run at most
        QCOMPARE(open.size(), 1);

        open.at(0)();
        // Ending a run does not start the pending one inside the same call. The start is left to
        // the event loop, so processEvents() has to run before the second callback exists.
        QVERIFY(!s.isRunning());
        QCoreApplication::processEvents();
        QCOMPARE(open.size(), 2); // the pending run, exactly once
        QVERIFY(s.isRunning());
        QVERIFY(!s.hasPending());

        open.at(0)(); // a stale callback does not end the current run
        QVERIFY(s.isRunning());
        open.at(1)();
        QVERIFY(!s.isRunning());
        // Gives the event loop a chance to start anything still queued; the count staying at 2
        // shows that the dropped minute is not made up later.
        QCoreApplication::processEvents();
        QCOMPARE(open.size(), 2);
    }

    void runEndsWhenJobThrowsOrDropsCallback()
    {
        auto clock = std::make_shared<FakeClock>(local("2024-01-01 10:00:30"));
        int runs = 0;
        CronScheduler s(
            QStringLiteral("* * * * *"),
            [&](CronScheduler::Finished) {
                // The exception must not escape checkNow(), or the loop below would never get to
                // its checks. A throwing job counts as finished.
                if (++runs == 1)
                    throw std::runtime_error("database is locked");
                // second run: the callback is dropped uncalled
            },
            nullptr, clock);
        // The three passes cover a throw, a callback destroyed without being called, and a repeat
        // of the latter. Each must leave the scheduler idle, otherwise the next minute would only
        // be queued and the run count would fall short of 3.
        for (int minute = 1; minute <= 3; ++minute) {
            clock->t = clock->t.addSecs(60);
            QVERIFY(s.checkNow());
            QVERIFY(!s.isRunning());
            QVERIFY(!s.hasPending());
        }
        QCOMPARE(runs, 3);
    }

    void closeStopsForGood()
    {
        auto clock = std::make_shared<FakeClock>(local("2024-01-01 10:00:30"));
        QList<CronScheduler::Finished> open;
        CronScheduler s(
            QStringLiteral("* * * * *"), [&](CronScheduler::Finished done) { open << done; }, nullptr, clock);
        clock->t = clock->t.addSecs(60);
        QVERIFY(s.checkNow());
        clock->t = clock->t.addSecs(60);
        QVERIFY(s.checkNow());
        QVERIFY(s.hasPending());

        // At this point one run is open and one is pending. Closing discards the pending one at
        // once but leaves the open one to end through its own callback.
        s.close();
        QVERIFY(s.isClosed());
        QVERIFY(!s.hasPending());
        open.at(0)(); // the running job may still finish
        // Had the pending run survived close(), finishing the open one would start it here.
        QCoreApplication::processEvents();
        QVERIFY(!s.isRunning());
        // Every step enters a minute that "* * * * *" matches, so the refusals come from the
        // closed state and not from the pattern.
        for (int i = 0; i < 5; ++i) {
            clock->t = clock->t.addSecs(60);
            QVERIFY(!s.checkNow());
        }
        QCoreApplication::processEvents();
        QCOMPARE(open.size(), 1);
        QVERIFY(!s.nextFireAfter(clock->t).isValid());
    }

    void clockSetBackADayFiresAgain()
    {
        auto clock = std::make_shared<FakeClock>(local("2024-01-02 08:29:50"));
        int runs = 0;
        CronScheduler s(
            QStringLiteral("30 8 * * *"), [&](CronScheduler::Finished done) { ++runs, done(); }, nullptr, clock);
        clock->t = local("2024-01-02 08:30:10");
        QVERIFY(s.checkNow());
        // The earlier minute must fire although a later one has already run. A rule that accepted
        // only minutes after the last firing would stay silent until the clock caught up, a full
        // day here.
        clock->t = local("2024-01-01 08:30:10");
        QVERIFY(s.checkNow());
        QCOMPARE(runs, 2);
    }

    void timerFiresAtMinuteBoundary()
    {
        // Starts 300 ms before the due minute, and checkNow() is not called in this test, so only
        // the scheduler's own timer can produce the run.
        auto clock = std::make_shared<RunningClock>(local("2024-01-01 08:29:59.700"));
        int runs = 0;
        CronScheduler s(
            QStringLiteral("30 8 * * *"), [&](CronScheduler::Finished done) { ++runs, done(); }, nullptr, clock);
        // Keeps the event loop turning, which the timer needs, and goes on as soon as the count is
        // 1; the ten seconds are only an upper limit for slow machines.
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 10000);
    }
};

// This main creates a QCoreApplication without a GUI, which the timer and the queued starts need
// for their events.
QTEST_GUILESS_MAIN(TestCronScheduler)
#include "test_cron_scheduler.moc"
