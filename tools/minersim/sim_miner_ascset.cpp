// The "ascset|0,<name>[,<param>]" commands: each changes the miner as the real device would.
#include "sim_miner.h"

#include "address_range.h"
#include "miner_replies.h"

#include <QStringList>

namespace {

// The parsed number is discarded, since only the success of the parse matters here. A text with a
// space anywhere is refused, even one that AddressRange can read.
bool isIpv4(const QString &text)
{
    quint32 unused = 0;
    return AddressRange::tryFromText(text, &unused) && !text.contains(QLatin1Char(' '));
}

} // namespace

// Splits the body at its first two commas and hands the rest on whole: "0,ip,static,A,B,C" gives
// device "0", name "ip" and param "static,A,B,C". None of the handlers here locks m_mutex although
// they change m_state, so the lock has to be held already.
QByteArray SimMiner::ascset(const QString &body, qint64 nowMs)
{
    const QString device = body.section(QLatin1Char(','), 0, 0);
    const QString name = body.section(QLatin1Char(','), 1, 1);
    const QString param = body.section(QLatin1Char(','), 2);
    bool ok = false;
    const int id = device.toInt(&ok);
    // An empty or non-numeric id gets code 15, while a number other than 0 gets code 107 below.
    if (!ok)
        return MinerReplies::textError(15, QStringLiteral("Missing ASC id"), nowMs);
    if (id != 0)
        return MinerReplies::textError(107, QStringLiteral("Invalid ASC id %1 - range is 0 - 0").arg(device), nowMs);
    if (name == QLatin1String("led"))
        return led(param, nowMs);
    if (name == QLatin1String("reboot"))
        return reboot(param, nowMs);
    if (name == QLatin1String("softoff"))
        return softoff(nowMs);
    if (name == QLatin1String("ip"))
        return ip(param, nowMs);
    if (name == QLatin1String("dns"))
        return dns(param, nowMs);
    if (name == QLatin1String("setpool"))
        return setpool(param, nowMs);
    if (name == QLatin1String("workmode"))
        return workmode(param, nowMs);
    if (name == QLatin1String("power-level-set"))
        return powerLevel(param, nowMs);
    if (name == QLatin1String("upgrade"))
        return upgrade(param, nowMs);
    // Names are matched exactly, case included, so "LED" or an empty name ends here.
    return MinerReplies::ascError(QStringLiteral("unknown option %1").arg(name), nowMs);
}

// "<board>-<value>": value 0 or 1 switches the locating LED, 5 asks for its state.
QByteArray SimMiner::led(const QString &param, qint64 nowMs)
{
    // The board before the dash is not checked. "1-5" gives "5"; without a dash the value is empty
    // and is refused below.
    const QString value = param.section(QLatin1Char('-'), 1);
    if (value == QLatin1String("5"))
        return MinerReplies::ascInfo(QStringLiteral("LED[%1]").arg(m_state.led ? 1 : 0), nowMs);
    if (value != QLatin1String("0") && value != QLatin1String("1"))
        return MinerReplies::ascError(QStringLiteral("invalid led parameter %1").arg(param), nowMs);
    m_state.led = value == QLatin1String("1");
    return MinerReplies::ascOk(nowMs);
}

QByteArray SimMiner::reboot(const QString &param, qint64 nowMs)
{
    if (param != QLatin1String("1"))
        return MinerReplies::ascError(QStringLiteral("invalid reboot parameter %1").arg(param), nowMs);
    // The reply is the same as for a real reboot, but neither the state nor the downtime changes.
    if (m_behavior.ignoreReboot)
        return MinerReplies::ascOk(nowMs);
    // A reboot also ends sleep and turns the LED off; pools, network and work mode stay as they
    // are. Boot time is the moment of the command, not the end of the downtime: at 10000 ms with a
    // downtime of 3000, bootMs is 10000 and m_downUntilMs 13000.
    ++m_state.rebootCount;
    m_state.bootMs = nowMs;
    m_state.uptimeBaseSec = 0;
    m_state.sleeping = false;
    m_state.led = false;
    m_downUntilMs = nowMs + m_behavior.rebootDowntimeMs;
    return MinerReplies::ascOk(nowMs);
}

QByteArray SimMiner::softoff(qint64 nowMs)
{
    m_state.sleeping = true;
    // Whole seconds, rounded down (1700 ms gives 1), and the reply repeats the stored value. A
    // second softoff moves the time forward.
    m_state.sleptAtSec = nowMs / 1000;
    return MinerReplies::ascInfo(QStringLiteral("success softoff:%1").arg(m_state.sleptAtSec), nowMs);
}

// "" reports the settings; "dhcp"; "static,<ip>,<mask>,<gateway>".
QByteArray SimMiner::ip(const QString &param, qint64 nowMs)
{
    if (param.isEmpty())
        return MinerReplies::ascInfo(QStringLiteral("IP[%1]").arg(MinerReplies::ipItem(m_state.network)), nowMs);
    if (param == QLatin1String("dhcp")) {
        // Only the flag changes; the stored addresses stay and are not cleared.
        m_state.network.dhcp = true;
        return MinerReplies::ascOk(nowMs);
    }
    const QStringList parts = param.split(QLatin1Char(','));
    // The count is tested first, so the indexing after it stays in range. Nothing is written until
    // all three addresses pass, so a refused command leaves the old settings whole.
    if (parts.size() != 4 || parts[0] != QLatin1String("static") || !isIpv4(parts[1]) || !isIpv4(parts[2]) ||
        !isIpv4(parts[3]))
        return MinerReplies::ascError(QStringLiteral("invalid ip parameter %1").arg(param), nowMs);
    m_state.network.dhcp = false;
    m_state.network.ip = parts[1];
    m_state.network.mask = parts[2];
    m_state.network.gateway = parts[3];
    return MinerReplies::ascOk(nowMs);
}

QByteArray SimMiner::dns(const QString &param, qint64 nowMs)
{
    // Unlike ip, an empty param is no query: it splits into one empty part and is refused.
    const QStringList parts = param.split(QLatin1Char(','));
    if (parts.size() != 2 || !isIpv4(parts[0]) || !isIpv4(parts[1]))
        return MinerReplies::ascError(QStringLiteral("invalid dns parameter %1").arg(param), nowMs);
    m_state.network.dns1 = parts[0];
    m_state.network.dns2 = parts[1];
    return MinerReplies::ascOk(nowMs);
}

// "<admin user>,<admin password>,<index>,<url>,<worker>,<pool password>"; the pool password
// is the rest of the text and may itself hold commas.
QByteArray SimMiner::setpool(const QString &param, qint64 nowMs)
{
    // Empty parts are kept, so a trailing comma after the worker counts as an empty pool password
    // and still makes six parts.
    const QStringList parts = param.split(QLatin1Char(','));
    if (parts.size() < 6)
        return MinerReplies::ascError(QStringLiteral("setpool needs 6 parameters"), nowMs);
    // The login is checked before the index, so a caller with a wrong login learns nothing about
    // which pools exist.
    if (parts[0] != m_state.adminUser || parts[1] != m_state.adminPassword)
        return MinerReplies::ascError(QStringLiteral("invalid username or password"), nowMs);
    bool ok = false;
    const int index = parts[2].toInt(&ok);
    if (!ok || index < 0 || index >= m_state.pools.size())
        return MinerReplies::ascError(QStringLiteral("invalid pool index %1").arg(parts[2]), nowMs);
    // Reports success with the requested values but leaves the pool alone; the difference shows
    // only when the pools are read back.
    if (m_behavior.keepPoolsOnChange)
        return MinerReplies::ascInfo(
            QStringLiteral("success setpool\npool%1 url: %2\npool%1 user: %3\n").arg(index).arg(parts[3], parts[4]),
            nowMs);
    SimPool &pool = m_state.pools[index];
    pool.url = parts[3];
    pool.user = parts[4];
    // Puts back the commas that split removed: parts "a" and "b" from index 5 on become "a,b".
    pool.password = parts.mid(5).join(QLatin1Char(','));
    // The counters restart even if the same url and worker are set again.
    pool.accepted = pool.rejected = pool.stale = pool.diff1Shares = 0;
    pool.difficultyAccepted = pool.difficultyRejected = pool.difficultyStale = 0;
    return MinerReplies::ascInfo(
        QStringLiteral("success setpool\npool%1 url: %2\npool%1 user: %3\n").arg(index).arg(pool.url, pool.user),
        nowMs);
}

// Words the acknowledgement in the style the behavior selects. For WORKMODE and 2 that is a plain
// OK, "WORKMODE[2]" or "success workmode:2". It reports the value passed in, not the one in
// m_state.
QByteArray SimMiner::modeAck(const QString &name, int value, qint64 nowMs) const
{
    switch (m_behavior.modeAck) {
    case MinerBehavior::ModeAck::PlainOk:
        return MinerReplies::ascOk(nowMs);
    case MinerBehavior::ModeAck::Info:
        return MinerReplies::ascInfo(QStringLiteral("%1[%2]").arg(name.toUpper()).arg(value), nowMs);
    case MinerBehavior::ModeAck::Success:
        break;
    }
    return MinerReplies::ascInfo(QStringLiteral("success %1:%2").arg(name.toLower()).arg(value), nowMs);
}

QByteArray SimMiner::workmode(const QString &param, qint64 nowMs)
{
    bool ok = false;
    const int mode = param.toInt(&ok);
    if (!ok || mode < 0 || mode > 2)
        return MinerReplies::ascError(QStringLiteral("invalid workmode %1").arg(param), nowMs);
    if (m_behavior.refuseModeChange)
        return MinerReplies::ascError(QStringLiteral("workmode change refused"), nowMs);
    // With keepModeOnChange the requested mode is still acknowledged, so a later power level
    // command can fail although "workmode 2" seemed to succeed.
    if (!m_behavior.keepModeOnChange)
        m_state.workMode = mode;
    return modeAck(QStringLiteral("WORKMODE"), mode, nowMs);
}

// The power level exists in power mode only (work mode 2).
QByteArray SimMiner::powerLevel(const QString &param, qint64 nowMs)
{
    bool ok = false;
    const int level = param.toInt(&ok);
    if (!ok || level < 0 || level > 99)
        return MinerReplies::ascError(QStringLiteral("invalid power level %1").arg(param), nowMs);
    if (m_behavior.refuseModeChange)
        return MinerReplies::ascError(QStringLiteral("power level change refused"), nowMs);
    // Checked after the range and the refusal, so those errors win in any mode. Leaving power mode
    // does not clear a level set earlier.
    if (m_state.workMode != 2)
        return MinerReplies::ascError(QStringLiteral("power level needs power mode (workmode 2)"), nowMs);
    m_state.powerLevel = level;
    return modeAck(QStringLiteral("LEVEL"), level, nowMs);
}

QByteArray SimMiner::upgrade(const QString &param, qint64 nowMs)
{
    // The receiver keeps its progress between calls, one chunk per command. toLatin1 makes one
    // byte of each character, so payload bytes above 127 survive only if the command was decoded
    // as Latin-1.
    const FirmwareReceiver::Result result = m_firmware.accept(param.toLatin1());
    if (result.outcome == FirmwareReceiver::Outcome::Invalid)
        return MinerReplies::ascError(QStringLiteral("upgrade %1").arg(result.error), nowMs);
    // A new upload clears the results of the previous one before this chunk is counted, so
    // firmwareChunks is 1 after it. An invalid chunk has returned already and changes none of
    // these fields.
    if (result.firstChunk) {
        m_state.firmwareChunks = 0;
        m_state.firmwareComplete = false;
        m_state.firmwareAccepted = false;
    }
    ++m_state.firmwareChunks;
    m_state.firmwareUid = result.header.uid;
    m_state.firmwareSize = result.header.fileSize;
    m_state.firmwareReceived = m_firmware.received();
    if (result.outcome == FirmwareReceiver::Outcome::Partial)
        return MinerReplies::ascOk(nowMs);
    m_state.firmware = m_firmware.file();
    m_state.firmwareComplete = true;
    // A rejected image still counts as complete and stays in m_state.firmware; only
    // firmwareAccepted tells the two outcomes apart.
    m_state.firmwareAccepted = !m_behavior.rejectLastFirmwareChunk;
    if (!m_state.firmwareAccepted)
        return MinerReplies::ascError(QStringLiteral("upgrade failed: firmware check failed"), nowMs);
    return MinerReplies::ascInfo(QStringLiteral("success upgrade complete, %1 bytes").arg(m_state.firmware.size()),
                                 nowMs);
}
