#pragma once

#include "engine/worker_killable_data.h"
#include "engine/worker_multi_message_data.h"
#include "engine/worker_thread.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Entry functions of the batch worker threads. Each runs on its own thread with a copy of
// its start record, talks to its miners one after the other through TcpUtils, and reports
// through its context as [kind, payload] lists:
//   [0, results]   after every block of up to 100 miners (a result is the JSON text of
//                  {"key": ip, "value": reply or marker}); the LED watch sends [0, ip]
//   [2, ...]       the firmware worker: the JSON text of the miner it starts on;
//                  the LED watch: its StopPortHandle
//   [1, name]      once, as the last message
// A worker never touches the database, the settings or any view. Every command it logs
// goes through HiConstant::commandForLog, so pool credentials never reach the log.
class BatchWorkers final {
public:
    static constexpr int kBlockSize = 100;
    static constexpr int kReplyTimeoutMs = 2000;
    static constexpr int kLastChunkTimeoutMs = 60000;
    static constexpr int kRebootLeadMs = 100;
    static constexpr int kPollPauseMs = 50;

    // The common worker: every command of the list to every miner, placeholders filled per
    // miner, three attempts each. A miner's result is "未响应" as soon as one command goes
    // unanswered, its refusal (STATUS=E or F) as soon as it refuses one (in both cases its
    // remaining commands are not sent), else the reply to the last command.
    // A reboot at the end of a list waits 100 ms; a reboot-only list (reboot, wake) pauses
    // threadDelayMs after every miner. With a read-back plan, each block is read back before
    // it is sent (_readBackBlock).
    static void _workerMultiPing(const WorkerMultiMessageData &data, WorkerContext &context);

    // Mode commands, sent as they stand, one attempt each. A miner's list stops at the first
    // command that is not acknowledged (ModeAck), with the result "失败"; a final reboot's
    // reply is taken as it is (a refused reboot counts as a failure).
    static void _workerMultiSwitchMode(const WorkerMultiMessageData &data, WorkerContext &context);

    // Firmware chunks followed by the reboot. The reply to the last chunk may take up to
    // 60 s; a last chunk answered with "failed", or any chunk refused (STATUS=E or F), ends
    // the miner without a reboot.
    static void _workerMultiUpgrade(const WorkerMultiMessageData &data, WorkerContext &context);

    // Polls the LED state of its miners every 50 ms until each was found lit (then switches
    // it off and reports it) or it is told to stop through its StopPort or its context.
    static void _workerWhilePing(const WorkerKillableData &data, WorkerContext &context);

    // Exactly one command, the reboot: the runs paced per miner (reboot and wake).
    static bool isRebootOnly(const QStringList &cmdList);

private:
    // Walks the shard in blocks of kBlockSize miners until the worker is stopped: `each`
    // adds a miner's results to its block, each block is sent as [0, results], and
    // [1, name] ends the walk.
    using DeviceStep = std::function<void(const ScanIpModel &device, QStringList &results)>;
    // Called with a block's miners and results before the block is sent.
    using BlockEnd = std::function<void(const QList<ScanIpModel> &block, QStringList &results, qint64 blockStartMs)>;
    static void _walkBlocks(const QList<ScanIpModel> &devices, WorkerContext &context, const DeviceStep &each,
                            const BlockEnd &blockEnd = {});
    // The read-back of one block (data.readback active): every miner with a successful result
    // is asked again until judged or the wait runs out, and its result gets the verdict.
    static void _readBackBlock(const WorkerMultiMessageData &data, const QList<ScanIpModel> &block,
                               QStringList &results, qint64 blockStartMs, const WorkerContext &context);
    static BlockEnd _readBackHook(const WorkerMultiMessageData &data, const WorkerContext &context);
    // A device record without an address is skipped (logged with the operation's prefix).
    static bool _hasIp(const ScanIpModel &device, const QString &logPrefix);
    static std::optional<QString> _pingOne(const ScanIpModel &device, const QStringList &cmdList);
    static QString _switchModeOne(const ScanIpModel &device, const QStringList &cmdList);
    static QStringList _upgradeOne(const ScanIpModel &device, const QStringList &cmdList, qint64 workerStartMs);
    static void _pauseAfterMiner(const WorkerMultiMessageData &data, const WorkerContext &context);
    // Logs a miner's refusal with its address and message (the command without credentials).
    static void _logRefusal(const QString &prefix, const QString &ip, const QString &command, const QString &message);
    static bool _pollLed(const ScanIpModel &device, const WorkerContext &context);
    // Sleeps in short steps so a stopped worker does not linger for a long pause.
    static void _pause(int ms, const WorkerContext &context);
    // One exchange; an error after the reply (the only one the client raises) counts as no reply.
    static std::optional<QString> _send(const ScanIpModel &device, const QString &command, int timeoutMs);
};
