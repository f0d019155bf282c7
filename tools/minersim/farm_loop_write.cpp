// The writing side of a farm loop: a reply in its pieces, then the end of the connection
// or, for a miner that never stops talking, filler for as long as the peer reads.
#include "farm_loop.h"

#include "sim_miner.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

void FarmLoop::startWriting(quint64 id, Connection &c)
{
    cancelTimer(c);
    c.stage = Stage::Writing;
    writeSome(id, c);
}

void FarmLoop::writeSome(quint64 id, Connection &c)
{
    const qsizetype size = c.plan.bytes.size();
    const int chunks = int(qMin<qsizetype>(c.plan.chunks, qMax<qsizetype>(1, size)));
    const qsizetype end = size * (c.chunk + 1) / chunks;
    while (c.sent < end) {
        const ssize_t n = ::send(c.fd, c.plan.bytes.constData() + c.sent, size_t(end - c.sent), MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!c.wantWrite) {
                c.wantWrite = true;
                updateEvents(id, c);
            }
            return;
        }
        closeConnection(id); // the peer is gone
        return;
    }
    if (c.wantWrite) {
        c.wantWrite = false;
        updateEvents(id, c);
    }
    if (++c.chunk < chunks) {
        c.stage = Stage::Pausing;
        if (c.plan.chunkGapMs > 0)
            schedule(id, c, c.plan.chunkGapMs);
        else
            startWriting(id, c);
        return;
    }
    chunkDone(id, c);
}

void FarmLoop::chunkDone(quint64 id, Connection &c)
{
    if (!c.plan.endlessFiller.isEmpty() && !c.peerClosed) {
        c.stage = Stage::Flooding;
        c.sent = 0;
        flood(id, c);
        return;
    }
    if (c.plan.keepOpen && !c.peerClosed) {
        c.stage = Stage::Holding;
        cancelTimer(c);
        return;
    }
    closeConnection(id);
}

void FarmLoop::flood(quint64 id, Connection &c)
{
    // A peer that reads as fast as we write would keep this loop going for ever: a turn
    // writes a few megabytes at most and lets the other connections of the loop have theirs.
    constexpr qsizetype kTurnBytes = 4 * 1024 * 1024;
    const QByteArray &filler = c.plan.endlessFiller;
    for (qsizetype written = 0; written < kTurnBytes;) {
        const ssize_t n = ::send(c.fd, filler.constData() + c.sent, size_t(filler.size() - c.sent), MSG_NOSIGNAL);
        if (n > 0) {
            c.sent = (c.sent + n) % filler.size();
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        closeConnection(id); // the peer is gone at last
        return;
    }
    if (!c.wantWrite) { // the next turn comes when the socket takes more
        c.wantWrite = true;
        updateEvents(id, c);
    }
}

void FarmLoop::resetConnection(quint64 id)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    // Lingering zero seconds turns the close into a reset: the peer gets RST, not FIN.
    const linger abort{1, 0};
    setsockopt(it->second.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    closeConnection(id);
}
