#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// How fast the liveness sweep of a scan may open connections, decided from the kernel's
// real limits rather than from a bigger number.
//
// On a network attached to one of our interfaces, every attempt to an empty address leaves
// an unresolved neighbour (ARP) entry for lifetime = (mcast_solicit + app_solicit) ×
// retrans_time. The kernel holds at most gc_thresh3 entries; when attempts come faster than
// the entries expire the table overflows and attempts to live miners are dropped silently.
// So a directly attached network gets
//
//     new addresses per second = 0.75 × gc_thresh3 ÷ lifetime      (1024, 3 × 1 s: 256/s)
//
// (a quarter of the table kept free for the miners' own entries and everything else on the
// host). A routed network (reached through a gateway, or loopback) resolves nothing per
// address: only the open-file limit bounds it. Both are capped in flight at
// min(1024, open-file limit ÷ 4), which with a raised table becomes the bound
// (gc_thresh3 16384: 4096/s wanted, 1024 in flight over 0.3 s ≈ 3400/s).
//
// Where the limits cannot be read (another system, no /proc) a directly attached network
// gets a fixed, conservative pace.
class ScanPace final {
public:
    static constexpr int kMaxInFlight = 1024;
    static constexpr double kTableShare = 0.75;
    static constexpr double kFallbackPerSecond = 100.0;
    // An address that answers leaves a resolved entry, and the kernel cannot reclaim it while
    // it is REACHABLE: base_reachable_time, drawn between half and one and a half of it (30 s
    // on defaults). The sweep counts an answering address for the longest of that.
    static constexpr int kDefaultBaseReachableMs = 30000;

    // The kernel's table size when it cannot be read (neither /proc, where the thresholds exist
    // only in the host's first network namespace, nor netlink): they bind every namespace.
    static constexpr int kDefaultGcThresh3 = 1024;

    struct NeighbourLimits {
        std::optional<int> gcThresh3;
        bool gcThresh3Assumed = false; // not readable here: the kernel's default is assumed
        std::optional<int> mcastSolicit;
        std::optional<int> appSolicit;
        std::optional<int> retransTimeMs;
        std::optional<int> baseReachableMs;
        bool isKnown() const { return gcThresh3 && mcastSolicit && retransTimeMs && *retransTimeMs > 0; }
    };

    // An IPv4 network of one of our interfaces.
    struct AttachedNetwork {
        QString interfaceName;
        quint32 address = 0;
        quint32 netmask = 0;
        bool loopback = false;
        bool contains(quint32 ip) const { return (ip & netmask) == (address & netmask); }
    };

    // The pace of one group of addresses.
    struct Pace {
        bool attached = false;   // a directly attached, non-loopback network
        double newPerSecond = 0; // what the pace comes to for empty addresses; 0: no limit
        // The neighbour-table budget (entries) and how long an address holds one: unanswered,
        // and answering. 0 entries: the pace is the plain rate newPerSecond.
        int budgetEntries = 0;
        int holdMs = 0;
        int resolvedHoldMs = 0;
        int maxInFlight = 0;     // attempts in flight at most
        bool tableBound = false; // the neighbour table, not the open-file limit, sets the rate
        QString why;             // for the log
    };

    struct Overrides {
        std::optional<double> lanPerSecond;
        std::optional<int> maxInFlight;
    };

    // The pace of an attached network with these limits.
    static Pace attachedPace(const NeighbourLimits &limits, int openFileLimit, const Overrides &overrides,
                             int connectLimitMs);
    // The pace of a routed (or loopback) network.
    static Pace routedPace(int openFileLimit, const Overrides &overrides);
    // min(1024, openFileLimit / 4), at least 1.
    static int inFlightCap(int openFileLimit);

    // The network of `ip` among `networks` (the first that holds it), or none.
    static std::optional<AttachedNetwork> networkOf(quint32 ip, const QList<AttachedNetwork> &networks);

    // ---- reading the machine (portable fallbacks where a system has no such thing) ----
    static QList<AttachedNetwork> attachedNetworks();
    // gc_thresh3 of the default table; solicit counts and retransmit time of the interface
    // (the default table's when the interface has none). Unknown fields stay empty.
    static NeighbourLimits readNeighbourLimits(const QString &interfaceName);
    // The soft open-file limit of the process (a conservative guess where there is none).
    static int openFileLimit();
    // The addresses with a resolved entry in the neighbour table now (this network namespace;
    // none where the table cannot be read).
    static QList<quint32> resolvedNeighbours();
    // The operator's overrides from the settings store (absent or invalid: none).
    static Overrides readOverrides();
};
