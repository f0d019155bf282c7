/*
 * Checks that PlaceService turns away a schedule whose count is missing or below one, and accepts
 * a count of one. Each case is examined twice: in the running service, and in a second service
 * started on the same sandbox, which shows what was really written to the settings.
 */
#include "settings_sandbox.h"

#include "service/place_service.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

// All fields but the count are fixed, so the count alone decides between the cases.
ScheduleModel scheduleWithCount(std::optional<qint64> count)
{
    return ScheduleModel{QStringLiteral("s1"),
                         QStringLiteral("place-a"),
                         QStringLiteral("1"),
                         QStringLiteral("08:05"),
                         QStringList{QStringLiteral("1"), QStringLiteral("7")},
                         count,
                         true,
                         QStringLiteral("5 8 * * 1,7")};
}

} // namespace

// A schedule that could never act on a miner must not reach the store: once stored it
// would fire for ever without effect.
class TestScheduleGuard : public QObject {
    Q_OBJECT

private slots:
    void refusesScheduleWithoutCountOfAtLeastOne_data()
    {
        // A QVariant can tell a missing count from zero: QVariant() is invalid, while
        // QVariant(qint64(0)) is valid and holds 0.
        QTest::addColumn<QVariant>("count"); // none when invalid
        QTest::addColumn<bool>("stored");
        QTest::newRow("no count") << QVariant() << false;
        QTest::newRow("zero") << QVariant(qint64(0)) << false;
        QTest::newRow("negative") << QVariant(qint64(-2)) << false;
        QTest::newRow("one") << QVariant(qint64(1)) << true;
    }
    void refusesScheduleWithoutCountOfAtLeastOne()
    {
        QFETCH(QVariant, count);
        QFETCH(bool, stored);
        SettingsSandbox box;
        QVERIFY(box.isValid());
        {
            // The inner scope destroys this service before the restart, so the second one cannot
            // share its state.
            PlaceService places;
            places.init();
            places.schedules()->addSchedule(
                scheduleWithCount(count.isValid() ? std::optional<qint64>(count.toLongLong()) : std::nullopt));
            QCOMPARE(places.schedules()->scheduleList().size(), stored ? 1 : 0);
            // List, scheduler and log must agree: a refused schedule leaves no scheduler behind
            // and is reported.
            QCOMPARE(places.schedules()->schedulerFor(QStringLiteral("s1")) != nullptr, stored);
            QCOMPARE(box.logText().contains(QStringLiteral("[PlaceService] - addSchedule - 添加调度器失败: ")),
                     !stored);
        }
        // What the next start of the program finds.
        box.restart();
        PlaceService again;
        again.init();
        QCOMPARE(again.schedules()->scheduleList().size(), stored ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestScheduleGuard)
#include "test_schedule_guard.moc"
