/*
 * Sends one command list to a set of miners and waits for the verdicts. run() splits the devices
 * into shards, starts the workers and blocks in an event loop while the callback judges each
 * result; devices left without one are added last as failures. The callback and that final pass
 * share the set of answered addresses.
 */
#include "cli_batch.h"

#include "cli_text.h"

#include "engine/batch_commands.h"
#include "engine/batch_result.h"
#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/batch_workers.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <QEventLoop>
#include <QSet>

CliBatch::Outcome CliBatch::judge(const QString &ip, const QString &value)
{
    // The verdict is settled here; the branches below change the message alone, and a refusal
    // without text keeps the raw reply.
    Outcome outcome{ip, value, BatchResult::isFailure(value)};
    if (value == HiConstant::resultNoResponse() || value == HiConstant::resultFailed())
        outcome.message = CliText::t(value);
    else if (const std::optional<QString> refusal = BatchResult::refusalMessage(value); refusal && !refusal->isEmpty())
        outcome.message = *refusal;
    return outcome;
}

std::optional<QList<CliBatch::Outcome>> CliBatch::run(const QList<ScanIpModel> &devices, const QStringList &cmdList,
                                                      Worker worker)
{
    BatchRunner runner;
    const BatchRun::Shards shards = BatchCommands::splitDevices(devices, runner.threadCount());
    const BatchRun::EntryFactory factory = [&runner, cmdList, worker](const QList<ScanIpModel> &shard) {
        const WorkerMultiMessageData data = runner.workerData(shard, cmdList);
        if (worker == Worker::SwitchMode)
            return WorkerThread::Entry([data](WorkerContext &c) { BatchWorkers::_workerMultiSwitchMode(data, c); });
        return WorkerThread::Entry([data](WorkerContext &c) { BatchWorkers::_workerMultiPing(data, c); });
    };
    QList<Outcome> outcomes;
    QSet<QString> answered;
    // Fills the two locals by reference, so this function must not return before the run has
    // finished.
    BatchRun *run = runner.startRun(shards, factory, [&outcomes, &answered](const QVariant &payload) {
        for (const QString &text : payload.toStringList()) {
            const std::optional<KeyValueModel> result = BatchResult::fromText(text);
            if (!result) {
                Logger::log(QStringLiteral("解析返回值出现异常: ") + text);
                // This miner counts as not answering unless another of its results can be read.
                continue;
            }
            answered.insert(result->key);
            outcomes.append(judge(result->key, result->value.toString()));
        }
    });
    if (!run) {
        Logger::log(QStringLiteral("命令行批量操作未能启动"));
        return std::nullopt;
    }
    QEventLoop loop;
    // Must be connected before finished is emitted, or exec() would wait for a signal already
    // gone.
    QObject::connect(run, &BatchRun::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Never a success by silence: a miner without a result did not answer.
    for (const ScanIpModel &device : devices) {
        const QString ip = device.ip.value_or(QString());
        if (!answered.contains(ip)) {
            // Two silent devices with the same address thus give one outcome, not two.
            answered.insert(ip);
            outcomes.append(judge(ip, HiConstant::resultNoResponse()));
        }
    }
    return outcomes;
}
