/*
 * Sends one command typed by the user to the machines of the given rows and collects their answers
 * in a map by key. sendCommand splits the machines into shards and starts a batch run, whose
 * payloads arrive in _parseCommandAndSave while it works. Several runs may overlap: m_runs holds
 * them for stop, and m_activeRuns decides when isSendingChanged is emitted.
 */
#include "engine/send_command_run.h"

#include "engine/batch_commands.h"
#include "engine/batch_result.h"
#include "engine/batch_runner.h"
#include "engine/batch_workers.h"
#include "utils/logger.h"

#include <utility>

SendCommandRun::SendCommandRun(BatchRunner *runner, QObject *parent) : QObject(parent), m_runner(runner) {}

BatchRun *SendCommandRun::sendCommand(const QString &command, const QList<MachineLogModel> &rows)
{
    // A blank command or an empty selection starts nothing and returns null.
    if (command.trimmed().isEmpty() || rows.isEmpty())
        return nullptr;
    const BatchRun::Shards shards =
        BatchCommands::splitDevices(BatchCommands::devicesFromRows(rows), m_runner->threadCount());
    return _multiCommandAction(shards, command);
}

BatchRun *SendCommandRun::_multiCommandAction(const BatchRun::Shards &shards, const QString &command)
{
    const WorkerMultiMessageData common = m_runner->workerData({}, {command});
    // The shared data is captured by value, and each shard gets a copy with its own device list.
    const BatchRun::EntryFactory factory = [common](const QList<ScanIpModel> &shard) {
        WorkerMultiMessageData data = common;
        data.devicesList = shard;
        return WorkerThread::Entry([data](WorkerContext &c) { BatchWorkers::_workerMultiPing(data, c); });
    };
    BatchRun *run = m_runner->startRun(
        shards, factory, [this](const QVariant &payload) { _parseCommandAndSave(payload.toStringList()); });
    if (!run)
        return nullptr;
    connect(run, &BatchRun::finished, this, [this, run] { _runEnded(run); });
    m_runs << run;
    // Only the first of several overlapping runs reports the start of sending; _runEnded reports
    // the end when the last one is done.
    if (++m_activeRuns == 1)
        emit isSendingChanged(true);
    return run;
}

void SendCommandRun::_parseCommandAndSave(const QStringList &texts)
{
    Logger::log(QStringLiteral("发送指令, 收到返回值 [") + texts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    for (const QString &text : texts) {
        const std::optional<KeyValueModel> result = BatchResult::fromText(text);
        if (!result) {
            Logger::log(QStringLiteral("解析指令返回值出现异常: ") + text);
            // The rest of this payload is dropped, but results stored before it stay and the
            // change is still signalled.
            break;
        }
        // Results are kept by key, so a later answer under the same key replaces the earlier one.
        m_commandResultMap.set(result->key, result->value.toString());
    }
    emit commandResultMapChanged();
}

void SendCommandRun::clear()
{
    m_commandResultMap.clear();
    emit commandResultMapChanged();
}

void SendCommandRun::stop()
{
    // The list is emptied before any run is stopped, so the loop works on its own copy. The
    // pointers are guarded because a run may already be deleted.
    const QList<QPointer<BatchRun>> runs = std::exchange(m_runs, {});
    for (const QPointer<BatchRun> &run : runs) {
        if (!run)
            continue;
        // Must come before stop(): otherwise the finished signal would reach _runEnded and lower
        // the count that is reset below.
        disconnect(run, nullptr, this, nullptr);
        run->stop();
    }
    if (std::exchange(m_activeRuns, 0) > 0)
        emit isSendingChanged(false);
}

void SendCommandRun::_runEnded(BatchRun *run)
{
    m_runs.removeAll(run);
    if (--m_activeRuns == 0)
        emit isSendingChanged(false);
}
