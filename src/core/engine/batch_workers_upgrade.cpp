/*
 * Sends firmware chunks to one miner after another, then the closing command, and collects one or
 * two results per miner. The shared block walk drives it without a read-back hook. Before a
 * miner's upload its record is sent as JSON, so the receiver learns of it ahead of the block's
 * results.
 */
#include "engine/batch_workers.h"

#include "engine/batch_result.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"
#include "utils/tcp_utils.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

QString deviceJsonText(const ScanIpModel &device)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(device.toJson())).toJson(QJsonDocument::Compact));
}

} // namespace

void BatchWorkers::_workerMultiUpgrade(const WorkerMultiMessageData &data, WorkerContext &context)
{
    // Taken once for the whole shard, so the elapsed time logged after a later miner's chunks
    // includes the miners before it.
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    _walkBlocks(data.devicesList, context, [&](const ScanIpModel &device, QStringList &results) {
        if (!_hasIp(device, QStringLiteral("[升级指令]")))
            return;
        context.send({2, deviceJsonText(device)});
        results << _upgradeOne(device, data.cmdList, startMs);
    });
}

// The results of one miner: the reply to its last chunk, followed by "未响应" when the
// reboot then went unanswered; just "未响应" when a chunk went unanswered.
QStringList BatchWorkers::_upgradeOne(const ScanIpModel &device, const QStringList &cmdList, qint64 workerStartMs)
{
    const QString &ip = *device.ip;
    const int port = int(device.port.value_or(4028));
    const qsizetype n = cmdList.size();
    QStringList results;
    for (qsizetype k = 1; k <= n; ++k) {
        const QString &command = cmdList.at(k - 1);
        // k counts from 1 and the last entry is taken to be the reboot: with 5 commands, k = 4 is
        // the last chunk and k = 5 the reboot. A list of one command has no last chunk.
        const bool lastChunk = k == n - 1;
        if (k == n && command == HiConstant::CMD_REBOOT) {
            Logger::log(QStringLiteral("[升级指令] - 最后一条指令是重启, 延时100毫秒: ") + command);
            QThread::msleep(kRebootLeadMs);
        }
        if (lastChunk)
            Logger::log(QStringLiteral("[升级指令] -------------    文件发送完毕 耗时: [%1]")
                            .arg(QDateTime::currentMSecsSinceEpoch() - workerStartMs));
        const std::optional<QString> reply =
            TcpUtils::retryTcpRequest(ip, port, command, lastChunk ? kLastChunkTimeoutMs : kReplyTimeoutMs);
        if (!reply || reply->isEmpty()) {
            Logger::log(QStringLiteral("[升级指令] 失败 break - 返回值: null"));
            results << BatchResult::toText(ip, HiConstant::resultNoResponse());
            break;
        }
        // Checked before the last-chunk branch, so a refused last chunk is added once and the
        // reboot is not sent.
        if (const std::optional<QString> refusal = BatchResult::refusalMessage(*reply)) {
            // Only the first 64 characters of the command are passed to the log, as a chunk can be
            // long.
            _logRefusal(QStringLiteral("[升级指令]"), ip, command.left(64), *refusal);
            results << BatchResult::toText(ip, *reply);
            break;
        }
        if (lastChunk) {
            // Stored before the reboot is tried; a reboot that succeeds adds nothing, so this
            // reply stays the miner's only result.
            results << BatchResult::toText(ip, *reply);
            if (reply->contains(HiConstant::REPLY_FAILED)) {
                Logger::log(QStringLiteral("[升级指令] 升级失败, 跳过重启指令 - 返回值: ") + *reply);
                break;
            }
        }
        Logger::log(QStringLiteral("[升级指令] [%1 / %2] 成功 continue - 返回值: ").arg(k).arg(n) + *reply);
    }
    return results;
}
