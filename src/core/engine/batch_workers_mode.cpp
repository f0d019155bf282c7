/*
 * Sends mode commands to each miner in order and goes on only while they are acknowledged. It
 * plugs _switchModeOne into the shared block walk, with the same read-back hook as the common
 * worker, and each miner with an address yields one result.
 */
#include "engine/batch_workers.h"

#include "engine/batch_result.h"
#include "engine/mode_ack.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <QThread>

void BatchWorkers::_workerMultiSwitchMode(const WorkerMultiMessageData &data, WorkerContext &context)
{
    _walkBlocks(
        data.devicesList, context,
        [&](const ScanIpModel &device, QStringList &results) {
            // This check must come first, because the address is dereferenced here and again in
            // _switchModeOne.
            if (_hasIp(device, QStringLiteral("[更改模式]")))
                results << BatchResult::toText(*device.ip, _switchModeOne(device, data.cmdList));
        },
        _readBackHook(data, context));
}

QString BatchWorkers::_switchModeOne(const ScanIpModel &device, const QStringList &cmdList)
{
    QString lastReply;
    for (qsizetype k = 0; k < cmdList.size(); ++k) {
        const QString &command = cmdList.at(k);
        // Only a reboot in last place skips the acknowledgement check; one earlier in the list is
        // judged like the other commands.
        const bool finalReboot = k == cmdList.size() - 1 && command == HiConstant::CMD_REBOOT;
        if (finalReboot) {
            Logger::log(QStringLiteral("[更改模式] - 最后一条指令是重启, 延时100毫秒: ") + command);
            QThread::msleep(kRebootLeadMs);
        }
        const std::optional<QString> reply = _send(device, command, kReplyTimeoutMs);
        if (!reply || reply->isEmpty())
            return HiConstant::resultNoResponse();
        if (finalReboot) {
            Logger::log(QStringLiteral("[更改模式] - 最后一条指令是重启: ") + command +
                        QStringLiteral(" , 返回值是: ") + *reply);
            return *reply;
        }
        // This only logs the refusal; ModeAck below decides whether the list goes on.
        if (const std::optional<QString> refusal = BatchResult::refusalMessage(*reply))
            _logRefusal(QStringLiteral("[更改模式]"), *device.ip, command, *refusal);
        if (!ModeAck::isAcknowledged(command, *reply)) {
            Logger::log(QStringLiteral("[更改模式] - 指令执行失败了: ") + HiConstant::commandForLog(command) +
                        QStringLiteral(" , 返回值是: ") + *reply);
            return HiConstant::resultFailed();
        }
        Logger::log(QStringLiteral("[更改模式] - 指令执行成功: ") + HiConstant::commandForLog(command) +
                    QStringLiteral(" , 返回值是: ") + *reply);
        lastReply = *reply;
    }
    // Holds the last acknowledged reply when the list does not end in a reboot, and a null string
    // when the list is empty.
    return lastReply;
}
