// The read-back after a batch change: the workers ask their miners again, on their own
// threads, and add the verdict to each miner's result before the block goes to the UI thread.
#include "engine/batch_workers.h"

#include "engine/batch_result.h"
#include "engine/readback_verifier.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"
#include "utils/tcp_utils.h"

#include <QDateTime>
#include <QDeadlineTimer>

#include <algorithm>

namespace {

using Verdict = ReadbackVerifier::Verdict;

struct Pending {
    qsizetype index = 0; // of the miner's result in its block
    ScanIpModel device;
    QString value; // the operation's result
    // The last question was answered, but by a miner that had not restarted or at the
    // address it was to leave: the change did not take.
    bool answeredUnchanged = false;
};

ScanIpModel at(const ScanIpModel &device, const QString &address)
{
    ScanIpModel copy = device;
    copy.ip = address;
    return copy;
}

std::optional<QString> answered(const std::optional<QString> &reply)
{
    if (!reply || reply->isEmpty())
        return std::nullopt;
    return reply;
}

// One round for one miner: its verdict, or nothing while it may still change (no answer yet,
// or a restarting miner that has not restarted yet).
std::optional<Verdict>
readBackOne(const ReadbackPlan &plan, const ReadbackTiming &timing, Pending &p, qint64 blockStartMs,
            const std::function<std::optional<QString>(const ScanIpModel &, const QString &)> &ask)
{
    const QString present = p.device.ip.value_or(QString());
    const ScanIpModel target = at(p.device, ReadbackVerifier::addressToAsk(plan, p.device));
    const QString query = ReadbackVerifier::queryCommand(plan);
    if (!plan.reboots)
        return ReadbackVerifier::judge(plan, p.device, ask(target, query));
    // A restarting miner may answer for a few seconds with what it had before: only an
    // answer given after the restart counts. A firmware that does not report its uptime is
    // taken at its word where it should answer, never at the address it was to leave.
    const auto restarted = [&timing, blockStartMs](const QString &status, bool withoutUptime) {
        const std::optional<qint64> uptime = ReadbackVerifier::uptimeSec(status);
        const qint64 sinceStartSec = (QDateTime::currentMSecsSinceEpoch() - blockStartMs) / 1000;
        return uptime ? *uptime <= sinceStartSec + timing.uptimeSlackSec : withoutUptime;
    };
    const std::optional<QString> status = answered(ask(target, HiConstant::CMD_ESTATS));
    if (!status) {
        p.answeredUnchanged = false;
        if (target.ip == present)
            return std::nullopt;
        // Not at its new address but back at the old one after the restart: what it reports
        // there decides. The settings sent, reported as in force, are the change applied (a
        // network that still reaches it at the old address); anything else is the change failed.
        const std::optional<QString> old = answered(ask(p.device, HiConstant::CMD_ESTATS));
        if (old && restarted(*old, false)) {
            const std::optional<QString> settings = answered(ask(p.device, query));
            if (settings)
                return ReadbackVerifier::judge(plan, p.device, settings);
        }
        p.answeredUnchanged = old.has_value();
        return std::nullopt;
    }
    if (!restarted(*status, true)) {
        p.answeredUnchanged = true;
        return std::nullopt;
    }
    const std::optional<QString> reply = query == HiConstant::CMD_ESTATS ? status : answered(ask(target, query));
    if (!reply) {
        p.answeredUnchanged = false;
        return std::nullopt;
    }
    // An answer after the restart is final, even one that cannot be read.
    return ReadbackVerifier::judge(plan, p.device, reply);
}

} // namespace

BatchWorkers::BlockEnd BatchWorkers::_readBackHook(const WorkerMultiMessageData &data, const WorkerContext &context)
{
    if (!data.readback.isActive())
        return {};
    return [&data, &context](const QList<ScanIpModel> &block, QStringList &results, qint64 blockStartMs) {
        _readBackBlock(data, block, results, blockStartMs, context);
    };
}

void BatchWorkers::_readBackBlock(const WorkerMultiMessageData &data, const QList<ScanIpModel> &block,
                                  QStringList &results, qint64 blockStartMs, const WorkerContext &context)
{
    const ReadbackPlan &plan = data.readback;
    const ReadbackTiming &timing = data.readbackTiming;
    QList<Pending> pending;
    for (qsizetype r = 0; r < results.size(); ++r) {
        const std::optional<KeyValueModel> result = BatchResult::fromText(results.at(r));
        // A miner whose operation failed is already counted as a failure: nothing to read back.
        if (!result || BatchResult::isFailure(result->value.toString()))
            continue;
        const auto device =
            std::find_if(block.cbegin(), block.cend(), [&result](const ScanIpModel &d) { return d.ip == result->key; });
        if (device != block.cend())
            pending << Pending{r, *device, result->value.toString()};
    }
    if (pending.isEmpty())
        return;
    Logger::log(context.name() + QStringLiteral(" [回读] 开始回读 %1 台机器").arg(pending.size()));

    // Direct changes are read once with the usual three attempts; a restarting miner is
    // asked once per round, briefly, since it often does not answer at all.
    const auto ask = [&plan, &timing](const ScanIpModel &device, const QString &command) -> std::optional<QString> {
        const QString ip = device.ip.value_or(QString());
        const int port = int(device.port.value_or(4028));
        if (!plan.reboots)
            return TcpUtils::retryTcpRequest(ip, port, command, timing.replyTimeoutMs);
        return _send(device, command, timing.replyTimeoutMs);
    };
    const auto record = [&results](const Pending &p, Verdict verdict) {
        const QString ip = p.device.ip.value_or(QString());
        results[p.index] = BatchResult::toText(ip, p.value, ReadbackVerifier::verdictText(verdict));
        Logger::log(QStringLiteral("[回读] ") + ip + QStringLiteral(" 结果: ") +
                    ReadbackVerifier::verdictText(verdict));
    };

    const QDeadlineTimer deadline(plan.reboots ? timing.rebootWaitMs : 0);
    while (!context.stopRequested()) {
        for (auto it = pending.begin(); it != pending.end() && !context.stopRequested();) {
            if (const std::optional<Verdict> verdict = readBackOne(plan, timing, *it, blockStartMs, ask)) {
                record(*it, *verdict);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        if (pending.isEmpty() || deadline.hasExpired())
            break;
        _pause(timing.pollPauseMs, context);
    }
    for (const Pending &p : std::as_const(pending))
        record(p, p.answeredUnchanged ? Verdict::NotApplied : Verdict::Unreachable);
}
