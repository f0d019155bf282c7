#pragma once

#include "engine/batch_run.h"
#include "engine/batch_run_summary.h"
#include "engine/readback_plan.h"
#include "engine/readback_summary.h"
#include "engine/readback_timing.h"
#include "engine/worker_multi_message_data.h"
#include "model/machine_log_model.h"
#include "model/pool_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The batch command runner of the home page and of the schedules: turns the selected rows
// into device records, cuts them into at most threadCount shards, runs one worker per
// shard and counts each miner as a success or a failure ("未响应" and "失败" are failures).
//
// Lives on the UI thread and touches no view. The home controller connects:
//  - runStarted(run): a run began (its progress() feeds the progress sheet);
//  - summaryReady(summary): how a finished run ended (not for the schedules' runs), its own
//    numbers under its own run id and operation; failList holds the IPs that the "Check"
//    action searches for; readback is set when the run's miners were asked again after the
//    change (pool, mode, sleep, wake, LED, DHCP/static, new addresses) and the read-back is
//    switched on; retryReadback(readback) runs it again for the miners reported not applied
//    or unreachable;
//  - refused(reason): nothing selected (NoMiners) or nothing to send (NoCommands);
//  - devicesSkipped(ips): miners left out of an operation, the others go on.
// Every method that starts something returns the run, or nullptr when nothing was
// started (then no summary follows and the caller closes its progress sheet).
class BatchRunner final : public QObject {
    Q_OBJECT
public:
    // Seconds to pause after each miner of a reboot or wake run; may throw when the
    // setting cannot be read. The default asks the registered PlaceService.
    using ThreadDelayProvider = std::function<double()>;
    // The thread count in force; the default is ScanSettings::threadCount().
    using ThreadCountProvider = std::function<int()>;
    // Whether changes are read back; the default reads HiCache (on when absent).
    using ReadbackEnabledProvider = std::function<bool()>;

    // Why an operation started nothing.
    enum class Refusal { NoMiners, NoCommands };
    Q_ENUM(Refusal)

    explicit BatchRunner(QObject *parent = nullptr);

    void setThreadDelayProvider(ThreadDelayProvider provider);
    void setThreadCountProvider(ThreadCountProvider provider);
    void setReadbackEnabledProvider(ReadbackEnabledProvider provider);
    void setReadbackTiming(const ReadbackTiming &timing) { m_readbackTiming = timing; }
    bool readbackEnabled() const;
    int threadCount() const;

    // ---- operations on selected rows ----------------------------------------------------
    // LED on/off, reboot, DHCP, STATIC, sleep, wake ("1" "2" "3" "8" "10" "11" "12").
    // No rows: alert "请选择机器". STATIC leaves out the miners without address, mask or
    // gateway (alert naming them) and goes on with the others.
    BatchRun *commonCommandAction(const QString &code, const QList<MachineLogModel> &rows);
    // The three pools of the configuration and a reboot to every row's miner.
    BatchRun *changePool(const PoolModel &pool, int workType, const QList<MachineLogModel> &rows);
    // The mode (and level) commands, with a final reboot when restartType is 1.
    BatchRun *saveSwitchMode(const QString &selectMode, const QString &powerLevel, int restartType,
                             const QList<MachineLogModel> &rows);

    // ---- runners ------------------------------------------------------------------------
    // The common worker; the summary follows only when withSummary is true. The read-back
    // (summary runs only) follows `readback`, or the command list when it has no kind.
    BatchRun *multiCommonAction(const BatchRun::Shards &shards, const QStringList &cmdList, bool withSummary = true,
                                const ReadbackPlan &readback = ReadbackPlan());
    // The common worker with a summary (pool change, IP change).
    BatchRun *_multiChangePoolAction(const BatchRun::Shards &shards, const QStringList &cmdList);
    // The mode worker with a summary.
    BatchRun *_multiSwitchModeAction(const BatchRun::Shards &shards, const QStringList &cmdList);
    // The same operation, same commands and worker, for the miners the read-back reported
    // not applied or unreachable (ReadbackSummary::retryable); nullptr when there are none.
    BatchRun *retryReadback(const ReadbackSummary &summary);

    // Starts a run of any worker; for the other operations of the engine (raw command,
    // firmware upgrade, LED watch). nullptr when there are no shards.
    BatchRun *startRun(const BatchRun::Shards &shards, const BatchRun::EntryFactory &factory,
                       BatchRun::Handler onResults, BatchRun::Handler onBegin = {});
    // A worker's start record: the shard, the commands and the pacing of reboot runs.
    WorkerMultiMessageData workerData(const QList<ScanIpModel> &shard, const QStringList &cmdList) const;

    // Sorts the miners of one results message: "未响应" and "失败" into failList, any
    // other value into successList. A text that is not a result object ends the message
    // (logged); the miners sorted before it stay sorted.
    // With `readback`, the results carrying a verdict are also sorted into its lists; with
    // `failReasons`, each failure's reason (BatchRunSummary::failReasons) is kept.
    static void _parseResult(const QStringList &texts, QStringList &successList, QStringList &failList,
                             ReadbackSummary *readback = nullptr, QHash<QString, QString> *failReasons = nullptr);
    // The reason a failed result gives: its refusal message, else the result itself.
    static QString failReasonOf(const QString &value);

signals:
    void runStarted(BatchRun *run);
    void summaryReady(const BatchRunSummary &summary);
    // Nothing was started, and why.
    void refused(BatchRunner::Refusal reason);
    // Selected miners that an operation had to leave out (STATIC needs each miner's address,
    // mask and gateway); the others go on.
    void devicesSkipped(const QStringList &ips);

private:
    BatchRun *_runWithSummary(const BatchRun::Shards &shards, const QStringList &cmdList, bool modeWorker,
                              bool withSummary, const ReadbackPlan &readback);
    bool _checkCommands(const QStringList &cmdList);
    void _alertNoSelection();

    ThreadDelayProvider m_threadDelay;
    ThreadCountProvider m_threadCount;
    ReadbackEnabledProvider m_readbackEnabled;
    ReadbackTiming m_readbackTiming;
};
