/*
 * Translates operator choices into miner command lists and selected rows into device records.
 * Button codes are first mapped to an action; the builders then assemble the commands for it, with
 * any reboot placed last so that the settings come before it. Device lists keep the order of the
 * rows and are finally cut into shards for parallel work. Nothing is kept between calls.
 */
#include "engine/batch_commands.h"

#include "utils/hi_constant.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

namespace {

// Text of spaces alone counts as missing, which is why the callers trim what they copy.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty();
}

QString rowName(const MachineLogModel &row)
{
    if (hasText(row.ip))
        return *row.ip;
    return QStringLiteral("id ") + (row.id ? QString::number(*row.id) : QStringLiteral("null"));
}

} // namespace

// The common codes are tested first, through the command table itself, so a code added there is
// routed without a change here. Unlisted codes, the empty one included, give Unknown.
BatchCommands::SegmentAction BatchCommands::segmentAction(const QString &code)
{
    if (isCommonCommandCode(code))
        return SegmentAction::CommonCommand;
    if (code == QLatin1String("4"))
        return SegmentAction::ChangeIp;
    if (code == QLatin1String("5"))
        return SegmentAction::SwitchMode;
    if (code == QLatin1String("6"))
        return SegmentAction::SendCommand;
    if (code == QLatin1String("7"))
        return SegmentAction::ChangePool;
    if (code == QLatin1String("9"))
        return SegmentAction::Upgrade;
    return SegmentAction::Unknown;
}

// Relies on every common code having a non-empty list; an entry with no commands would stop being
// recognised.
bool BatchCommands::isCommonCommandCode(const QString &code)
{
    return !commonCommands(code).isEmpty();
}

// Codes "3" and "12" share one list. The two network changes, "8" and "10", carry their own reboot
// after the setting.
QStringList BatchCommands::commonCommands(const QString &code)
{
    const QString reboot = HiConstant::CMD_REBOOT;
    if (code == QLatin1String("1"))
        return {HiConstant::CMD_LED_ON};
    if (code == QLatin1String("2"))
        return {HiConstant::CMD_LED_OFF};
    if (code == QLatin1String("3") || code == QLatin1String("12"))
        return {reboot};
    if (code == QLatin1String("8"))
        return {HiConstant::CMD_DHCP, reboot};
    if (code == QLatin1String("10"))
        return {HiConstant::CMD_STATIC, reboot};
    if (code == QLatin1String("11"))
        return {HiConstant::CMD_SOFTOFF};
    return {};
}

// One placeholder of the three in any command is enough. The answer fits the requireNetwork
// argument of commonDevicesFromRows, which drops rows that could not fill them.
bool BatchCommands::needsNetworkSettings(const QStringList &cmdList)
{
    for (const QString &command : cmdList) {
        if (command.contains(HiConstant::PLACEHOLDER_IP) || command.contains(HiConstant::PLACEHOLDER_MASK) ||
            command.contains(HiConstant::PLACEHOLDER_GATEWAY))
            return true;
    }
    return false;
}

QList<ScanIpModel> BatchCommands::devicesFromRows(const QList<MachineLogModel> &rows)
{
    QList<ScanIpModel> devices;
    devices.reserve(rows.size());
    for (const MachineLogModel &row : rows) {
        if (!hasText(row.ip)) {
            Logger::log(QStringLiteral("选中的机器没有IP, 跳过: id = ") + rowName(row));
            continue;
        }
        ScanIpModel device;
        device.ip = row.ip->trimmed();
        device.port = kMinerPort;
        devices << device;
    }
    return devices;
}

// A row without an address is left out in either mode. Without requireNetwork, a row lacking mask
// or gateway is still kept and that field stays unset. Names are appended to skipped, which is not
// cleared first and may be null.
QList<ScanIpModel> BatchCommands::commonDevicesFromRows(const QList<MachineLogModel> &rows, bool requireNetwork,
                                                        QStringList *skipped)
{
    QList<ScanIpModel> devices;
    for (const MachineLogModel &row : rows) {
        const bool complete = hasText(row.ip) && hasText(row.mask) && hasText(row.gateway);
        if (!hasText(row.ip) || (requireNetwork && !complete)) {
            if (skipped)
                *skipped << rowName(row);
            continue;
        }
        ScanIpModel device;
        device.ip = row.ip->trimmed();
        device.targetIp = device.ip;
        device.port = kMinerPort;
        if (hasText(row.mask))
            device.mask = row.mask->trimmed();
        if (hasText(row.gateway))
            device.gateway = row.gateway->trimmed();
        devices << device;
    }
    return devices;
}

// Any workType other than kWorkerOnly gets the per-miner form, unknown values included.
QString BatchCommands::workerField(const QString &worker, int workType)
{
    return workType == kWorkerOnly ? worker : HiConstant::workerWithIp(worker);
}

// The result has four commands: one for each pool index 0 to 2, then the reboot. A missing address
// is passed as empty text, not skipped, so each address keeps its own index. The worker and
// password are the same for all three pools.
QStringList BatchCommands::poolCommands(const PoolModel &pool, int workType, const QString &adminUser,
                                        const QString &adminPassword)
{
    const QString worker = workerField(pool.worker.value_or(QString()), workType);
    const QString password = pool.password.value_or(QString());
    const std::optional<QString> urls[3] = {pool.pool1, pool.pool2, pool.pool3};
    QStringList commands;
    for (int index = 0; index < 3; ++index)
        commands << HiConstant::setPoolCommand(adminUser, adminPassword, index, urls[index].value_or(QString()), worker,
                                               password);
    commands << HiConstant::CMD_REBOOT;
    return commands;
}

// Trimming comes before the prefix test, so a complete command typed with leading spaces is
// recognised and not wrapped a second time.
QString BatchCommands::powerLevelCommand(const QString &powerLevel)
{
    const QString level = powerLevel.trimmed();
    if (level.startsWith(HiConstant::CMD_POWER_LEVEL_PREFIX))
        return level;
    return HiConstant::powerLevelSetCommand(level);
}

// Mode "3" with kRestartYes gives three commands: the mode, its level, then the reboot. The power
// level is ignored in the other modes.
QStringList BatchCommands::switchModeCommands(const QString &selectMode, const QString &powerLevel, int restartType)
{
    QStringList commands;
    if (selectMode == QLatin1String("1"))
        commands << HiConstant::CMD_WORKMODE_NORMAL;
    else if (selectMode == QLatin1String("2"))
        commands << HiConstant::CMD_WORKMODE_HIGH_PERFORMANCE;
    else if (selectMode == QLatin1String("3"))
        commands << HiConstant::CMD_WORKMODE_POWER << powerLevelCommand(powerLevel);
    else
        return {};
    // Only kRestartYes adds the reboot; any other value counts as no restart.
    if (restartType == kRestartYes)
        commands << HiConstant::CMD_REBOOT;
    return commands;
}

// Takes no address, because the list is shared by all selected miners and each one's own address
// is filled in later.
QStringList BatchCommands::changeIpCommands(const QString &mask, const QString &gateway, const QString &dns1,
                                            const QString &dns2)
{
    return {HiConstant::dnsCommand(dns1, dns2), HiConstant::changeIpStaticCommand(mask, gateway),
            HiConstant::CMD_REBOOT};
}

// Works on a copy, so the caller's list stays without the reboot. An empty list still yields the
// reboot alone.
QStringList BatchCommands::upgradeRunCommands(const QStringList &upgradeCommandList)
{
    QStringList commands = upgradeCommandList;
    commands << HiConstant::CMD_REBOOT;
    return commands;
}

// No shard is empty by count: 10 devices with limit 3 make 3 shards, 2 devices make 2. A negative
// limit counts as 0.
BatchRun::Shards BatchCommands::splitDevices(const QList<ScanIpModel> &devices, int limit, const QString &logPrefix)
{
    const int n = int(qMin<qsizetype>(devices.size(), qMax(0, limit)));
    Logger::log(logPrefix + QStringLiteral("需要拆分为 %1 个分片").arg(n));
    // Leaves before the split, so splitList is never asked for zero parts.
    if (n == 0)
        return {};
    return HiUtils::splitList(devices, n);
}
