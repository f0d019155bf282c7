/*
 * Polls a shrinking list of miners in turn until it is empty or a stop is asked for through the
 * port or the context. The port goes out before the first poll, so the receiver can end the watch
 * from the start. A miner found lit leaves the list.
 */
#include "engine/batch_workers.h"

#include "engine/stop_port.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"
#include "utils/parse_machine_log_utils.h"

#include <exception>

void BatchWorkers::_workerWhilePing(const WorkerKillableData &data, WorkerContext &context)
{
    const StopPortHandle stopPort = std::make_shared<StopPort>(context.name());
    context.send({2, QVariant::fromValue(stopPort)});
    QList<ScanIpModel> shard = data.devicesList;
    qsizetype p = 0;
    while (!stopPort->isOver() && !context.stopRequested() && !shard.isEmpty()) {
        try {
            if (_pollLed(shard.at(p), context))
                shard.removeAt(p);
        } catch (const std::exception &e) {
            // The miner stays in the list after an exception and is asked again on a later round.
            Logger::log(QStringLiteral("循环获取灯光信息出现异常: ") + QString::fromUtf8(e.what()));
        }
        _pause(kPollPauseMs, context);
        // After a removal the next miner has slid into p and is passed over until the wrap:
        // removing A from A, B, C asks C, then B.
        p = p + 1 < shard.size() ? p + 1 : 0;
    }
    Logger::log(QStringLiteral("线程结束 ") + context.name());
    context.send({1, context.name()});
}

// True when the miner's LED is lit: it has been switched off again and reported.
bool BatchWorkers::_pollLed(const ScanIpModel &device, const WorkerContext &context)
{
    const std::optional<QString> reply = _send(device, HiConstant::CMD_LED_QUERY, kReplyTimeoutMs);
    if (!reply || reply->isEmpty() || ParseMachineLogUtils::parseLedStatus(*reply) != QLatin1String("1"))
        return false;
    const QString ip = device.ip.value_or(QString());
    Logger::log(context.name() + QStringLiteral(" 找到了开灯的机器ip: ") + ip);
    _send(device, HiConstant::CMD_LED_OFF, kReplyTimeoutMs);
    context.send({0, ip});
    return true;
}
