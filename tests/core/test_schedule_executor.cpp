/*
 * Runs schedules end to end: a hand-set clock makes a cron scheduler of PlaceService fire,
 * ScheduleExecutor picks miners from the status table, and BatchRunner commands simulated miners
 * on loopback. The status table and the simulated farm are filled to agree, so a test can judge a
 * run by which miners were contacted and what state they ended in. Each test gets a fresh fixture
 * from init() and starts by calling fire(), which registers the schedule and moves the clock. Runs
 * finish asynchronously, so the tests wait on signals or poll.
 */
#include "settings_sandbox.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/schedule_executor.h"
#include "miner_farm.h"
#include "service/place_service.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper bound only: the waits using it end as soon as their condition holds.
constexpr int kLimitMs = 15000;

// Time stands still until a test assigns it, so a schedule becomes due only when fire() says so,
// whatever the hour of the real day.
class FakeClock final : public CronClock {
public:
    QDateTime time;
    QDateTime now() const override { return time; }
};

// The address must match a miner of the simulated farm. In softoff, "0" stands for awake and "5"
// for sleeping, as init() uses them.
MachineLogModel statusRow(int host, const QString &placeId, const QString &softoff)
{
    MachineLogModel row;
    row.placeId = placeId;
    row.ip = QStringLiteral("127.55.15.%1").arg(host);
    row.dna = QStringLiteral("dna-%1").arg(host);
    row.softoff = softoff;
    return row;
}

// Action "1" puts miners to sleep and "2" wakes them; count is the number of miners wanted. The
// cron text is due at 08:30 on every day, which is the minute fire() moves to.
ScheduleModel schedule(const QString &id, const QString &placeId, const QString &action, qint64 count, bool enable)
{
    return ScheduleModel{id,
                         placeId,
                         action,
                         QStringLiteral("08:30"),
                         QStringList{QStringLiteral("1")},
                         count,
                         enable,
                         QStringLiteral("30 8 * * *")};
}

} // namespace

class TestScheduleExecutor : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    // Outlives m_executor, which is given a raw pointer to it.
    std::unique_ptr<MachineLogDao> m_dao;
    // Shared with the schedule service, so a new time set here is seen there at once.
    std::shared_ptr<FakeClock> m_clock;
    std::unique_ptr<PlaceService> m_service;
    std::unique_ptr<BatchRunner> m_runner;
    std::unique_ptr<ScheduleExecutor> m_executor;
    std::unique_ptr<MinerFarm> m_farm;

    // Registers the schedule a minute before it is due, then moves the clock onto its minute.
    CronScheduler *fire(const ScheduleModel &s)
    {
        m_service->schedules()->addSchedule(s);
        // Null means the service made no scheduler for this id.
        CronScheduler *scheduler = m_service->schedules()->schedulerFor(*s.id);
        if (!scheduler)
            return nullptr;
        // Five seconds into the due minute: the clock goes from 08:29:00 to 08:30:05.
        m_clock->time = QDateTime(QDate(2026, 3, 2), QTime(8, 30, 5));
        // Null also when the check fired nothing, so a non-null result tells the caller that the
        // schedule did fire.
        return scheduler->checkNow() ? scheduler : nullptr;
    }

    // Asks the simulated miners, not the status table, so it counts what the commands really
    // achieved. Both ends of the range are included.
    int asleep(int from, int to) const
    {
        int n = 0;
        for (int host = from; host <= to; ++host)
            n += m_farm->state(QStringLiteral("127.55.15.%1").arg(host)).sleeping ? 1 : 0;
        return n;
    }

private slots:
    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        QVERIFY(m_box->isValid());
        // Has to come before the first instance() call, so that the database is opened inside the
        // sandbox.
        HiDBManager::setStorageDirectory(m_box->path());
        m_dao = std::make_unique<MachineLogDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
        // The status table: four awake and one sleeping miner of place A, one awake of place B,
        // which is the current place.
        for (int host = 1; host <= 4; ++host)
            m_dao->saveMachineLog(statusRow(host, QStringLiteral("place-a"), QStringLiteral("0")));
        m_dao->saveMachineLog(statusRow(5, QStringLiteral("place-a"), QStringLiteral("5")));
        m_dao->saveMachineLog(statusRow(6, QStringLiteral("place-b"), QStringLiteral("0")));
        // The current place differs from the place of most schedules here. A run that went by the
        // current place would reach miner 6 and fail the tests.
        m_dao->setPlaceIdProvider([] { return QStringLiteral("place-b"); });

        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(QStringLiteral("127.55.15.1-6"));
        // Brings the simulated miner in line with its row, which says it sleeps.
        m_farm->updateState(QStringLiteral("127.55.15.5"), [](MinerState &s) { s.sleeping = true; });
        m_farm->start();

        m_clock = std::make_shared<FakeClock>();
        // One minute before the schedules are due, and set before the service first reads the
        // clock.
        m_clock->time = QDateTime(QDate(2026, 3, 2), QTime(8, 29));
        m_service = std::make_unique<PlaceService>();
        m_service->schedules()->setCronClock(m_clock);
        m_service->init();
        m_runner = std::make_unique<BatchRunner>();
        // No pause between workers, to keep the tests short.
        m_runner->setThreadDelayProvider([] { return 0.0; });
        m_executor = std::make_unique<ScheduleExecutor>(m_runner.get(), m_dao.get());
        m_executor->install(m_service.get());
    }

    void cleanup()
    {
        // The executor goes first because it holds raw pointers to the runner and the DAO. The DAO
        // goes before the databases are closed, and the sandbox directory last, once nothing uses
        // it.
        m_executor.reset();
        m_runner.reset();
        m_service.reset();
        m_farm.reset();
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_box.reset();
    }

    void sleepsCountRandomAwakeMinersOfItsPlace()
    {
        // Must exist before fire(): the start signal is emitted during the clock check, so a later
        // spy would miss it.
        QSignalSpy started(m_executor.get(), &ScheduleExecutor::scheduleRunStarted);
        QSignalSpy summary(m_runner.get(), &BatchRunner::summaryReady);
        CronScheduler *scheduler =
            fire(schedule(QStringLiteral("s1"), QStringLiteral("place-a"), QStringLiteral("1"), 2, true));
        QVERIFY(scheduler);
        QCOMPARE(started.count(), 1);
        QVERIFY(!scheduler->isRunning()); // finished at the hand-off
        // The second signal argument is the run itself, needed to wait for its end.
        auto *run = started.first().at(1).value<BatchRun *>();
        QVERIFY(run);
        QSignalSpy finished(run, &BatchRun::finished);
        QVERIFY(finished.wait(kLimitMs));

        // Which two of the four is random, so only their number can be checked.
        QCOMPARE(asleep(1, 4), 2);
        QCOMPARE(m_farm->state(QStringLiteral("127.55.15.5")).connections, 0); // already asleep
        QCOMPARE(m_farm->state(QStringLiteral("127.55.15.6")).connections, 0); // another place
        // A scheduled run reports no summary through the runner.
        QCOMPARE(summary.count(), 0);
        QVERIFY(m_box->logText().contains(QStringLiteral("矿场:place-a 执行的操作:睡眠 操作，机器数:2")));
    }

    // Ten are asked for but only miner 5 sleeps: the count is a ceiling, and awake miners do not
    // fill it up.
    void wakesOnlySleepingMinersAndAllOfThem()
    {
        QSignalSpy started(m_executor.get(), &ScheduleExecutor::scheduleRunStarted);
        QVERIFY(fire(schedule(QStringLiteral("s2"), QStringLiteral("place-a"), QStringLiteral("2"), 10, true)));
        QCOMPARE(started.count(), 1);
        QSignalSpy finished(started.first().at(1).value<BatchRun *>(), &BatchRun::finished);
        QVERIFY(finished.wait(kLimitMs));
        const MinerState woken = m_farm->state(QStringLiteral("127.55.15.5"));
        QVERIFY(!woken.sleeping);
        // Waking a miner includes exactly one reboot.
        QCOMPARE(woken.rebootCount, 1);
        for (int host = 1; host <= 4; ++host)
            QCOMPARE(m_farm->state(QStringLiteral("127.55.15.%1").arg(host)).connections, 0);
    }

    void scheduleOfAnotherPlaceFindsNoMiners_data()
    {
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QString>("logged");
        QTest::newRow("place without rows")
            << QStringLiteral("place-c") << true
            << QStringLiteral("矿场:place-c 执行的操作:睡眠 操作，目标机器数:3  实际查询数:0");
        // Place A has awake miners, so only the switched-off flag can keep this one from running.
        QTest::newRow("disabled") << QStringLiteral("place-a") << false << QStringLiteral("[PlaceService] - 不执行...");
    }
    void scheduleOfAnotherPlaceFindsNoMiners()
    {
        QFETCH(QString, placeId);
        QFETCH(bool, enable);
        QFETCH(QString, logged);
        QSignalSpy started(m_executor.get(), &ScheduleExecutor::scheduleRunStarted);
        CronScheduler *scheduler = fire(schedule(QStringLiteral("s3"), placeId, QStringLiteral("1"), 3, enable));
        // Even the disabled schedule fires; it is turned away afterwards, which the log line
        // shows.
        QVERIFY(scheduler);
        QCOMPARE(started.count(), 0);
        QVERIFY(!scheduler->isRunning());
        QVERIFY(m_box->logText().contains(logged));
        for (int host = 1; host <= 6; ++host)
            QCOMPARE(m_farm->state(QStringLiteral("127.55.15.%1").arg(host)).connections, 0);
    }

    void waitsWhileAScanRuns()
    {
        // Captured by reference below, so the test can end the pretended scan while the executor
        // is waiting.
        bool scanning = true;
        m_executor->setScanningQuery([&scanning] { return scanning; });
        // Replaces the ten seconds named in the log text by 20 ms, so several checks fit into the
        // test.
        m_executor->setScanWaitStepMs(20);
        QSignalSpy started(m_executor.get(), &ScheduleExecutor::scheduleRunStarted);
        CronScheduler *scheduler =
            fire(schedule(QStringLiteral("s4"), QStringLiteral("place-a"), QStringLiteral("1"), 1, true));
        QVERIFY(scheduler);
        const QString waiting = QStringLiteral("正在扫描IP中, 等待10秒后重新检查是否扫描中");
        // Three messages prove that the check repeats rather than happening once.
        QTRY_VERIFY_WITH_TIMEOUT(m_box->logText().count(waiting) >= 3, kLimitMs);
        QCOMPARE(started.count(), 0);
        QVERIFY(scheduler->isRunning()); // holds back further firings meanwhile

        scanning = false;
        // No second firing is needed: the waiting one goes ahead at its next check.
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kLimitMs);
        QVERIFY(!scheduler->isRunning());
        // The run may be over already (the wait above spins the event loop): look at the miners.
        QTRY_COMPARE_WITH_TIMEOUT(asleep(1, 4), 1, kLimitMs);
    }
};

QTEST_GUILESS_MAIN(TestScheduleExecutor)
#include "test_schedule_executor.moc"
