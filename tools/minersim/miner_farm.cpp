/*
 * Binds one listening socket per simulated miner, spreads the sockets over a fixed set of event
 * loops, and keeps a second set of addresses whose connects hang. Adding runs in phases: parse the
 * range, refuse taken addresses, check the descriptor budget, bind, register. The maps, the loop
 * counter and the running flag are guarded by m_mutex; per-miner calls look the miner up under it
 * and act after releasing it. Loops get raw miner pointers, so they are destroyed before the map
 * that owns the miners.
 */
#include "miner_farm.h"

#include "address_range.h"
#include "farm_loop.h"
#include "minersim_error.h"
#include "sim_miner.h"

#include <QMutexLocker>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Descriptors kept free for everything else of the process: client sockets of tests and
// benchmarks, log files, the loops' own descriptors.
constexpr int kReservedDescriptors = 256;

QString errnoText()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// Takes address and port in host byte order and converts both to the network order the socket
// calls expect; without htonl, a little-endian machine would bind the address with its bytes
// reversed.
sockaddr_in socketAddress(quint32 address, quint16 port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    return sa;
}

} // namespace

MinerFarm::MinerFarm(FarmOptions options) : m_options(std::move(options))
{
    // Port 0 would let the kernel choose a different port for each listener, while the farm
    // promises one port for all. The parameter has been moved from, so only m_options is read from
    // here on.
    if (m_options.port == 0)
        throw MinerSimError(QStringLiteral("the farm needs a fixed port"));
    m_delays.estatsMs = m_options.estatsDelayMs;
    m_delays.otherMs = m_options.otherDelayMs;
    raiseOpenFileLimit();
    // 0 or a negative count becomes 1 and 40 becomes 16. At least one loop must exist, because
    // addMiners divides by the number of loops.
    const int threads = qBound(1, m_options.threads, 16);
    for (int i = 0; i < threads; ++i)
        m_loops.push_back(std::make_unique<FarmLoop>());
}

MinerFarm::~MinerFarm()
{
    stop();
    m_loops.clear(); // closes the listeners before the miners go
    for (const QList<int> &fds : std::as_const(m_blackholes)) {
        for (int fd : fds)
            ::close(fd);
    }
}

int MinerFarm::raiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // If raising fails, limit keeps the old soft value, so the caller still learns what is in
        // force.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // An unlimited setting is a huge unsigned value that would not fit an int, so the result is
    // capped at 2^30.
    return limit.rlim_cur > rlim_t(1 << 30) ? (1 << 30) : int(limit.rlim_cur);
}

// Call with m_mutex held, since it reads both maps. A miner counts as one descriptor, a blackhole
// as two: with 100 miners, 10 blackholes and 50 more wanted, 100 + 20 + 50 + 256 = 426 must not
// exceed the limit.
void MinerFarm::checkDescriptors(qsizetype more) const
{
    qsizetype used = m_miners.size();
    for (const QList<int> &fds : m_blackholes)
        used += fds.size();
    const int limit = raiseOpenFileLimit();
    if (used + more + kReservedDescriptors > limit) {
        rlimit hard{};
        getrlimit(RLIMIT_NOFILE, &hard);
        throw MinerSimError(QStringLiteral("not enough file descriptors: the farm would hold %1, and %2 more are kept "
                                           "for clients, but the open-files limit is %3 (hard limit %4); serve fewer "
                                           "addresses or raise the limit (ulimit -n)")
                                .arg(used + more)
                                .arg(kReservedDescriptors)
                                .arg(limit)
                                .arg(qulonglong(hard.rlim_max)));
    }
}

int MinerFarm::bindListener(quint32 address, int backlog) const
{
    const QString where = QStringLiteral("%1:%2").arg(AddressRange::toText(address)).arg(m_options.port);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw MinerSimError(QStringLiteral("cannot open a socket for %1: %2").arg(where, errnoText()));
    const int one = 1;
    // Lets a restarted farm bind again while connections of the previous run still linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in sa = socketAddress(address, m_options.port);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0) {
        // Taken before close(), which may overwrite errno.
        const QString reason = errnoText();
        ::close(fd);
        throw MinerSimError(QStringLiteral("cannot listen on %1: %2").arg(where, reason));
    }
    return fd;
}

QStringList MinerFarm::addMiners(const QString &range, const MinerBehavior &behavior)
{
    const QList<quint32> addresses = AddressRange::parse(range);
    QMutexLocker lock(&m_mutex);
    for (quint32 a : addresses) {
        if (m_miners.contains(a) || m_blackholes.contains(a))
            throw MinerSimError(QStringLiteral("%1 is already served").arg(AddressRange::toText(a)));
    }
    checkDescriptors(addresses.size());
    QList<int> fds;
    // Until a loop takes them over, these descriptors belong to this function; if one bind fails,
    // the ones already bound are closed and no miner has been registered yet.
    try {
        for (quint32 a : addresses)
            fds.append(bindListener(a, 128));
    } catch (...) {
        for (int fd : std::as_const(fds))
            ::close(fd);
        throw;
    }
    QStringList result;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        MinerState state = MinerState::generate(addresses[i], m_options.seed);
        state.adminUser = m_options.adminUser;
        state.adminPassword = m_options.adminPassword;
        for (int slot = 0; slot < state.pools.size(); ++slot) {
            // value() gives an empty string when there are fewer URLs than slots; the pool replies
            // leave out slots without a URL.
            state.pools[slot].url = m_options.poolUrls.value(slot);
            state.pools[slot].user = m_options.poolWorker;
            state.pools[slot].password = m_options.poolPassword;
        }
        auto miner = std::make_shared<SimMiner>(std::move(state), behavior, &m_delays);
        // Round robin, continued across calls: with two loops, miners go to loop 0, 1, 0, 1. The
        // loop gets a plain pointer, which stays valid because m_miners holds the owner and
        // entries are not removed while the farm lives.
        m_loops[size_t(m_nextLoop++ % qsizetype(m_loops.size()))]->addListener(fds[i], miner.get());
        m_miners.insert(addresses[i], miner);
        result.append(AddressRange::toText(addresses[i]));
    }
    return result;
}

// The listener's queue holds one connection when created with a backlog of 0: one
// connection of our own fills it, and later handshakes are never answered.
void MinerFarm::fillQueue(int listenerFd, quint32 address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ::close(listenerFd);
        throw MinerSimError(QStringLiteral("cannot open a socket: %1").arg(errnoText()));
    }
    const sockaddr_in sa = socketAddress(address, m_options.port);
    // The socket is non-blocking, so EINPROGRESS is the normal result, and poll() then waits up to
    // a second for the handshake to finish. On failure both descriptors are closed here, the
    // caller's listener included.
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
    pollfd p{fd, POLLOUT, 0};
    if ((rc != 0 && errno != EINPROGRESS) || ::poll(&p, 1, 1000) != 1) {
        ::close(fd);
        ::close(listenerFd);
        throw MinerSimError(QStringLiteral("cannot fill the queue of blackhole %1").arg(AddressRange::toText(address)));
    }
    m_blackholes.insert(address, {listenerFd, fd});
}

QStringList MinerFarm::addBlackholes(const QString &range)
{
    const QList<quint32> addresses = AddressRange::parse(range);
    QMutexLocker lock(&m_mutex);
    for (quint32 a : addresses) {
        if (m_miners.contains(a) || m_blackholes.contains(a))
            throw MinerSimError(QStringLiteral("%1 is already served").arg(AddressRange::toText(a)));
    }
    // Two descriptors per address: the listener and the connection that fills its queue.
    checkDescriptors(2 * addresses.size());
    QStringList result;
    for (quint32 a : addresses) {
        fillQueue(bindListener(a, 0), a);
        result.append(AddressRange::toText(a));
    }
    return result;
}

void MinerFarm::start()
{
    QMutexLocker lock(&m_mutex);
    if (m_running)
        return;
    for (size_t i = 0; i < m_loops.size(); ++i)
        m_loops[i]->start(int(i));
    m_running = true;
}

void MinerFarm::stop()
{
    QMutexLocker lock(&m_mutex);
    // Runs even if the farm was never started, as the destructor calls it unconditionally;
    // FarmLoop::stop must accept that.
    for (auto &loop : m_loops)
        loop->stop();
    m_running = false;
}

bool MinerFarm::isRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}

QStringList MinerFarm::minerAddresses() const
{
    QMutexLocker lock(&m_mutex);
    QStringList result;
    // QMap iterates by key, so addresses come out in numeric order, not in the order they were
    // added.
    for (auto it = m_miners.cbegin(); it != m_miners.cend(); ++it)
        result.append(AddressRange::toText(it.key()));
    return result;
}

QStringList MinerFarm::blackholeAddresses() const
{
    QMutexLocker lock(&m_mutex);
    QStringList result;
    for (auto it = m_blackholes.cbegin(); it != m_blackholes.cend(); ++it)
        result.append(AddressRange::toText(it.key()));
    return result;
}

bool MinerFarm::hasMiner(const QString &address) const
{
    quint32 a = 0;
    if (!AddressRange::tryFromText(address, &a))
        return false;
    QMutexLocker lock(&m_mutex);
    return m_miners.contains(a);
}

// The pointer is used after the lock is gone. That holds only as long as nothing erases from
// m_miners before destruction; code that removes miners would have to hand out the shared_ptr
// instead.
SimMiner *MinerFarm::miner(const QString &address) const
{
    const quint32 a = AddressRange::fromText(address);
    QMutexLocker lock(&m_mutex);
    const auto it = m_miners.constFind(a);
    if (it == m_miners.cend())
        throw MinerSimError(QStringLiteral("no simulated miner at %1").arg(address));
    return it.value().get();
}

MinerState MinerFarm::state(const QString &address) const
{
    return miner(address)->state();
}

void MinerFarm::updateState(const QString &address, const std::function<void(MinerState &)> &change)
{
    miner(address)->updateState(change);
}

MinerBehavior MinerFarm::behavior(const QString &address) const
{
    return miner(address)->behavior();
}

void MinerFarm::setBehavior(const QString &address, const MinerBehavior &behavior)
{
    miner(address)->setBehavior(behavior);
}

void MinerFarm::updateBehavior(const QString &address, const std::function<void(MinerBehavior &)> &change)
{
    miner(address)->updateBehavior(change);
}

// Every miner was given a pointer to m_delays, so miners already added are affected too. options()
// keeps reporting the initial delays.
void MinerFarm::setDelays(int estatsMs, int otherMs)
{
    m_delays.estatsMs = estatsMs;
    m_delays.otherMs = otherMs;
}
