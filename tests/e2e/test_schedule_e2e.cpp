/*
 * Takes one schedule from the settings sheet to the miners, on a clock that moves only when the
 * test sets it. The last scan's rows are written to the store by hand and a matching set of
 * simulated miners is started, so the two must agree on who is awake. The schedule is then made by
 * clicking the sheet's widgets, the clock is set just before and just inside the schedule's
 * minute, and the scheduler is asked to check each time. The result is read from the simulated
 * miners, not from the store.
 */
#include "farm_store.h"

#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/schedule_executor.h"
#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/schedule/schedule_widget.h"
#include "mvvm/pc_setting/schedule/time_picker_dialog.h"
#include "utils/hi_utils.h"
#include "widget/text_form_widget.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
constexpr int kOwnAwake = 8;
constexpr int kOtherAwake = 4;
// Must stay below kOwnAwake: with 3 of 8, a run that ignored the count would put too many to sleep
// and show it.
constexpr int kCount = 3;

// Handed out as a shared pointer, so an assignment to time after the hand-over is seen by whoever
// holds the clock.
class FakeClock final : public CronClock {
public:
    QDateTime time;
    QDateTime now() const override { return time; }
};

QString ownAddress(int host)
{
    return QStringLiteral("127.71.0.%1").arg(host);
}

QString otherAddress(int host)
{
    return QStringLiteral("127.71.1.%1").arg(host);
}

// In these rows softoff "0" stands for an awake miner and "5" for a sleeping one; the dna is built
// from the address, so it differs from row to row.
MachineLogModel statusRow(const QString &placeId, const QString &ip, const QString &softoff, qint64 updateAt)
{
    MachineLogModel row;
    row.placeId = placeId;
    row.ip = ip;
    row.dna = QStringLiteral("dna-") + ip;
    row.softoff = softoff;
    row.updateAt = updateAt;
    return row;
}

} // namespace

// A schedule made in the settings sheet puts its farm's miners to sleep when its minute
// comes: the sheet, the place service, the cron scheduler, the executor and the batch
// runner against simulated miners on 127.71.x.y.
class TestScheduleE2e final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MinerFarm::raiseOpenFileLimit();
        AppLocale::apply(QStringLiteral("en"));
    }

    void savedScheduleSleepsItsCountOfAwakeMinersAtItsMinute()
    {
        FarmStore store;
        QVERIFY(store.isValid());
        ScriptedDialogs dialogs;
        RecordingLoading loading;
        PlaceService *places = store.places.get();
        auto clock = std::make_shared<FakeClock>();
        clock->time = QDateTime(QDate(2026, 3, 1), QTime(12, 0)); // a Sunday
        places->schedules()->setCronClock(clock);
        places->scanSettings()->updateScanLoop(true);

        // The last scan: awake miners of this farm and one asleep, awake miners of another farm.
        const QString own = places->currentPlaceId();
        const Place north{HiUtils::uuidHex(), QStringLiteral("North"), QString()};
        places->doAddPlace(north);
        // One minute before the fake noon, so 11:59 on the fake clock and not the machine's own
        // time.
        const qint64 scannedAt = clock->time.toMSecsSinceEpoch() - 60000;
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.71.0.1-%1").arg(kOwnAwake + 1));
        farm.addMiners(QStringLiteral("127.71.1.1-%1").arg(kOtherAwake));
        // Host 9 sleeps here and has softoff "5" in its row below; change both together.
        farm.updateState(ownAddress(kOwnAwake + 1), [](MinerState &s) { s.sleeping = true; });
        farm.start();
        QList<MachineLogModel> rows;
        for (int host = 1; host <= kOwnAwake; ++host)
            rows << statusRow(own, ownAddress(host), QStringLiteral("0"), scannedAt);
        rows << statusRow(own, ownAddress(kOwnAwake + 1), QStringLiteral("5"), scannedAt);
        for (int host = 1; host <= kOtherAwake; ++host)
            rows << statusRow(*north.id, otherAddress(host), QStringLiteral("0"), scannedAt);
        store.logDao->saveBatchMachineLog(rows);

        // Locals are destroyed in reverse order, so the executor goes before the runner it points
        // to, and both before the farm and the store.
        BatchRunner runner;
        runner.setThreadDelayProvider([] { return 0.0; });
        ScheduleExecutor executor(&runner, store.logDao.get());
        executor.install(places);

        // The operator's way: "新增", then Monday and Sunday at 08:05 for kCount miners.
        PcSettingController controller(places, store.logDao.get());
        // The lambda keeps the same clock object the schedules use, so both follow one assignment.
        controller.schedules()->setNow([clock] { return clock->time.toMSecsSinceEpoch(); });
        QSignalSpy sheets(&controller, &PcSettingController::sheetRequested);
        controller.schedules()->openScheduleSheet();
        QCOMPARE(sheets.count(), 1);
        ScheduleWidget sheet(&controller);
        // Days run from 1 for Monday to 7 for Sunday while the chips count from 0: day 7 clicks
        // chip 6.
        for (int day : {1, 7})
            sheet.dayChips().at(day - 1)->click();
        TimePickerDialog *picker = sheet.openTimePicker();
        picker->setEntry(QStringLiteral("08"), QStringLiteral("05"));
        picker->okButton()->click();
        sheet.countInput()->setText(QString::number(kCount));
        sheet.saveButton()->click();
        QCOMPARE(places->schedules()->scheduleList().size(), 1);
        const ScheduleModel schedule = places->schedules()->scheduleList().first();
        // Minute first, then hour, without leading zeros: 08:05 becomes "5 8", and the two chips
        // become "1,7".
        QCOMPARE(schedule.scheduleCode, QStringLiteral("5 8 * * 1,7"));
        CronScheduler *scheduler = places->schedules()->schedulerFor(*schedule.id);
        QVERIFY(scheduler);

        QSignalSpy started(&executor, &ScheduleExecutor::scheduleRunStarted);
        clock->time = QDateTime(QDate(2026, 3, 2), QTime(8, 4, 30)); // Monday, a minute early
        QVERIFY(!scheduler->checkNow());
        clock->time = QDateTime(QDate(2026, 3, 2), QTime(8, 5, 5));
        QVERIFY(scheduler->checkNow());
        // Counted without a wait, so the run has to start inside checkNow().
        QCOMPARE(started.count(), 1);
        // The run may be deleted once it ends; the guarded pointer then turns null, which the wait
        // below takes as finished.
        const QPointer<BatchRun> run = started.first().at(1).value<BatchRun *>();
        QVERIFY(run);
        QTRY_VERIFY_WITH_TIMEOUT(!run || !run->isRunning(), kLimitMs);

        int asleep = 0;
        for (int host = 1; host <= kOwnAwake; ++host)
            asleep += farm.state(ownAddress(host)).sleeping ? 1 : 0;
        // Which three miners sleep is left open; only their number is fixed.
        QCOMPARE(asleep, kCount);
        // Not one connection: the row alone must rule this miner out, without asking it.
        QCOMPARE(farm.state(ownAddress(kOwnAwake + 1)).connections, 0);
        for (int host = 1; host <= kOtherAwake; ++host) {
            const MinerState other = farm.state(otherAddress(host));
            QVERIFY(!other.sleeping);
            QCOMPARE(other.connections, 0);
        }
        QCOMPARE(loading.unbalancedShows(), 0);
    }
};

QTEST_MAIN(TestScheduleE2e)
#include "test_schedule_e2e.moc"
