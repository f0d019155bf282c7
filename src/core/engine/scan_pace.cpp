/*
 * Works out how fast and how wide a scan may open connections. The reading functions collect the
 * interfaces, the neighbour table settings, the open-file limit and the operator's overrides;
 * attachedPace and routedPace do the arithmetic on values passed in and read nothing themselves. A
 * value that cannot be read travels as an empty optional, and attachedPace answers it with a fixed
 * slow rate. No state is kept between calls.
 */
#include "engine/scan_pace.h"

#include "engine/neighbour_table.h"
#include "utils/hi_cache.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Gives 128 attempts in flight through inFlightCap.
constexpr int kFallbackOpenFiles = 512;

// Empty when the file cannot be opened or holds no integer. The text is trimmed because these
// files end with a newline.
std::optional<int> readProcInt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int value = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The interface's own value goes before the default one; an empty interface name asks for the
// default directly.
std::optional<int> neighbourSetting(const QString &interfaceName, const QString &name)
{
    const QString base = QStringLiteral("/proc/sys/net/ipv4/neigh/");
    if (!interfaceName.isEmpty()) {
        if (std::optional<int> value = readProcInt(base + interfaceName + QLatin1Char('/') + name))
            return value;
    }
    return readProcInt(base + QStringLiteral("default/") + name);
}

} // namespace

// A limit of 512 gives 128, 1048576 is held at 1024, and 3 would give 0 and is raised to 1.
int ScanPace::inFlightCap(int openFileLimit)
{
    return std::max(1, std::min(kMaxInFlight, openFileLimit / 4));
}

// The sources are tried in order: the operator's rate, the fixed rate for unknown limits, then the
// computed rate. The first two return with budgetEntries still 0, which marks a plain rate without
// a table budget.
ScanPace::Pace ScanPace::attachedPace(const NeighbourLimits &limits, int openFileLimit, const Overrides &overrides,
                                      int connectLimitMs)
{
    Pace pace;
    pace.attached = true;
    pace.maxInFlight = overrides.maxInFlight ? std::max(1, *overrides.maxInFlight) : inFlightCap(openFileLimit);
    if (overrides.lanPerSecond) {
        pace.newPerSecond = *overrides.lanPerSecond;
        pace.why = QStringLiteral("设置 scanLanPacePerSecondKey");
        return pace;
    }
    if (!limits.isKnown()) {
        pace.newPerSecond = kFallbackPerSecond;
        pace.why = QStringLiteral("邻居表上限未知, 使用保守速度");
        return pace;
    }
    // With 3 multicast probes, no application probes and 1000 ms between them this is 3 s.
    const double lifetimeS =
        double(*limits.mcastSolicit + limits.appSolicit.value_or(0)) * *limits.retransTimeMs / 1000.0;
    // 0.75 × 1024 ÷ 3 s is 256 per second. The lower bound of 0.001 s avoids a division by zero
    // when the probe count is 0.
    const double tableRate = kTableShare * *limits.gcThresh3 / std::max(lifetimeS, 0.001);
    // What the attempts in flight allow: each one is held at most the connect limit.
    const double inFlightRate = pace.maxInFlight * 1000.0 / std::max(connectLimitMs, 1);
    // With 1024 in flight and a limit of 300 ms the other rate is about 3413 per second, so the
    // 256 of the table decides.
    pace.tableBound = tableRate <= inFlightRate;
    pace.newPerSecond = std::floor(std::min(tableRate, inFlightRate));
    // 768 entries for a table of 1024.
    pace.budgetEntries = int(kTableShare * *limits.gcThresh3);
    pace.holdMs = int(lifetimeS * 1000.0);
    // A base time of 30000 ms gives 45000 ms, the longest an entry stays reachable; the larger
    // hold wins, so an answering address is never counted for less time than a silent one.
    pace.resolvedHoldMs = std::max(pace.holdMs, limits.baseReachableMs.value_or(kDefaultBaseReachableMs) * 3 / 2);
    // Each arg call fills the lowest marker left, so the calls follow the marker numbers and not
    // their place in the text: %6 is the note on an assumed table size, %7 the hold in seconds.
    pace.why = QStringLiteral("邻居表 gc_thresh3=%1%6, 未解析条目存活 %2 秒 (%3 × %4 ms), 已解析条目至少保留 %7 秒, "
                              "同时连接上限 %5")
                   .arg(*limits.gcThresh3)
                   .arg(lifetimeS)
                   .arg(*limits.mcastSolicit + limits.appSolicit.value_or(0))
                   .arg(*limits.retransTimeMs)
                   .arg(pace.maxInFlight)
                   .arg(limits.gcThresh3Assumed ? QStringLiteral(" (此处无法读取, 按内核默认值)") : QString())
                   .arg(pace.resolvedHoldMs / 1000);
    return pace;
}

// Leaves newPerSecond at 0, meaning no rate limit. Of the overrides only maxInFlight applies; the
// LAN rate does not.
ScanPace::Pace ScanPace::routedPace(int openFileLimit, const Overrides &overrides)
{
    Pace pace;
    pace.maxInFlight = overrides.maxInFlight ? std::max(1, *overrides.maxInFlight) : inFlightCap(openFileLimit);
    pace.why = QStringLiteral("经路由或本机回环, 无需逐个地址解析; 打开文件上限 %1").arg(openFileLimit);
    return pace;
}

std::optional<ScanPace::AttachedNetwork> ScanPace::networkOf(quint32 ip, const QList<AttachedNetwork> &networks)
{
    for (const AttachedNetwork &network : networks) {
        if (network.contains(ip))
            return network;
    }
    return std::nullopt;
}

// Gives one entry per IPv4 address, so an interface with two addresses appears twice. Loopback
// networks stay in the list and are only marked.
QList<ScanPace::AttachedNetwork> ScanPace::attachedNetworks()
{
    QList<AttachedNetwork> networks;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        const bool loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            networks.append({interface.name(), entry.ip().toIPv4Address(), entry.netmask().toIPv4Address(), loopback});
        }
    }
    return networks;
}

ScanPace::NeighbourLimits ScanPace::readNeighbourLimits(const QString &interfaceName)
{
    NeighbourLimits limits;
    // The kernel has the thresholds only under the default entry, hence the empty interface name.
    limits.gcThresh3 = neighbourSetting(QString(), QStringLiteral("gc_thresh3"));
    limits.mcastSolicit = neighbourSetting(interfaceName, QStringLiteral("mcast_solicit"));
    limits.appSolicit = neighbourSetting(interfaceName, QStringLiteral("app_solicit"));
    limits.retransTimeMs = neighbourSetting(interfaceName, QStringLiteral("retrans_time_ms"));
    limits.baseReachableMs = neighbourSetting(interfaceName, QStringLiteral("base_reachable_time_ms"));
    if (!limits.gcThresh3)
        limits.gcThresh3 = NeighbourTable::gcThresh3();
    // The default size is assumed only when the probe settings could be read. Otherwise the limits
    // stay unknown and attachedPace falls back to its fixed rate.
    if (!limits.gcThresh3 && limits.mcastSolicit && limits.retransTimeMs) {
        limits.gcThresh3 = kDefaultGcThresh3;
        limits.gcThresh3Assumed = true;
    }
    return limits;
}

int ScanPace::openFileLimit()
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    // Clamped to 1048576 before the conversion, so a huge limit still fits an int. When the call
    // fails the zeroed struct matches neither test and the fallback is returned.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return int(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    if (limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
#endif
    return kFallbackOpenFiles;
}

QList<quint32> ScanPace::resolvedNeighbours()
{
    QList<quint32> addresses;
    QFile file(QStringLiteral("/proc/net/arp"));
    if (!file.open(QIODevice::ReadOnly))
        return addresses;
    file.readLine(); // the column titles
    while (!file.atEnd()) {
        // The columns are padded with spaces; simplified() reduces each gap to one, so the address
        // is field 0 and the flags are field 2.
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 3)
            continue;
        bool ok = false;
        const int flags = fields.at(2).toInt(&ok, 16);
        // Text that is no IPv4 address becomes 0 and is left out below.
        const quint32 ip = QHostAddress(QString::fromLatin1(fields.at(0))).toIPv4Address();
        if (ok && (flags & 0x2) && ip != 0) // ATF_COM: resolved
            addresses.append(ip);
    }
    return addresses;
}

ScanPace::Overrides ScanPace::readOverrides()
{
    Overrides overrides;
    const HiCache *cache = HiCache::getInstance();
    if (!cache)
        return overrides;
    // An override already stored stays when a later read throws.
    try {
        if (std::optional<QString> text = cache->getString(QString(HiCache::scanLanPaceKey))) {
            bool ok = false;
            const double value = text->toDouble(&ok);
            // The text may also parse as infinity or NaN, and neither may become a rate.
            if (ok && value > 0 && std::isfinite(value))
                overrides.lanPerSecond = value;
        }
        if (std::optional<int> value = cache->getInt(QString(HiCache::scanMaxInFlightKey)); value && *value > 0)
            overrides.maxInFlight = *value;
    } catch (const std::exception &) {
        // A value of the wrong type is no override.
    }
    return overrides;
}
