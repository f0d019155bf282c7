#pragma once

#include "reply_plan.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <atomic>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>

class SimMiner;

// One network thread of the farm: an epoll loop that accepts on its miners' listeners,
// reads each command, asks the miner for a reply plan and carries it out (delays and
// pauses are timers on a timerfd, never sleeps, so thousands of connections wait at once).
// Linux only, like binding hundreds of loopback addresses in one process.
class FarmLoop final {
public:
    FarmLoop(); // throws MinerSimError
    ~FarmLoop();
    FarmLoop(const FarmLoop &) = delete;
    FarmLoop &operator=(const FarmLoop &) = delete;

    void start(int index);
    void stop();
    // Takes over a listening socket; callable from any thread, also while running.
    void addListener(int fd, SimMiner *miner);

private:
    enum class Stage { Reading, Waiting, Writing, Pausing, Flooding, Holding };
    using Timers = std::multimap<qint64, quint64>; // due ns -> connection
    struct Connection {
        int fd = -1;
        SimMiner *miner = nullptr;
        QByteArray in;
        ReplyPlan plan;
        Stage stage = Stage::Reading;
        qsizetype sent = 0;
        int chunk = 0;
        Timers::iterator timer;
        bool hasTimer = false;
        bool wantWrite = false;
        bool peerClosed = false;
    };
    struct Listener {
        int fd = -1;
        SimMiner *miner = nullptr;
    };

    void run();
    void drainPending();
    void accept(Listener &listener);
    void onConnection(quint64 id, quint32 events);
    void readInput(quint64 id, Connection &c);
    void dispatch(quint64 id, Connection &c);
    void startWriting(quint64 id, Connection &c);
    void writeSome(quint64 id, Connection &c);
    void chunkDone(quint64 id, Connection &c);
    void flood(quint64 id, Connection &c); // writes endless filler until the socket is full
    void onTimers();
    void schedule(quint64 id, Connection &c, qint64 delayMs);
    void cancelTimer(Connection &c);
    void updateEvents(quint64 id, Connection &c);
    void closeConnection(quint64 id);
    void resetConnection(quint64 id);
    void armTimer();
    static qint64 nowNs();

    int m_epoll = -1;
    int m_wake = -1;  // eventfd: new listeners or stop
    int m_timer = -1; // timerfd: the earliest due timer
    int m_spare = -1; // kept free so a full descriptor table can still refuse a connection
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};

    QMutex m_pendingMutex;
    QList<Listener> m_pending;

    QList<Listener> m_listeners;
    std::unordered_map<quint64, Connection> m_connections;
    Timers m_timers;
    qint64 m_armedNs = 0;
    quint64 m_nextId = 2; // 0 and 1 are the wake and timer tokens
    qint64 m_lastFdWarningNs = 0;
};
