/*
 * Turns an operation on selected miners into a command list, device shards and a read-back plan,
 * then starts one worker per shard. The operations and the retry meet in one private runner, which
 * prepares the shared start record, wires result counting and the optional summary to a new run,
 * and only then starts it. Results come back as JSON texts that are sorted into the run's own
 * lists, from which the summary is copied at the end. Other kinds of worker enter through the
 * generic start method, which brings its own handlers and produces no summary.
 */
#include "engine/batch_runner.h"

#include "engine/batch_commands.h"
#include "engine/batch_result.h"
#include "engine/batch_workers.h"
#include "engine/readback_verifier.h"
#include "model/kv.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <exception>

namespace {


// One bracketed IP list per shard, for the log: shards of two and one devices give "[a, b], [c]",
// and a device without an IP shows as null.
QString shardsText(const BatchRun::Shards &shards)
{
    QStringList parts;
    for (const QList<ScanIpModel> &shard : shards) {
        QStringList ips;
        for (const ScanIpModel &device : shard)
            ips << device.ip.value_or(QStringLiteral("null"));
        parts << QLatin1Char('[') + ips.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

BatchRunner::BatchRunner(QObject *parent) : QObject(parent)
{
    // The default looks the service up on each call, not at construction, so the runner can be
    // created before the service is there and later setting changes are seen.
    m_threadDelay = [] {
        const PlaceService *service = PlaceService::to();
        if (!service)
            throw HiError(QStringLiteral("the place service is not running"));
        return service->scanSettings()->threadDelay();
    };
    m_threadCount = [] { return ScanSettings::threadCount(); };
    m_readbackEnabled = [] { return HiCache::getInstance()->getBool(HiCache::readbackEnabledKey).value_or(true); };
}

void BatchRunner::setReadbackEnabledProvider(ReadbackEnabledProvider provider)
{
    m_readbackEnabled = std::move(provider);
}

bool BatchRunner::readbackEnabled() const
{
    // An empty provider counts as switched off; calling an empty std::function would throw.
    return m_readbackEnabled && m_readbackEnabled();
}

void BatchRunner::setThreadDelayProvider(ThreadDelayProvider provider)
{
    m_threadDelay = std::move(provider);
}

void BatchRunner::setThreadCountProvider(ThreadCountProvider provider)
{
    m_threadCount = std::move(provider);
}

int BatchRunner::threadCount() const
{
    // Clearing the provider brings back the default count instead of failing.
    return m_threadCount ? m_threadCount() : ScanSettings::threadCount();
}

// ---- operations -------------------------------------------------------------------------

BatchRun *BatchRunner::commonCommandAction(const QString &code, const QList<MachineLogModel> &rows)
{
    if (rows.isEmpty()) {
        _alertNoSelection();
        return nullptr;
    }
    // Building the commands and devices may throw as well as starting the run; a standard
    // exception from any of these steps is logged and becomes the same nullptr as a refusal.
    try {
        const QStringList cmdList = BatchCommands::commonCommands(code);
        QStringList skipped;
        // Whether mask and gateway are required follows from the built commands, not from the
        // code, and the miners left out are collected in skipped.
        const QList<ScanIpModel> devices =
            BatchCommands::commonDevicesFromRows(rows, BatchCommands::needsNetworkSettings(cmdList), &skipped);
        if (!skipped.isEmpty()) {
            Logger::log(QStringLiteral("以下机器缺少IP、掩码或网关, 不发送指令: ") +
                        skipped.join(QStringLiteral(", ")));
            emit devicesSkipped(skipped);
        }
        // Wake is a bare reboot like the reboot action: only its code tells what to read back.
        const ReadbackPlan readback = code == QLatin1String("12") ? ReadbackPlan::wake() : ReadbackPlan();
        // For codes other than "12" the plan passed here is inactive, which lets the next method
        // derive one from the commands.
        return multiCommonAction(BatchCommands::splitDevices(devices, threadCount()), cmdList, true, readback);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("执行指令出现异常: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

BatchRun *BatchRunner::changePool(const PoolModel &pool, int workType, const QList<MachineLogModel> &rows)
{
    if (rows.isEmpty()) {
        _alertNoSelection();
        return nullptr;
    }
    const HiCache *cache = HiCache::getInstance();
    // The admin login comes from the cache at this moment, so the commands keep these credentials
    // even if the setting changes while the run is busy.
    const QStringList cmdList =
        BatchCommands::poolCommands(pool, workType, cache->deviceAdminUser(), cache->deviceAdminPassword());
    return _multiChangePoolAction(BatchCommands::splitDevices(BatchCommands::devicesFromRows(rows), threadCount()),
                                  cmdList);
}

BatchRun *BatchRunner::saveSwitchMode(const QString &selectMode, const QString &powerLevel, int restartType,
                                      const QList<MachineLogModel> &rows)
{
    try {
        Logger::log(QStringLiteral("保存模式切换: selectMode = ") + selectMode + QStringLiteral("  powerLevel = ") +
                    powerLevel + QLatin1Char(' '));
        const QStringList cmdList = BatchCommands::switchModeCommands(selectMode, powerLevel, restartType);
        Logger::log(QStringLiteral("准备发送指令 [") + cmdList.join(QStringLiteral(", ")) + QLatin1Char(']'));
        return _multiSwitchModeAction(BatchCommands::splitDevices(BatchCommands::devicesFromRows(rows), threadCount()),
                                      cmdList);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("切换模式出现异常: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

// ---- runners ----------------------------------------------------------------------------

BatchRun *BatchRunner::multiCommonAction(const BatchRun::Shards &shards, const QStringList &cmdList, bool withSummary,
                                         const ReadbackPlan &readback)
{
    Logger::log(QStringLiteral("multiCommonAction 开始执行 - devicesList = [") + shardsText(shards) +
                QStringLiteral("] cmdList = [") + HiConstant::commandsForLog(cmdList).join(QStringLiteral(", ")) +
                QLatin1Char(']'));
    // An active plan from the caller wins; otherwise the commands themselves decide what is read
    // back.
    return _runWithSummary(shards, cmdList, false, withSummary,
                           readback.isActive() ? readback : ReadbackPlan::fromCommands(cmdList));
}

BatchRun *BatchRunner::_multiChangePoolAction(const BatchRun::Shards &shards, const QStringList &cmdList)
{
    Logger::log(QStringLiteral("_multiChangePoolAction 开始执行 - devicesList = [") + shardsText(shards) +
                QStringLiteral("] cmdList = [") + HiConstant::commandsForLog(cmdList).join(QStringLiteral(", ")) +
                QLatin1Char(']'));
    return _runWithSummary(shards, cmdList, false, true, ReadbackPlan::fromCommands(cmdList));
}

BatchRun *BatchRunner::_multiSwitchModeAction(const BatchRun::Shards &shards, const QStringList &cmdList)
{
    return _runWithSummary(shards, cmdList, true, true, ReadbackPlan::fromCommands(cmdList));
}

BatchRun *BatchRunner::retryReadback(const ReadbackSummary &summary)
{
    const QList<ScanIpModel> devices = summary.retryableDevices();
    // Both are needed: without devices there is nobody to ask, and without an active plan the new
    // run could not tell whether the retry took effect.
    if (devices.isEmpty() || !summary.plan.isActive())
        return nullptr;
    Logger::log(QStringLiteral("重试未生效的机器: ") + summary.retryable().join(QStringLiteral(", ")) +
                QStringLiteral(" cmdList = [") +
                HiConstant::commandsForLog(summary.cmdList).join(QStringLiteral(", ")) + QLatin1Char(']'));
    // Commands, worker kind and plan come from the summary as the first run stored them, while the
    // shards are cut anew with the current thread count. The retry is a run with its own id and
    // its own summary.
    return _runWithSummary(BatchCommands::splitDevices(devices, threadCount(), QStringLiteral("重试未生效 - ")),
                           summary.cmdList, summary.modeWorker, true, summary.plan);
}

BatchRun *BatchRunner::startRun(const BatchRun::Shards &shards, const BatchRun::EntryFactory &factory,
                                BatchRun::Handler onResults, BatchRun::Handler onBegin)
{
    auto *run = new BatchRun(this);
    // Both handlers are in place before the start, so no early message meets an unset one.
    run->setResultHandler(std::move(onResults));
    run->setBeginHandler(std::move(onBegin));
    if (!run->start(shards, factory)) {
        // A plain delete is enough because a refused start has created no worker and nobody else
        // has seen the run.
        delete run;
        return nullptr;
    }
    emit runStarted(run);
    return run;
}

WorkerMultiMessageData BatchRunner::workerData(const QList<ScanIpModel> &shard, const QStringList &cmdList) const
{
    WorkerMultiMessageData data;
    data.devicesList = shard;
    data.cmdList = cmdList;
    // Only a list made purely of reboots is paced; for other commands the delay provider isn't
    // even asked, so its failure can't affect them.
    if (!BatchWorkers::isRebootOnly(cmdList))
        return data;
    // A standard exception is stored as text in the record instead of leaving this method, so the
    // run can still start and the worker receives the reason.
    try {
        if (!m_threadDelay)
            throw HiError(QStringLiteral("no thread delay setting"));
        // Seconds become whole milliseconds held between 0 and ten minutes: 1.5 gives 1500, -2
        // gives 0 and 700 gives 600000. The bound also keeps the cast to int in range.
        data.threadDelayMs = int(qBound(qint64(0), qRound64(m_threadDelay() * 1000.0), qint64(600000)));
    } catch (const std::exception &e) {
        data.threadDelayError = QString::fromUtf8(e.what());
    }
    return data;
}

BatchRun *BatchRunner::_runWithSummary(const BatchRun::Shards &shards, const QStringList &cmdList, bool modeWorker,
                                       bool withSummary, const ReadbackPlan &readback)
{
    if (!_checkCommands(cmdList))
        return nullptr;
    // Built once with an empty shard, so the delay is read a single time on the calling thread and
    // is the same for each worker.
    WorkerMultiMessageData common = workerData({}, cmdList);
    // Nobody sees the read-back of a run without a summary (the schedules'): it is skipped.
    if (withSummary && readback.isActive() && readbackEnabled()) {
        common.readback = readback;
        common.readbackTiming = m_readbackTiming;
    }
    // The record is captured by value and copied per shard, so the worker entries don't refer to
    // locals of this method, which returns while they run.
    const BatchRun::EntryFactory factory = [common, modeWorker](const QList<ScanIpModel> &shard) {
        WorkerMultiMessageData data = common;
        data.devicesList = shard;
        if (modeWorker)
            return WorkerThread::Entry([data](WorkerContext &c) { BatchWorkers::_workerMultiSwitchMode(data, c); });
        return WorkerThread::Entry([data](WorkerContext &c) { BatchWorkers::_workerMultiPing(data, c); });
    };
    auto *run = new BatchRun(this);
    // Tested on the stored record, not on the argument, so it is true only if the summary, plan
    // and setting conditions above all held.
    const bool readingBack = common.readback.isActive();
    if (readingBack) {
        ReadbackSummary &summary = run->readback();
        // The full device records are kept because the verdict lists hold only IPs, which are not
        // enough to send the commands again.
        for (const QList<ScanIpModel> &shard : shards)
            summary.devices << shard;
        summary.cmdList = cmdList;
        summary.modeWorker = modeWorker;
        summary.plan = common.readback;
    }
    // The raw run pointer is valid here because the run itself owns this handler. The read-back
    // pointer is null when nothing is read back, which makes the parser ignore verdicts.
    run->setResultHandler([run, readingBack](const QVariant &payload) {
        _parseResult(payload.toStringList(), run->successList(), run->failList(),
                     readingBack ? &run->readback() : nullptr, &run->failReasons());
        // Successes and failures together are the miners with a result: 7 and 2 out of 20 report 9
        // of 20.
        run->reportProgress(int(run->successList().size() + run->failList().size()));
    });
    if (withSummary) {
        // Connected before the start so the end can't be missed. The lists are copied while the
        // run still exists, and the operation name is read only now, so a starter may set it on
        // the returned run.
        connect(run, &BatchRun::finished, this, [this, run, readingBack](qint64 elapsedMs) {
            BatchRunSummary summary;
            summary.runId = run->id();
            summary.operation = run->operation();
            summary.successList = run->successList();
            summary.failList = run->failList();
            summary.failReasons = run->failReasons();
            if (readingBack)
                summary.readback = run->readback();
            summary.elapsedMs = elapsedMs;
            emit summaryReady(summary);
        });
    }
    if (!run->start(shards, factory)) {
        delete run;
        return nullptr;
    }
    // Announced only after a successful start, so listeners find the worker and device counts
    // filled in.
    emit runStarted(run);
    return run;
}

bool BatchRunner::_checkCommands(const QStringList &cmdList)
{
    if (!cmdList.isEmpty())
        return true;
    emit refused(Refusal::NoCommands);
    Logger::log(QStringLiteral("错误: 指令为空 cmdList = []"));
    return false;
}

void BatchRunner::_alertNoSelection()
{
    emit refused(Refusal::NoMiners);
}

QString BatchRunner::failReasonOf(const QString &value)
{
    const std::optional<QString> refusal = BatchResult::refusalMessage(value);
    // A refusal with Msg=locked gives "locked"; a refusal without a message gives the whole reply,
    // and a marker gives itself, so a failed miner isn't left with an empty reason just because
    // Msg is missing.
    return refusal && !refusal->isEmpty() ? *refusal : value.trimmed();
}

void BatchRunner::_parseResult(const QStringList &texts, QStringList &successList, QStringList &failList,
                               ReadbackSummary *readback, QHash<QString, QString> *failReasons)
{
    Logger::log(QStringLiteral("发送指令, 收到返回值 [") + texts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    for (const QString &text : texts) {
        const std::optional<KeyValueModel> result = BatchResult::fromText(text);
        if (!result) {
            Logger::log(QStringLiteral("解析返回值出现异常: ") + text);
            return;
        }
        Logger::log(QStringLiteral("解析更改后的返回值 ") + result->toString());
        // The value is judged before the verdict is looked at, so success means the miner
        // acknowledged the command, not that the change was confirmed.
        if (BatchResult::isFailure(result->value.toString())) {
            failList << result->key;
            if (failReasons)
                failReasons->insert(result->key, failReasonOf(result->value.toString()));
        } else
            successList << result->key;
        const std::optional<ReadbackVerifier::Verdict> verdict =
            ReadbackVerifier::verdictFromText(BatchResult::readbackOf(text).value_or(QString()));
        // The miner is already counted at this point; skipping affects the read-back lists alone.
        // One that acknowledged but did not change is therefore in both successList and
        // notApplied.
        if (!readback || !verdict)
            continue;
        // The last branch takes whatever verdict the three tests leave over, so a newly added
        // verdict would be listed as unreachable until it gets its own test.
        if (*verdict == ReadbackVerifier::Verdict::Applied)
            readback->applied << result->key;
        else if (*verdict == ReadbackVerifier::Verdict::NotApplied)
            readback->notApplied << result->key;
        else if (*verdict == ReadbackVerifier::Verdict::NotVerifiable)
            readback->notVerifiable << result->key;
        else
            readback->unreachable << result->key;
    }
}
