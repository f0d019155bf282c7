// The worker side of a scan run: what each worker thread does with its shard. Runs on the
// workers' threads; shares nothing with the engine but the sweep and the message port.
#include "engine/scan_engine.h"

#include "engine/liveness_sweep.h"
#include "engine/scan_entry_parser.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/logger.h"
#include "utils/tcp_utils.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace {

// A reply may be megabytes long (up to TcpUtils::maxReplyBytes, four per miner): a message
// holding this much text goes out before its hundred entries are complete, so a run of
// oversized replies costs tens of megabytes, not gigabytes.
constexpr qsizetype kMessageChars = 16 * 1024 * 1024;


// One of the three requests after "estats": its reply, or "" when there was none or the
// exchange failed (logged with the request's own context).
QString optionalRequest(const QString &ip, int port, QLatin1StringView command, const QString &failureLog)
{
    try {
        return TcpUtils::sendTcpRequest(ip, port, QString(command), ScanEngine::kReplyTimeoutMs).value_or(QString());
    } catch (const std::exception &e) {
        Logger::log(failureLog + errorText(e));
        return QString();
    }
}

} // namespace

void ScanEngine::_workerPing(WorkerContext &context, const ScanWorkerData &data)
{
    const qsizetype known = std::clamp<qsizetype>(data.knownCount, 0, data.shard.size());
    // Last time's miners in messages of their own, so that their rows are stored while the
    // sweep still looks for new miners among the rest.
    _workerBatches(context, data, 0, known);
    _workerBatches(context, data, known, data.shard.size());
    if (!context.stopRequested())
        context.send({int(Finished), context.name()});
}

void ScanEngine::_workerBatches(WorkerContext &context, const ScanWorkerData &data, qsizetype from, qsizetype to)
{
    // Behind a paced sweep a hundred addresses can take a while: what was found goes out at
    // least every second, so the operator sees miners as they answer.
    const bool paced = data.sweep && data.sweep->isPaced();
    QElapsedTimer sinceSend;
    sinceSend.start();
    for (qsizetype start = from; start < to; start += kBatchSize) {
        const qsizetype end = qMin(to, start + kBatchSize);
        QStringList entries;
        entries.reserve(end - start);
        qsizetype chars = 0;
        for (qsizetype i = start; i < end; ++i) {
            if (context.stopRequested())
                return; // the run is gone: nothing more would be delivered
            if (std::optional<QString> entry = _scanAddress(data, i, context)) {
                chars += entry->size();
                entries.append(std::move(*entry));
            }
            const bool due = chars >= kMessageChars || (paced && sinceSend.elapsed() >= kFlushMs);
            if (due && i + 1 < end && !entries.isEmpty()) {
                context.send({int(Results), entries});
                entries.clear();
                chars = 0;
                sinceSend.restart();
            }
        }
        if (context.stopRequested())
            return;
        context.send({int(Results), entries});
        sinceSend.restart();
    }
}

std::optional<QString> ScanEngine::_scanAddress(const ScanWorkerData &data, qsizetype position, WorkerContext &context)
{
    const ScanIpModel &row = data.shard.at(position);
    const int index = data.sweepIndex.value(position, -1);
    if (data.sweep && index >= 0) {
        const LivenessSweep::Verdict verdict =
            data.sweep->waitFor(index, [&context] { return context.stopRequested(); });
        // Nothing accepted within the connect limit: asking again would only wait it out again.
        if (verdict == LivenessSweep::Verdict::Silent && row.ip)
            return ScanEntryParser::entryText(*row.ip, {HiConstant::resultNoResponse()});
    }
    return _pingAddress(row);
}

std::optional<QString> ScanEngine::_pingAddress(const ScanIpModel &row)
{
    try {
        if (!row.ip || row.ip->isEmpty())
            throw HiError(QStringLiteral("scan address without ip: ") + row.toString());
        if (!row.port)
            throw HiError(QStringLiteral("scan address without port: ") + row.toString());
        const QString &ip = *row.ip;
        const int port = int(*row.port);
        const std::optional<QString> estats =
            TcpUtils::sendTcpRequest(ip, port, QString(HiConstant::CMD_ESTATS), kReplyTimeoutMs);
        if (!estats)
            return ScanEntryParser::entryText(ip, {HiConstant::resultNoResponse()});
        const QStringList values{
            *estats,
            optionalRequest(ip, port, HiConstant::CMD_VERSION, QStringLiteral("解析Version日志数据出现异常, 继续 - ")),
            optionalRequest(ip, port, HiConstant::CMD_POOLS, QStringLiteral("解析Pools日志数据出现异常, 继续 - ")),
            optionalRequest(ip, port, HiConstant::CMD_IP_QUERY, QStringLiteral("解析IP日志数据出现异常, 继续 - ")),
        };
        return ScanEntryParser::entryText(ip, values);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("扫描机器出现异常: ") + errorText(e));
        return std::nullopt;
    }
}
