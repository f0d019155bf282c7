#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The liveness sweep of a scan: one thread that opens non-blocking TCP connections to many
// addresses at once, each with the scan's connect limit, and tells for each address whether
// something accepted (alive), refused it at once, or stayed silent. Workers then spend their
// own connect limit only on addresses that may answer: a silent one gets "no response"
// without another attempt.
//
// Addresses are probed in the order given, each lane at its own pace (new addresses per
// second, 0 for no limit, and the neighbour-table budget it shares with the other lanes that
// resolve addresses), all lanes together never more than `maxInFlight` attempts at once.
// A connection that succeeds is closed at once, before any command is sent.
//
// Where non-blocking sockets are not available the sweep does not start and every address
// stays Unknown: workers then ask every address themselves, as without a sweep.
class LivenessSweep final {
public:
    enum class Verdict : quint8 { Unknown, Alive, Refused, Silent };

    struct Target {
        quint32 ip = 0;
        quint16 port = 0;
        int lane = 0;
    };
    struct Lane {
        double newPerSecond = 0; // 0: no rate limit
        // > 0: each new address of the lane holds one entry of the neighbour table for this long
        // (see NeighbourBudget); 0: the lane resolves nothing per address (routed, loopback).
        int holdMs = 0;
    };
    // The share of the kernel's neighbour table the sweep may fill: lanes with a hold time
    // start a new address only while fewer than `entries` are held. An address that answers
    // holds its entry `aliveHoldMs` longer (a resolved entry is not reclaimed while fresh,
    // and the worker that asks the miner next keeps it fresh).
    struct NeighbourBudget {
        int entries; // 0: no budget
        int aliveHoldMs;
        // Entries already in the table when the sweep starts (a scan that just ended left its
        // miners' entries): counted as held, freed one by one over aliveHoldMs, since how long
        // each has left is not known.
        int present = 0;
        // The table's real state where the system shows it: how many entries cannot be
        // reclaimed now (empty: unknown). When set, it replaces the model above: the sweep starts
        // a new address only while these, plus what it started since the last look, stay under
        // `entries`.
        std::function<std::optional<int>()> pinnedEntries;
    };

    // Lanes are served in their order: an earlier lane's addresses go first whenever both may
    // start one.
    LivenessSweep(QList<Target> targets, QList<Lane> lanes, int maxInFlight, int connectLimitMs,
                  NeighbourBudget budget = NeighbourBudget{0, 0, 0, {}});
    ~LivenessSweep();
    LivenessSweep(const LivenessSweep &) = delete;
    LivenessSweep &operator=(const LivenessSweep &) = delete;

    // Starts the sweep thread; false when the platform cannot sweep (nothing will be known).
    bool start();
    // Ends the sweep: open attempts are dropped, waiting callers return.
    void stop();

    // Waits until the target's verdict is known, the sweep has ended, or `stopRequested`
    // says so (asked every 50 ms). Safe from any thread.
    Verdict waitFor(int index, const std::function<bool()> &stopRequested = {});
    Verdict verdict(int index) const;
    int targetCount() const { return int(m_targets.size()); }
    // Verdicts known so far, and the attempts that found something accepting.
    int doneCount() const { return m_done.load(); }
    int aliveCount() const { return m_alive.load(); }
    bool isFinished() const { return m_finished.load(); }
    // Some of the addresses wait for their pace (a rate or the neighbour-table budget).
    bool isPaced() const { return m_paced; }

    static quint32 ipv4(const QString &text); // 0 for anything that is not a dotted IPv4 address

private:
    struct Attempt;
    class Poller;

    void _run();
    void _publish(int index, Verdict verdict);
    void _finish();

    QList<Target> m_targets;
    QList<Lane> m_lanes;
    int m_maxInFlight;
    int m_connectLimitMs;
    NeighbourBudget m_budget;
    bool m_paced = false;
    std::unique_ptr<std::atomic<quint8>[]> m_verdicts;
    std::atomic<int> m_done{0};
    std::atomic<int> m_alive{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};
