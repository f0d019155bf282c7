/*
 * Runs simulated miners' sockets on one thread, driven by epoll. Listeners arrive through a locked
 * pending list and an eventfd wake-up; accepted connections then move through stages as socket
 * events and timers come in, from reading a command to carrying out the miner's reply plan. While
 * the thread runs, only m_pending, m_stopping and the wake descriptor are touched from outside;
 * the connections, timers and adopted listeners belong to the loop and need no lock. A handler may
 * erase its connection, so a Connection reference must not be used after a call that can close it.
 */
#include "farm_loop.h"

#include "minersim_error.h"
#include "sim_miner.h"

#include <QMutexLocker>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Each epoll registration carries a 64-bit token: 0 for the wake-up, 1 for the timer, bit 62 plus
// a list index for a listener, and otherwise a connection id, counted from 2. Ids must therefore
// stay below bit 62.
constexpr quint64 kWakeToken = 0;
constexpr quint64 kTimerToken = 1;
constexpr quint64 kListenerTag = quint64(1) << 62;
constexpr qint64 kMsNs = 1000000;
// A command that stays incomplete this long is answered as it stands; a connection that
// never sends anything is dropped after the idle limit.
constexpr qint64 kIncompleteMs = 2000;
constexpr qint64 kIdleMs = 60000;
constexpr qsizetype kMaxCommandBytes = 1 << 20;

} // namespace

FarmLoop::FarmLoop()
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    // A failure here is tolerated, unlike the other three: accept checks m_spare before it uses
    // it.
    m_spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (m_epoll < 0 || m_wake < 0 || m_timer < 0)
        throw MinerSimError(
            QStringLiteral("cannot create the network loop: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeToken;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
    ev.data.u64 = kTimerToken;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_timer, &ev);
}

FarmLoop::~FarmLoop()
{
    // The thread has to end first, as it still uses the descriptors closed below. The loop owns
    // its listening sockets, whether adopted or still pending.
    stop();
    for (const Listener &l : std::as_const(m_listeners))
        ::close(l.fd);
    for (const Listener &l : std::as_const(m_pending))
        ::close(l.fd);
    for (int fd : {m_epoll, m_wake, m_timer, m_spare}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Uses the same clock as the timerfd, so due times computed from it can be passed on as absolute
// expiry times.
qint64 FarmLoop::nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void FarmLoop::start(int index)
{
    if (m_thread.joinable())
        return;
    // Cleared before the thread exists; left over from an earlier stop(), the flag would end run()
    // at once.
    m_stopping = false;
    m_thread = std::thread([this, index] {
        // Linux allows thread names of 15 characters, so "minersim-" leaves room for a six-digit
        // index.
        pthread_setname_np(pthread_self(), QByteArray("minersim-" + QByteArray::number(index)).constData());
        run();
    });
}

void FarmLoop::stop()
{
    if (!m_thread.joinable())
        return;
    // The flag is set before the wake-up is written, because epoll_wait has no timeout and the
    // loop looks at the flag only after something wakes it.
    m_stopping = true;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    m_thread.join();
    // Safe to touch without a lock only after the join. Listeners are kept, so a later start()
    // serves them again.
    for (auto &[id, c] : m_connections)
        ::close(c.fd);
    m_connections.clear();
    m_timers.clear();
}

// The socket must be non-blocking, since accept() takes connections until it gets an error such as
// EAGAIN. The entry is queued before the wake-up is written; the other way round, the loop could
// drain an empty list and sleep over the new listener.
void FarmLoop::addListener(int fd, SimMiner *miner)
{
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.append({fd, miner});
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

void FarmLoop::drainPending()
{
    quint64 count = 0;
    // Reading resets the eventfd count, so several additions may share one wake-up. It comes
    // before the swap so that a listener added afterwards raises a fresh one. With nothing to
    // read, the non-blocking descriptor returns at once.
    [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
    QList<Listener> fresh;
    {
        QMutexLocker lock(&m_pendingMutex);
        fresh.swap(m_pending);
    }
    for (const Listener &l : std::as_const(fresh)) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        // The token holds the index the listener is about to get; entries are never removed from
        // m_listeners, so it stays valid.
        ev.data.u64 = kListenerTag | quint64(m_listeners.size());
        m_listeners.append(l);
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, l.fd, &ev);
    }
}

void FarmLoop::run()
{
    drainPending();
    epoll_event events[256];
    while (!m_stopping) {
        // Handlers of the last batch may have changed the earliest due time, so it is compared
        // again before each wait.
        armTimer();
        const int n = epoll_wait(m_epoll, events, 256, -1);
        if (n < 0 && errno != EINTR) {
            std::fprintf(stderr, "tallow-minersim: epoll_wait failed: %s\n", strerror(errno));
            return;
        }
        for (int i = 0; i < n; ++i) {
            const quint64 token = events[i].data.u64;
            if (token == kWakeToken)
                drainPending();
            else if (token == kTimerToken)
                onTimers();
            else if (token & kListenerTag)
                accept(m_listeners[qsizetype(token & ~kListenerTag)]);
            else
                onConnection(token, events[i].events);
        }
    }
}

void FarmLoop::accept(Listener &listener)
{
    for (;;) {
        const int fd = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if ((errno == EMFILE || errno == ENFILE) && m_spare >= 0) {
                // Out of descriptors: take the connection with the spare one and drop it at
                // once, so the listener does not stay readable forever.
                ::close(m_spare);
                const int dropped = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (dropped >= 0)
                    ::close(dropped);
                m_spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
                // At most one warning a second, however many connections are dropped.
                if (nowNs() - m_lastFdWarningNs > 1000 * kMsNs) {
                    m_lastFdWarningNs = nowNs();
                    std::fprintf(stderr, "tallow-minersim: out of file descriptors, dropping connections "
                                         "(raise the open-files limit)\n");
                }
                continue;
            }
            return; // EAGAIN or a connection that vanished
        }
        // Decided after the accept, so the peer sees its connection established and then closed.
        if (listener.miner->closesOnAccept()) {
            ::close(fd);
            continue;
        }
        const int one = 1;
        // Without this, Nagle's algorithm could hold back small pieces of a chunked reply and join
        // them together.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const quint64 id = m_nextId++;
        Connection &c = m_connections[id];
        c.fd = fd;
        c.miner = listener.miner;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.u64 = id;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
        schedule(id, c, kIdleMs);
    }
}

void FarmLoop::onConnection(quint64 id, quint32 events)
{
    // An earlier event of the same batch may have closed this connection. Ids are not reused, so a
    // stale event finds nothing rather than a stranger's connection.
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    Connection &c = it->second;
    if (events & (EPOLLERR | EPOLLHUP)) {
        closeConnection(id);
        return;
    }
    if (events & (EPOLLIN | EPOLLRDHUP)) {
        readInput(id, c);
        // readInput may have erased the entry, which would leave c dangling.
        if (!m_connections.count(id))
            return;
    }
    if ((events & EPOLLOUT) && c.stage == Stage::Writing)
        writeSome(id, c);
    else if ((events & EPOLLOUT) && c.stage == Stage::Flooding)
        flood(id, c);
}

// Empties the socket, then decides whether the command can be answered. Input that is still
// incomplete restarts the short timer with each arrival, and onTimers dispatches what is there
// when that runs out.
void FarmLoop::readInput(quint64 id, Connection &c)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (c.stage != Stage::Reading)
                continue; // nothing more is expected after the command: drop it
            c.in.append(buffer, n);
            if (c.in.size() > kMaxCommandBytes) {
                closeConnection(id);
                return;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        // The peer closed its side (or the connection broke).
        c.peerClosed = true;
        // A peer that only shut down its sending side still gets its reply if a command was read
        // or an answer is under way; otherwise nothing is left to do for it.
        if (n < 0 || c.stage == Stage::Holding || (c.stage == Stage::Reading && c.in.isEmpty())) {
            closeConnection(id);
            return;
        }
        // End of file keeps a socket readable in level-triggered epoll, so read interest is
        // dropped to stop the loop from spinning.
        updateEvents(id, c);
        break;
    }
    if (c.stage == Stage::Reading && !c.in.isEmpty()) {
        if (c.peerClosed || SimMiner::commandComplete(c.in))
            dispatch(id, c);
        else
            schedule(id, c, kIncompleteMs);
    }
}

// Hands the command to the miner and starts its plan. The connection may be gone on return,
// because the plan can close it and a reply without delay is written straight away.
void FarmLoop::dispatch(quint64 id, Connection &c)
{
    c.plan = c.miner->handle(c.in);
    c.in.clear();
    switch (c.plan.action) {
    case ReplyPlan::Action::Close:
        closeConnection(id);
        return;
    case ReplyPlan::Action::Reset:
        resetConnection(id);
        return;
    case ReplyPlan::Action::Silent:
        c.stage = Stage::Holding;
        cancelTimer(c); // it waits for the peer to give up
        return;
    case ReplyPlan::Action::Reply:
        break;
    }
    c.stage = Stage::Waiting;
    if (c.plan.delayMs > 0)
        schedule(id, c, c.plan.delayMs);
    else
        startWriting(id, c);
}

void FarmLoop::updateEvents(quint64 id, Connection &c)
{
    epoll_event ev{};
    ev.events = (c.peerClosed ? 0u : quint32(EPOLLIN | EPOLLRDHUP)) | (c.wantWrite ? quint32(EPOLLOUT) : 0u);
    ev.data.u64 = id;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &ev);
}

// A connection has at most one timer: scheduling replaces the previous one. Equal due times are
// fine in the multimap.
void FarmLoop::schedule(quint64 id, Connection &c, qint64 delayMs)
{
    cancelTimer(c);
    c.timer = m_timers.emplace(nowNs() + delayMs * kMsNs, id);
    c.hasTimer = true;
}

void FarmLoop::cancelTimer(Connection &c)
{
    // The stored iterator is valid only while hasTimer is set; erasing through it twice would be
    // undefined behaviour.
    if (c.hasTimer) {
        m_timers.erase(c.timer);
        c.hasTimer = false;
    }
}

void FarmLoop::onTimers()
{
    quint64 expirations = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_timer, &expirations, sizeof expirations);
    // The one-shot timer has fired, so nothing is armed now; 0 makes armTimer set the next due
    // time even if it equals the old one.
    m_armedNs = 0;
    // Read once for the whole pass: a timer set by a handler below falls due later than this, so
    // the loop ends.
    const qint64 now = nowNs();
    while (!m_timers.empty() && m_timers.begin()->first <= now) {
        const quint64 id = m_timers.begin()->second;
        auto it = m_connections.find(id);
        if (it == m_connections.end()) { // cannot happen: closing cancels the timer
            m_timers.erase(m_timers.begin());
            continue;
        }
        Connection &c = it->second;
        cancelTimer(c);
        switch (c.stage) {
        case Stage::Reading:
            if (c.in.isEmpty())
                closeConnection(id); // idle: never sent a command
            else
                dispatch(id, c);
            break;
        case Stage::Waiting:
        case Stage::Pausing:
            startWriting(id, c);
            break;
        case Stage::Writing:
        case Stage::Flooding:
        case Stage::Holding:
            break;
        }
    }
}

// Arms the timerfd for the earliest entry and skips the system call when that has not changed. A
// due time of 2500000000 becomes 2 s and 500000000 ns; 0, for no timers, disarms it. A time
// already past fires at once.
void FarmLoop::armTimer()
{
    const qint64 due = m_timers.empty() ? 0 : m_timers.begin()->first;
    if (due == m_armedNs)
        return;
    m_armedNs = due;
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(due / 1000000000);
    spec.it_value.tv_nsec = long(due % 1000000000);
    if (due != 0 && spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
        spec.it_value.tv_nsec = 1;
    timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void FarmLoop::closeConnection(quint64 id)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    // Has to precede the erase, since the connection holds the only iterator to its timer entry.
    cancelTimer(it->second);
    ::close(it->second.fd); // also leaves the epoll set
    m_connections.erase(it);
}
