/*
 * Runs a due schedule: it checks that the schedule is enabled, waits until no scan runs, picks
 * machines from the status table and starts a batch run on them. install connects this to the
 * scheduler, and control then passes from _doExecCronJob through _waitForScan to _execute. The
 * finished callback travels along and is called, if set, once the schedule is refused, has failed
 * or was handed over. It does not wait for the batch run to end.
 */
#include "engine/schedule_executor.h"

#include "db/machine_log_dao.h"
#include "engine/batch_commands.h"
#include "engine/batch_runner.h"
#include "service/place_service.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <QPointer>
#include <QTimer>

#include <exception>

namespace {

const QString kTag = QStringLiteral("[PlaceService]");

// Every action other than "1" is named as waking, so _execute calls this only after it has refused
// unknown actions.
QString operationName(const ScheduleModel &schedule)
{
    return schedule.action == QLatin1String("1") ? QStringLiteral("睡眠") : QStringLiteral("唤醒");
}

} // namespace

ScheduleExecutor::ScheduleExecutor(BatchRunner *runner, MachineLogDao *machineLogDao, QObject *parent)
    : QObject(parent), m_runner(runner), m_machineLogDao(machineLogDao)
{
}

void ScheduleExecutor::setScanningQuery(ScanningQuery query)
{
    m_isScanning = std::move(query);
}

void ScheduleExecutor::setScanWaitStepMs(int ms)
{
    // At least 1 ms, so a zero or negative step cannot turn the wait into a busy loop of timers.
    m_waitStepMs = qMax(1, ms);
}

void ScheduleExecutor::install(PlaceService *placeService)
{
    // The handler may outlive this object, so it holds a guarded pointer. Once the executor is
    // gone it still reports finished, so the scheduler is not left waiting.
    placeService->schedules()->setCronJobHandler(
        [guard = QPointer<ScheduleExecutor>(this)](const ScheduleModel &schedule, CronScheduler::Finished finished) {
            if (guard)
                guard->_doExecCronJob(schedule, std::move(finished));
            else if (finished)
                finished();
        });
}

void ScheduleExecutor::_doExecCronJob(const ScheduleModel &schedule, CronScheduler::Finished finished)
{
    Logger::log(kTag + QStringLiteral(" _doExecCronJob 开始执行: ") + schedule.toString());
    // A schedule without an enable value counts as disabled.
    if (!schedule.enable.value_or(false)) {
        Logger::log(kTag + QStringLiteral(" - 不执行..."));
        if (finished)
            finished();
        return;
    }
    _waitForScan(schedule, std::move(finished));
}

void ScheduleExecutor::_waitForScan(const ScheduleModel &schedule, CronScheduler::Finished finished)
{
    if (m_isScanning && m_isScanning()) {
        Logger::log(kTag + QStringLiteral(" - 正在扫描IP中, 等待10秒后重新检查是否扫描中"));
        // The schedule is captured by copy because the caller's reference may be gone when the
        // timer fires. With this as context, the timer does not fire into a destroyed executor.
        // The lambda is mutable so the callback can be moved on to the next round.
        QTimer::singleShot(m_waitStepMs, this, [this, schedule, finished = std::move(finished)]() mutable {
            _waitForScan(schedule, std::move(finished));
        });
        return;
    }
    // An exception must not skip the finished call below, so it is logged and ends here.
    try {
        _execute(schedule);
    } catch (const std::exception &e) {
        Logger::log(kTag + QStringLiteral(" - 定时任务执行出现异常: ") + QString::fromUtf8(e.what()));
    }
    if (finished)
        finished();
}

void ScheduleExecutor::_execute(const ScheduleModel &schedule)
{
    const QString placeId = schedule.placeId.value_or(QString());
    // An absent action equals neither value and is refused too.
    if (schedule.action != QLatin1String("1") && schedule.action != QLatin1String("2")) {
        Logger::log(kTag + QStringLiteral(" - 未知的操作, 不执行: ") +
                    schedule.action.value_or(QStringLiteral("null")));
        return;
    }
    // Bounded while still 64 bits wide, so the conversion to int cannot overflow; a missing count
    // becomes 0 and a negative one too.
    const int count = int(qBound(qint64(0), schedule.count.value_or(0), qint64(1000000)));
    // The state to look for is the opposite of the one wanted: action "2" wakes, so it picks rows
    // stored as "5", while "1" picks those stored as "0".
    const QString state = schedule.action == QLatin1String("2") ? kAsleep : kAwake;
    const QList<MachineLogModel> rows =
        m_machineLogDao ? m_machineLogDao->getRandomMachineLogList(count, state, placeId) : QList<MachineLogModel>();
    if (rows.isEmpty()) {
        Logger::log(kTag + QStringLiteral(" - 没有找到要执行的机器, 结束.."));
        Logger::log(QStringLiteral("矿场:") + placeId + QStringLiteral(" 执行的操作:") + operationName(schedule) +
                    QStringLiteral(" 操作，目标机器数:%1  实际查询数:%2").arg(count).arg(rows.size()));
        return;
    }
    Logger::log(kTag + QStringLiteral(" - 继续执行.."));
    QList<ScanIpModel> devices;
    for (const MachineLogModel &row : rows) {
        // A row without an address cannot be contacted, so fewer devices than rows may be sent.
        if (!row.ip || row.ip->isEmpty())
            continue;
        ScanIpModel device;
        device.placeId = row.placeId;
        device.ip = row.ip;
        device.port = BatchCommands::kMinerPort;
        devices << device;
    }
    const BatchRun::Shards shards =
        BatchCommands::splitDevices(devices, m_runner->threadCount(), kTag + QStringLiteral(" - 睡眠与唤醒"));
    const QStringList cmdList{schedule.action == QLatin1String("1") ? QString(HiConstant::CMD_SOFTOFF)
                                                                    : QString(HiConstant::CMD_REBOOT)};
    Logger::log(QStringLiteral("矿场:") + placeId + QStringLiteral(" 执行的操作:") + operationName(schedule) +
                QStringLiteral(" 操作，机器数:%1").arg(devices.size()));
    // A null result means no run was started, and no signal is sent.
    if (BatchRun *run = m_runner->multiCommonAction(shards, cmdList, false))
        emit scheduleRunStarted(schedule.id.value_or(QString()), run);
}
