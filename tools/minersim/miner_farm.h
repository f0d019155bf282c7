#pragma once

#include "farm_delays.h"
#include "miner_behavior.h"
#include "miner_state.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class FarmLoop;
class SimMiner;

struct FarmOptions {
    quint16 port = 4028;
    int estatsDelayMs = 0;
    int otherDelayMs = 0;
    quint32 seed = 1;
    int threads = 2; // network threads
    QString adminUser = QStringLiteral("root");
    QString adminPassword = QStringLiteral("root");
    QStringList poolUrls{QStringLiteral("stratum+tcp://pool1.example.com:3333"),
                         QStringLiteral("stratum+tcp://pool2.example.com:3333"),
                         QStringLiteral("stratum+tcp://pool3.example.com:3333")};
    QString poolWorker = QStringLiteral("farm01");
    QString poolPassword = QStringLiteral("x");
};

// A farm of simulated miners, each listening on its own loopback address, all on one port.
// The sockets run on the farm's own threads; every method is safe from any thread, also
// while the farm runs. Addresses outside 127.0.0.0/8 and 198.18.0.0/15 are refused; the
// latter bind only where the calling thread's network namespace has them (see LanLab).
// Listeners are bound, and blackhole queues filled, on the thread that adds them.
//
// Blackhole addresses accept no connection at all: their listener's queue is kept full, so
// a connect to them neither succeeds nor fails until the client gives up.
class MinerFarm final {
public:
    explicit MinerFarm(FarmOptions options = {});
    ~MinerFarm();
    MinerFarm(const MinerFarm &) = delete;
    MinerFarm &operator=(const MinerFarm &) = delete;

    // Binds one miner per address of the range (see AddressRange) and gives back the
    // addresses. Throws MinerSimError for a bad or refused range, an address already
    // served or in use, or too few file descriptors; nothing is added then.
    QStringList addMiners(const QString &range, const MinerBehavior &behavior = {});
    QStringList addBlackholes(const QString &range);

    void start();
    void stop(); // closes every connection; listeners stay bound until destruction
    bool isRunning() const;

    const FarmOptions &options() const { return m_options; }
    quint16 port() const { return m_options.port; }
    QStringList minerAddresses() const;
    QStringList blackholeAddresses() const;
    bool hasMiner(const QString &address) const;

    // Per miner; each throws MinerSimError for an address without a miner. Changing the
    // behaviour restarts the miner's count of attempts (MinerBehavior::answerOnAttempt).
    MinerState state(const QString &address) const;
    void updateState(const QString &address, const std::function<void(MinerState &)> &change);
    MinerBehavior behavior(const QString &address) const;
    void setBehavior(const QString &address, const MinerBehavior &behavior);
    void updateBehavior(const QString &address, const std::function<void(MinerBehavior &)> &change);

    void setDelays(int estatsMs, int otherMs);

    // Raises the soft open-files limit to the hard one; gives the soft limit in force.
    static int raiseOpenFileLimit();

private:
    SimMiner *miner(const QString &address) const;
    void checkDescriptors(qsizetype more) const;
    int bindListener(quint32 address, int backlog) const;
    void fillQueue(int listenerFd, quint32 address);

    FarmOptions m_options;
    FarmDelays m_delays;
    mutable QMutex m_mutex;
    QMap<quint32, std::shared_ptr<SimMiner>> m_miners;
    QMap<quint32, QList<int>> m_blackholes; // listener and the connections that fill its queue
    std::vector<std::unique_ptr<FarmLoop>> m_loops;
    qsizetype m_nextLoop = 0;
    bool m_running = false;
};
