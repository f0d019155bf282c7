// The liveness sweep of a scan run: which addresses it looks at, in which order, at which
// pace, and what the log says about it.
#include "engine/scan_engine.h"

#include "engine/liveness_sweep.h"
#include "engine/neighbour_table.h"
#include "engine/scan_pace.h"
#include "utils/logger.h"
#include "utils/tcp_utils.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// Lanes in the order the sweep serves them: last scan's miners on attached networks first.
enum Lane { AttachedResolved = 0, AttachedKnown = 1, Routed = 2, Attached = 3 };

struct SegmentTally {
    int attached = 0;
    int routed = 0;
    QString interfaceName;
};

} // namespace

QList<QList<ScanIpModel>> ScanEngine::_knownFirst(const QList<QList<ScanIpModel>> &shards,
                                                  const QSet<QString> &knownIps, QList<int> &knownCounts)
{
    knownCounts.clear();
    QList<QList<ScanIpModel>> ordered;
    ordered.reserve(shards.size());
    for (const QList<ScanIpModel> &shard : shards) {
        QList<ScanIpModel> known;
        QList<ScanIpModel> rest;
        for (const ScanIpModel &row : shard)
            (row.ip && knownIps.contains(*row.ip) ? known : rest).append(row);
        knownCounts.append(int(known.size()));
        ordered.append(known + rest);
    }
    return ordered;
}

void ScanEngine::_planSweep(Run &run)
{
    run.sweepIndexes.clear();
    for (const QList<ScanIpModel> &shard : std::as_const(run.shards))
        run.sweepIndexes.append(QList<int>(shard.size(), -1));
    if (!m_sweepEnabled)
        return;

    const QList<ScanPace::AttachedNetwork> networks = ScanPace::attachedNetworks();
    // Entries already in the table: a miner that has one needs no new one, and the others fill
    // the table until they age.
    const QList<quint32> resolvedList = ScanPace::resolvedNeighbours();
    const QSet<quint32> resolved(resolvedList.begin(), resolvedList.end());
    int presentAttached = 0;
    for (quint32 ip : resolvedList) {
        const std::optional<ScanPace::AttachedNetwork> network = ScanPace::networkOf(ip, networks);
        presentAttached += network && !network->loopback ? 1 : 0;
    }
    const ScanPace::Overrides overrides = ScanPace::readOverrides();
    const int openFiles = ScanPace::openFileLimit();

    // Position by position across the shards, so that every worker finds the verdicts of its
    // next addresses ready in turn.
    QList<LivenessSweep::Target> targets;
    QMap<QString, SegmentTally> segments;
    QString attachedInterface;
    qsizetype longest = 0;
    for (const QList<ScanIpModel> &shard : std::as_const(run.shards))
        longest = std::max(longest, shard.size());
    for (qsizetype position = 0; position < longest; ++position) {
        for (qsizetype s = 0; s < run.shards.size(); ++s) {
            const QList<ScanIpModel> &shard = run.shards.at(s);
            if (position >= shard.size())
                continue;
            const bool known = position < run.knownCounts.value(s);
            const ScanIpModel &row = shard.at(position);
            const quint32 ip = row.ip ? LivenessSweep::ipv4(*row.ip) : 0;
            if (ip == 0 || !row.port || *row.port <= 0 || *row.port > 65535)
                continue; // the worker finds out and logs
            const std::optional<ScanPace::AttachedNetwork> network = ScanPace::networkOf(ip, networks);
            const bool attached = network && !network->loopback;
            // Last scan's miners behind a router are asked at once; on an attached network they
            // too need table room, and go through the sweep first.
            if (known && !attached)
                continue;
            SegmentTally &tally = segments[row.ipSegment.value_or(QString())];
            if (attached) {
                ++tally.attached;
                tally.interfaceName = network->interfaceName;
                attachedInterface = network->interfaceName;
            } else {
                ++tally.routed;
            }
            run.sweepIndexes[s][position] = int(targets.size());
            const int lane = !attached               ? Routed
                             : !known                ? Attached
                             : resolved.contains(ip) ? AttachedResolved
                                                     : AttachedKnown;
            targets.append({ip, quint16(*row.port), lane});
        }
    }
    if (targets.isEmpty())
        return;

    const ScanPace::Pace routed = ScanPace::routedPace(openFiles, overrides);
    const ScanPace::Pace attached = ScanPace::attachedPace(ScanPace::readNeighbourLimits(attachedInterface), openFiles,
                                                           overrides, TcpUtils::connectTimeoutMs);
    // Where the kernel shows its table, the sweep paces itself by what is really in it.
    const bool gauged = attached.budgetEntries > 0 && NeighbourTable::pinnedEntries().has_value();
    // Without that view: more answering miners on an attached network than half the table
    // holds fill it with entries that stay fresh for up to 45 s, and a sweep beside them would
    // push attempts to live miners out. Those addresses are then asked by the workers one after
    // the other, as without a sweep, until the table is raised.
    int knownAttached = 0;
    for (const LivenessSweep::Target &target : std::as_const(targets))
        knownAttached += target.lane == AttachedKnown || target.lane == AttachedResolved ? 1 : 0;
    if (!gauged && attached.budgetEntries > 0 && knownAttached > attached.budgetEntries / 2) {
        Logger::log(QStringLiteral("直连网络上的已知矿机 (%1 台) 超过邻居表容量的一半, 这些网段逐个地址扫描; "
                                   "调高 net.ipv4.neigh.default.gc_thresh3 后可以使用快速探测")
                        .arg(knownAttached));
        QList<LivenessSweep::Target> kept;
        QList<int> newIndex(targets.size(), -1);
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (targets.at(i).lane != Routed)
                continue;
            newIndex[i] = int(kept.size());
            kept.append(targets.at(i));
        }
        for (QList<int> &indexes : run.sweepIndexes) {
            for (int &index : indexes)
                index = index >= 0 ? newIndex.at(index) : -1;
        }
        targets = kept;
        if (targets.isEmpty())
            return;
    }
    if (gauged)
        Logger::log(QStringLiteral("按内核邻居表的实际占用安排新地址: 最多占用 %1 条").arg(attached.budgetEntries));
    for (auto it = segments.cbegin(); it != segments.cend(); ++it) {
        if (it->attached > 0) {
            Logger::log(QStringLiteral("扫描网段 [%1]: %2 个地址在直连网络 (%3), 每秒最多探测 %4 个新地址 - %5")
                            .arg(it.key())
                            .arg(it->attached)
                            .arg(it->interfaceName)
                            .arg(attached.newPerSecond)
                            .arg(attached.why));
            if (attached.tableBound)
                Logger::log(QStringLiteral("扫描速度受邻居表限制: 调高 net.ipv4.neigh.default.gc_thresh3 "
                                           "(以及 gc_thresh1/gc_thresh2) 可以加快大网段的扫描"));
        }
        if (it->routed > 0)
            Logger::log(QStringLiteral("扫描网段 [%1]: %2 个地址经路由或本机, 最多同时探测 %3 个 - %4")
                            .arg(it.key())
                            .arg(it->routed)
                            .arg(routed.maxInFlight)
                            .arg(routed.why));
    }

    // The rate keeps new addresses evenly spread (a burst of hundreds of resolutions at once
    // loses answers even below the table's size); the budget guards the table on top of it.
    const double knownRate = !gauged && attached.budgetEntries > 0 && attached.resolvedHoldMs > 0
                                 ? std::max(1.0, attached.budgetEntries * 1000.0 / attached.resolvedHoldMs)
                                 : attached.newPerSecond;
    const QList<LivenessSweep::Lane> lanes{
        // last scan's miners, still in the table: asking them needs no new entry, so they go at
        // once (the operator sees the known farm first); the table's own count sees what they pin
        {0.0, 0},
        {knownRate, attached.resolvedHoldMs},     // last scan's miners
        {0.0, 0},                                 // routed
        {attached.newPerSecond, attached.holdMs}, // everything else attached
    };
    run.sweep = std::make_shared<LivenessSweep>(
        targets, lanes, std::min(routed.maxInFlight, attached.maxInFlight), TcpUtils::connectTimeoutMs,
        LivenessSweep::NeighbourBudget{attached.budgetEntries, attached.resolvedHoldMs, presentAttached,
                                       gauged ? std::function<std::optional<int>()>(&NeighbourTable::pinnedEntries)
                                              : std::function<std::optional<int>()>()});
    if (!run.sweep->start()) {
        Logger::log(QStringLiteral("本系统不支持存活探测, 逐个地址扫描"));
        run.sweep.reset();
    }
}
