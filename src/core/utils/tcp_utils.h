#pragma once

#include <QString>

#include <optional>

// Carries one command to one miner and brings back its reply. Each exchange opens a fresh
// TCP connection, writes the command (UTF-8, no terminator) and collects everything the
// miner sends until it closes; the reply is that text with every NUL removed.
//
// Both calls BLOCK the calling thread and keep no shared state, so any number of threads
// may use them at once (scan and batch workers, pool threads). They use POSIX sockets and
// poll(); a port to another socket API keeps the same steps.
//
// Outcomes of sendTcpRequest (no reply = std::nullopt):
//  - not connected within 300 ms, refused, unreachable, or the write fails: no reply at
//    once, logged "TCP 错误2: …";
//  - an error while receiving: no reply when the reply time limit expires, logged
//    "TCP 错误1: …";
//  - the miner closes having sent fewer than 2 characters (NULs not counted): no reply when
//    the limit expires;
//  - the miner does not close within the limit: no reply; when it had sent something (a
//    reply trickling in, or held open after the text), logged "TCP 错误1: …";
//  - more than maxReplyBytes arrive: no reply at once, logged "TCP 错误1: …" (a broken or
//    hostile device cannot make us hold unbounded memory).
// The reply time limit runs from the moment the command has been written.
//
// The one error that reaches the caller: once the reply is complete, the connection is
// released; if releasing it fails, sendTcpRequest throws HiError (utils/hi_error.h) instead
// of giving the reply. retryTcpRequest logs that error and makes its next attempt.
class TcpUtils final {
public:
    static constexpr int connectTimeoutMs = 300;
    static constexpr int minReplyLength = 2;
    static constexpr int attempts = 3;
    static constexpr qsizetype maxReplyBytes = 4 * 1024 * 1024;

    static std::optional<QString> sendTcpRequest(const QString &host, int port, const QString &command, int timeoutMs);

    // Up to three exchanges, one right after the other; the first reply wins. Logs
    // "第N次, 返回值: <reply or null>" per attempt, "第N次尝试失败: <error>" for an attempt
    // that threw, and "重试[ 3 ]次后仍然失败" when none answered.
    static std::optional<QString> retryTcpRequest(const QString &host, int port, const QString &command, int timeoutMs);
};
