/*
 * Runs one blocking request and reply over a non-blocking socket, with poll() doing the waiting so
 * that connecting, writing and reading each have a deadline. sendTcpRequest resolves the host,
 * connects, writes and reads in that order, while one Connection owns the descriptor. The helpers
 * hand failure text back through an error pointer, and sendTcpRequest logs it. retryTcpRequest
 * repeats the whole exchange, so nothing carries over between attempts.
 */
#include "utils/tcp_utils.h"

#include "utils/hi_error.h"
#include "utils/logger.h"

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL; // a peer that vanished must not raise SIGPIPE
#else
constexpr int kSendFlags = 0;
#endif

// The descriptor must be non-blocking, since the deadlines hold only if connect, send and recv
// return at once; close-on-exec keeps it out of programs started later.
int openSocket(int family)
{
#ifdef SOCK_NONBLOCK
    return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#else
    const int fd = ::socket(family, SOCK_STREAM, 0);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
        // Suppresses SIGPIPE for the whole socket, even where send() has no flag for it.
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    }
    return fd;
#endif
}

QString errorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// The exchange's connection; destroyed on every path out of the exchange.
class Connection final {
public:
    Connection() = default;
    ~Connection() { release(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int fd = -1;

    // Closes the socket; false (with errno set) when the system reports a failure.
    bool release()
    {
        if (fd < 0)
            return true;
        const int rc = ::close(fd);
        // Cleared whatever close() returned, so that the destructor cannot close the same number
        // again after another thread has been given it. errno stays as close() left it for the
        // caller's message.
        fd = -1;
        return rc == 0 || errno == EINTR; // after EINTR the descriptor is gone on Linux
    }
};

// Takes a numeric IPv4 address as it is, or else the first result of a name lookup; further
// results are not tried. The lookup blocks under the resolver's own limits, not under a deadline
// set here.
bool resolve(const QString &host, int port, sockaddr_storage *address, socklen_t *length, QString *error)
{
    if (port < 1 || port > 65535) {
        *error = QStringLiteral("invalid port %1").arg(port);
        return false;
    }
    const QByteArray name = host.trimmed().toUtf8();
    auto *v4 = reinterpret_cast<sockaddr_in *>(address);
    if (inet_pton(AF_INET, name.constData(), &v4->sin_addr) == 1) { // the usual case: no lookup
        v4->sin_family = AF_INET;
        v4->sin_port = htons(quint16(port));
        *length = sizeof(sockaddr_in);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found);
    if (rc != 0 || !found) {
        *error = QStringLiteral("cannot resolve host %1: %2").arg(host, QString::fromUtf8(gai_strerror(rc)));
        return false;
    }
    memcpy(address, found->ai_addr, found->ai_addrlen);
    *length = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

int remainingMs(Clock::time_point deadline)
{
    // Rounded up: 0.4 ms left gives 1, where truncation would give 0 and end the wait early. A
    // deadline already passed gives 0, so poll() checks once without waiting.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits for the events on the socket until the deadline; false when the time ran out.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, remainingMs(deadline));
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        // A signal only restarts the wait, with the time recomputed from the same deadline.
        if (errno != EINTR)
            return true; // let the following call report the error
    }
}

bool connectWithin(Connection &c, const sockaddr_storage &address, socklen_t length, QString *error)
{
    c.fd = openSocket(address.ss_family);
    if (c.fd < 0) {
        *error = errorText(errno);
        return false;
    }
    if (::connect(c.fd, reinterpret_cast<const sockaddr *>(&address), length) == 0)
        return true;
    if (errno != EINPROGRESS) {
        *error = errorText(errno);
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(TcpUtils::connectTimeoutMs);
    if (!waitFor(c.fd, POLLOUT, deadline)) {
        *error = QStringLiteral("connection timed out after %1 ms").arg(TcpUtils::connectTimeoutMs);
        return false;
    }
    // Writability marks the end of the attempt, not its success: a refused connection also wakes
    // poll(), and SO_ERROR holds the result.
    int soError = 0;
    socklen_t soLength = sizeof soError;
    if (getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &soError, &soLength) != 0)
        soError = errno;
    if (soError != 0) {
        *error = errorText(soError);
        return false;
    }
    return true;
}

bool writeAll(const Connection &c, const QByteArray &bytes, Clock::time_point deadline, QString *error)
{
    // send() may take only part: of 6 bytes with 4 accepted, the next call starts at offset 4 with
    // 2 left. An empty command sends nothing.
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(c.fd, bytes.constData() + sent, size_t(bytes.size() - sent), kSendFlags);
        if (n >= 0) {
            sent += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            *error = errorText(errno);
            return false;
        }
        if (!waitFor(c.fd, POLLOUT, deadline)) {
            *error = QStringLiteral("writing the command timed out");
            return false;
        }
    }
    return true;
}

// Only Closed can lead to a reply, because the peer's close is the sole sign that the text is
// complete. Failed is the one case that fills the error text.
enum class Received { Closed, TimedOut, Failed, TooLarge };

// Collects bytes until the peer closes, the deadline passes, an error or the size limit.
Received receiveAll(const Connection &c, QByteArray *buffer, Clock::time_point deadline, QString *error)
{
    char chunk[65536];
    for (;;) {
        if (!waitFor(c.fd, POLLIN, deadline))
            return Received::TimedOut;
        const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            // Tested before appending, so the buffer never passes the limit. With 4194000 bytes
            // held, a chunk of 304 still fits and one of 305 ends the exchange.
            if (buffer->size() + n > TcpUtils::maxReplyBytes)
                return Received::TooLarge;
            buffer->append(chunk, n);
        } else if (n == 0) {
            return Received::Closed;
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            *error = errorText(errno);
            return Received::Failed;
        }
    }
}

QString where(const QString &host, int port)
{
    return QStringLiteral(" (%1:%2)").arg(host).arg(port);
}

} // namespace

std::optional<QString> TcpUtils::sendTcpRequest(const QString &host, int port, const QString &command, int timeoutMs)
{
    Connection connection;
    sockaddr_storage address{};
    socklen_t length = 0;
    QString error;
    // Starts before resolving, so lookup and connection use up the write's time too. With
    // timeoutMs 100 the limit is 300 ms, and a connection made after 250 ms leaves about 50 for a
    // blocked write.
    const Clock::time_point writeDeadline = Clock::now() + std::chrono::milliseconds(qMax(timeoutMs, connectTimeoutMs));
    if (!resolve(host, port, &address, &length, &error) || !connectWithin(connection, address, length, &error) ||
        !writeAll(connection, command.toUtf8(), writeDeadline, &error)) {
        Logger::log(QStringLiteral("TCP 错误2: ") + error + where(host, port));
        return std::nullopt;
    }

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(qMax(0, timeoutMs));
    QByteArray buffer;
    switch (receiveAll(connection, &buffer, deadline, &error)) {
    case Received::TimedOut:
        // What arrived without a close is dropped. A miner that sent nothing is one that does
        // not answer; one that started and never finished (a drip, a connection held open) is
        // worth a line, or its row would vanish without a trace.
        if (!buffer.isEmpty())
            Logger::log(QStringLiteral("TCP 错误1: reply not complete within %1 ms, %2 bytes dropped")
                            .arg(qMax(0, timeoutMs))
                            .arg(buffer.size()) +
                        where(host, port));
        return std::nullopt;
    case Received::TooLarge:
        Logger::log(QStringLiteral("TCP 错误1: reply larger than %1 bytes, dropped").arg(maxReplyBytes) +
                    where(host, port));
        return std::nullopt;
    case Received::Failed:
        Logger::log(QStringLiteral("TCP 错误1: ") + error + where(host, port));
        // Closed first so that the socket is not held through the sleep. Waiting out the limit
        // keeps retryTcpRequest from repeating the exchange at once.
        connection.release();
        std::this_thread::sleep_until(deadline);
        return std::nullopt;
    case Received::Closed:
        break;
    }

    // NULs go before the length test, so one letter and a NUL count as 1, below the minimum of 2.
    buffer.removeIf([](char c) { return c == '\0'; });
    const QString reply = QString::fromUtf8(buffer);
    if (reply.size() < minReplyLength) {
        // A miner that closes without a real answer is treated like one that never answers.
        connection.release();
        std::this_thread::sleep_until(deadline);
        return std::nullopt;
    }
    if (!connection.release())
        throw HiError(QStringLiteral("closing the connection failed: ") + errorText(errno) + where(host, port));
    return reply;
}

std::optional<QString> TcpUtils::retryTcpRequest(const QString &host, int port, const QString &command, int timeoutMs)
{
    // An exception uses up an attempt just as a missing reply does. With timeoutMs 2000, a miner
    // that connects but stays silent costs about 6 s in all.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const QString prefix = QStringLiteral("第") + QString::number(attempt);
        try {
            const std::optional<QString> reply = sendTcpRequest(host, port, command, timeoutMs);
            Logger::log(prefix + QStringLiteral("次, 返回值: ") + reply.value_or(QStringLiteral("null")));
            if (reply)
                return reply;
        } catch (const std::exception &e) {
            Logger::log(prefix + QStringLiteral("次尝试失败: ") + QString::fromUtf8(e.what()));
        }
    }
    Logger::log(QStringLiteral("重试[ %1 ]次后仍然失败").arg(attempts));
    return std::nullopt;
}
