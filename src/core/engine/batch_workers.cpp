/*
 * Sends a command list to a shard of miners one after the other, and holds the walk, send and
 * pause steps that the mode, upgrade and LED workers share. _walkBlocks passes devices to a step
 * callback, lets an optional hook edit a block's results, then sends them through the context. For
 * the common worker that step is _pingOne. The stop request is checked between miners, not between
 * one miner's commands, so a miner once begun gets the rest of its list.
 */
#include "engine/batch_workers.h"

#include "engine/batch_result.h"
#include "utils/hi_constant.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"
#include "utils/tcp_utils.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

#include <exception>

bool BatchWorkers::isRebootOnly(const QStringList &cmdList)
{
    return cmdList.size() == 1 && cmdList.first() == HiConstant::CMD_REBOOT;
}

// Rechecks the stop request after sleeps of at most 50 ms: a 120 ms pause sleeps about 50, 50 and
// 20. The lower bound of 1 keeps the sleep above zero when the deadline passes between the two
// calls.
void BatchWorkers::_pause(int ms, const WorkerContext &context)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !context.stopRequested())
        QThread::msleep(qBound(qint64(1), deadline.remainingTime(), qint64(50)));
}

// Turns an exception into an empty optional, so callers handle it like a missing reply. It makes
// one call without the retry helper that _pingOne uses.
std::optional<QString> BatchWorkers::_send(const ScanIpModel &device, const QString &command, int timeoutMs)
{
    try {
        return TcpUtils::sendTcpRequest(device.ip.value_or(QString()), int(device.port.value_or(4028)), command,
                                        timeoutMs);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[指令] - 发送失败: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void BatchWorkers::_workerMultiPing(const WorkerMultiMessageData &data, WorkerContext &context)
{
    const bool paced = isRebootOnly(data.cmdList);
    _walkBlocks(
        data.devicesList, context,
        [&](const ScanIpModel &device, QStringList &results) {
            // A miner without an address adds no result, yet a paced run still pauses after it.
            if (const std::optional<QString> result = _pingOne(device, data.cmdList))
                results << *result;
            if (paced)
                _pauseAfterMiner(data, context);
        },
        _readBackHook(data, context));
}

void BatchWorkers::_walkBlocks(const QList<ScanIpModel> &devices, WorkerContext &context, const DeviceStep &each,
                               const BlockEnd &blockEnd)
{
    // 250 devices give blocks starting at 0, 100 and 200, the last with 50. An empty list skips
    // the loop and sends just the end message.
    const qsizetype total = devices.size();
    for (qsizetype from = 0; from < total && !context.stopRequested(); from += kBlockSize) {
        // Taken before the block's first miner is contacted, because the read-back compares miner
        // uptimes with it.
        const qint64 blockStartMs = QDateTime::currentMSecsSinceEpoch();
        QStringList results;
        for (qsizetype i = from; i < qMin(from + kBlockSize, total) && !context.stopRequested(); ++i)
            each(devices.at(i), results);
        // A stop during the block skips the hook, but the results gathered so far are still sent
        // below.
        if (blockEnd && !context.stopRequested())
            blockEnd(devices.mid(from, kBlockSize), results, blockStartMs);
        context.send({0, results});
    }
    context.send({1, context.name()});
}

bool BatchWorkers::_hasIp(const ScanIpModel &device, const QString &logPrefix)
{
    if (device.ip && !device.ip->isEmpty())
        return true;
    Logger::log(logPrefix + QStringLiteral(" - 机器没有IP, 跳过: ") + device.toString());
    return false;
}

std::optional<QString> BatchWorkers::_pingOne(const ScanIpModel &device, const QStringList &cmdList)
{
    if (!device.ip || device.ip->isEmpty()) {
        Logger::log(QStringLiteral("[指令] - 机器没有IP, 跳过: ") + device.toString());
        return std::nullopt;
    }
    const QString &ip = *device.ip;
    for (qsizetype k = 0; k < cmdList.size(); ++k) {
        const QString &command = cmdList.at(k);
        const bool last = k == cmdList.size() - 1;
        // A list holding nothing but the reboot waits here too, since its first command is also
        // its last.
        if (last && command == HiConstant::CMD_REBOOT) {
            Logger::log(QStringLiteral("[指令] - 最后一条指令是重启, 延时100毫秒: ") + command);
            QThread::msleep(kRebootLeadMs);
        }
        const QString text = HiUtils::buildSendMessage(command, device);
        const std::optional<QString> reply =
            TcpUtils::retryTcpRequest(ip, int(device.port.value_or(4028)), text, kReplyTimeoutMs);
        if (!reply || reply->isEmpty()) {
            Logger::log(QStringLiteral("[指令] - 最后一条指令失败: ") + HiConstant::commandForLog(command) +
                        QStringLiteral(" 返回值: null"));
            return BatchResult::toText(ip, HiConstant::resultNoResponse());
        }
        Logger::log(QStringLiteral("[指令] - 指令: ") + HiConstant::commandForLog(command) +
                    QStringLiteral(" 返回值: ") + *reply);
        // A refusal ends the miner's list: no reboot after a pool change it turned down. Its
        // reply is the result, which the summary counts as a failure.
        if (const std::optional<QString> refusal = BatchResult::refusalMessage(*reply)) {
            _logRefusal(QStringLiteral("[指令]"), ip, command, *refusal);
            return BatchResult::toText(ip, *reply);
        }
        if (last)
            return BatchResult::toText(ip, *reply);
    }
    // Reached only with an empty command list; the miner then gets no result.
    return std::nullopt;
}

void BatchWorkers::_logRefusal(const QString &prefix, const QString &ip, const QString &command, const QString &message)
{
    Logger::log(prefix + QStringLiteral(" - 机器拒绝了指令, 不再发送其余指令: ") + ip + QStringLiteral(" 指令: ") +
                HiConstant::commandForLog(command) + QStringLiteral(" 信息: ") + message);
}

void BatchWorkers::_pauseAfterMiner(const WorkerMultiMessageData &data, const WorkerContext &context)
{
    // A non-empty threadDelayError replaces the configured delay with 200 ms. Reading first()
    // below needs a non-empty list, which isRebootOnly has established in the caller.
    int ms = data.threadDelayMs;
    if (!data.threadDelayError.isEmpty()) {
        Logger::log(QStringLiteral("[错误] - 获取延迟时间失败: ") + data.threadDelayError);
        ms = 200;
    } else {
        Logger::log(QStringLiteral("[指令] - 该线程执行重启或者唤醒操作, 延时%1毫秒: ").arg(ms) + data.cmdList.first());
    }
    _pause(ms, context);
}
