#pragma once

#include "engine/batch_run.h"
#include "model/machine_log_model.h"
#include "model/pool_model.h"
#include "model/scan_ip_model.h"

#include <QList>
#include <QString>
#include <QStringList>

// The command lists and device records of the batch operations, built from the rows the
// operator selected (in selection order). Pure functions: nothing is sent, nothing stored.
class BatchCommands final {
public:
    static constexpr qint64 kMinerPort = 4028;
    static constexpr int kUpgradeThreadLimit = 3;

    // workType values of the pool change
    static constexpr int kWorkerWithIp = 1; // worker.ip: each miner its own worker name
    static constexpr int kWorkerOnly = 2;

    // restartType values of the mode switch
    static constexpr int kRestartYes = 1;
    static constexpr int kRestartNo = 2;

    // What an action button of the home page leads to.
    enum class SegmentAction { CommonCommand, ChangeIp, SwitchMode, SendCommand, ChangePool, Upgrade, Unknown };
    // "1" "2" "3" "8" "10" "11" "12": a common command; "4" the IP change; "5" the mode
    // switch; "6" the raw command; "7" the pool change; "9" the firmware upgrade.
    static SegmentAction segmentAction(const QString &code);

    // Codes of the seven common commands ("1", "2", "3", "8", "10", "11", "12").
    static bool isCommonCommandCode(const QString &code);
    // The command list of a common command; empty for any other code.
    static QStringList commonCommands(const QString &code);
    // Whether the list needs every device's address, mask and gateway (STATIC).
    static bool needsNetworkSettings(const QStringList &cmdList);

    // One record per row with an address: ip, port 4028. Rows without an address are
    // skipped (logged); their ids are not needed by any operation.
    static QList<ScanIpModel> devicesFromRows(const QList<MachineLogModel> &rows);
    // The records of the common commands: ip and targetIp = the row's address, mask and
    // gateway from the row. With requireNetwork, a row missing any of the three is left
    // out and its address (or "id <n>") appended to skipped.
    static QList<ScanIpModel> commonDevicesFromRows(const QList<MachineLogModel> &rows, bool requireNetwork,
                                                    QStringList *skipped);

    // The worker field of the pool commands: worker + ".[%work_ip%]" (kWorkerWithIp) or worker.
    static QString workerField(const QString &worker, int workType);
    // The pool command joins its fields with "," and its parts with "|": a field holding
    // either (a worker, an address, a password, the administrator login) would shift every
    // field after it on the miner. Such text is refused where it is entered.
    static bool fitsCommandField(const QString &text)
    {
        return !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('|'));
    }
    // The three pool commands of a configuration followed by the reboot. Carries secrets:
    // log only through HiConstant::commandsForLog.
    static QStringList poolCommands(const PoolModel &pool, int workType, const QString &adminUser,
                                    const QString &adminPassword);

    // Mode "1" normal, "2" high performance, "3" power mode with the level command; then the
    // reboot when restartType is kRestartYes. An unknown mode gives an empty list.
    static QStringList switchModeCommands(const QString &selectMode, const QString &powerLevel, int restartType);
    // The level text when it already is a power level command, else the command for it.
    static QString powerLevelCommand(const QString &powerLevel);

    // DNS, the new static address (filled per miner with its targetIp), reboot.
    static QStringList changeIpCommands(const QString &mask, const QString &gateway, const QString &dns1,
                                        const QString &dns2);

    // The upload commands followed by the reboot.
    static QStringList upgradeRunCommands(const QStringList &upgradeCommandList);

    // min(devices, limit) contiguous shards. Logs logPrefix + "需要拆分为 n 个分片".
    static BatchRun::Shards splitDevices(const QList<ScanIpModel> &devices, int limit,
                                         const QString &logPrefix = QString());
};
