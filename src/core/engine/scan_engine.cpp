#include "engine/scan_engine.h"

#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/abnormal_classifier.h"
#include "engine/liveness_sweep.h"
#include "engine/scan_entry_parser.h"
#include "service/place_service.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"
#include "utils/tcp_utils.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <exception>

const QString ScanEngine::kWorkerPrefix = QStringLiteral("scan-worker-");

namespace {

const QString kSegmentButton = QStringLiteral("segment_button");
const QString kDataTable = QStringLiteral("data_table");
const QString kDataPager = QStringLiteral("data_pager");
const QString kProgress = QStringLiteral("scan_progress_indicator");

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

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

QString messageText(const MessagePort::Message &message)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(message)).toJson(QJsonDocument::Compact));
}

} // namespace

ScanEngine::ScanEngine(PlaceService *placeService, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao, QObject *parent)
    : QObject(parent), m_placeService(placeService), m_machineLogDao(machineLogDao), m_scanIpDao(scanIpDao),
      m_workerStarter(&WorkerThread::start), m_parsePool(std::make_unique<QThreadPool>())
{
    m_parsePool->setMaxThreadCount(1);
}

ScanEngine::~ScanEngine()
{
    if (m_run && m_run->sweep)
        m_run->sweep->stop();
    m_parsePool->waitForDone(); // a parse job posts back to this engine
    if (m_isScanning)
        --s_scanningEngines;
    // Workers still running go silent; their threads end with their current exchange.
    if (m_run) {
        m_run->port->close();
        for (const auto &worker : m_run->workers)
            worker->stop();
    }
}

void ScanEngine::setWorkerStarter(WorkerStarter starter)
{
    m_workerStarter = starter ? std::move(starter) : WorkerStarter(&WorkerThread::start);
}

bool ScanEngine::reScan()
{
    if (m_isScanning || anyScanning()) {
        // A second run would empty the table under the first and share its counters.
        Logger::log(QStringLiteral("扫描正在进行中, 跳过本次扫描请求"));
        return false;
    }
    _setScanning(true);
    emit clearSelection();
    emit refresh({kSegmentButton});
    try {
        return _prepareAndStart();
    } catch (const std::exception &e) {
        _abortRun(errorText(e));
        return false;
    }
}

bool ScanEngine::_prepareAndStart()
{
    const QStringList segments = m_placeService->currentEnableSegment();
    if (segments.isEmpty()) {
        emit alert(QStringLiteral("注意"), QStringLiteral("无IP Segment数据"));
        _setScanning(false);
        return false;
    }
    const QList<ScanIpModel> stored = m_scanIpDao->getScanIpList(segments, m_placeService->currentPlaceId());
    if (stored.isEmpty())
        return _noAddresses();
    Logger::log(QStringLiteral("共计查询到了%1条IP数据").arg(stored.size()));
    const QList<ScanIpModel> addresses = HiUtils::removeDuplicates(stored);
    Logger::log(QStringLiteral("去重之后, 共计查询到了%1条IP数据").arg(addresses.size()));
    if (addresses.isEmpty()) // rows without ip only, or the de-duplication failed (logged)
        return _noAddresses();
    m_scanTotal = int(addresses.size());
    // Who answered last time is asked first: their neighbour entries are fresh and the
    // operator sees the known farm at once.
    const QStringList knownList = m_machineLogDao->getIpsOfPlace(m_placeService->currentPlaceId());
    const QSet<QString> knownIps(knownList.begin(), knownList.end());

    m_machineLogDao->cleanMachineLog();
    emit reloadFirstPage();
    emit clearSelection();
    _setTotalCount(m_machineLogDao->selectCount());
    emit refresh({kDataTable, kDataPager, kProgress});

    const int shardCount = int(qMin<qsizetype>(addresses.size(), PlaceService::threadCount()));
    Logger::log(QStringLiteral("自动扫描需要拆分为 %1 个分片（线程）").arg(shardCount));
    QList<int> knownCounts;
    const QList<QList<ScanIpModel>> shards =
        _knownFirst(HiUtils::splitList(addresses, shardCount), knownIps, knownCounts);
    if (shards.isEmpty())
        throw HiError(QStringLiteral("%1 addresses gave no shards (thread count %2)")
                          .arg(addresses.size())
                          .arg(PlaceService::threadCount()));
    Logger::log(QStringLiteral("主线数据已经生成完毕"));
    if (!_multiPingAction(shards, knownCounts))
        throw HiError(QStringLiteral("the scan workers could not be started"));
    Logger::log(QStringLiteral("主线程已经执行完毕"));
    return true;
}

bool ScanEngine::_noAddresses()
{
    emit alert(QStringLiteral("无IP数据"), QString());
    _setScanning(false);
    return false;
}

bool ScanEngine::_multiPingAction(const QList<QList<ScanIpModel>> &shards, const QList<int> &knownCounts)
{
    if (m_run || shards.isEmpty())
        return false;
    auto run = std::make_unique<Run>();
    run->serial = ++m_runSerial;
    run->startMs = QDateTime::currentMSecsSinceEpoch();
    run->port = new MessagePort(this);
    run->shards = shards;
    run->knownCounts = knownCounts;
    run->unfinished = int(shards.size());
    m_minersFound = 0;
    _planSweep(*run);
    MessagePort *port = run->port;
    m_run = std::move(run);
    // Messages sent before this point wait in the port and are handled in order.
    port->setHandler([this](const MessagePort::Message &message) { _onMessage(message); });
    if (!_startWorkers()) {
        _discardRun();
        return false;
    }
    return true;
}

bool ScanEngine::_startWorkers()
{
    // Starting a thread costs a few hundred microseconds and the new worker competes for the
    // processor at once: a few per event-loop pass keep the window responsive meanwhile.
    for (int n = 0; n < kWorkersPerPass && m_run->workers.size() < size_t(m_run->shards.size()); ++n) {
        const qsizetype i = qsizetype(m_run->workers.size());
        const QString name = kWorkerPrefix + QString::number(i + 1);
        const ScanWorkerData data{m_run->shards.at(i), int(m_run->knownCounts.value(i)), m_run->sweep,
                                  m_run->sweepIndexes.value(i)};
        auto worker = m_workerStarter(
            name, [data](WorkerContext &context) { _workerPing(context, data); }, m_run->port->sender());
        if (!worker || !worker->started()) {
            Logger::log(QStringLiteral("扫描线程启动失败: ") + name);
            return false;
        }
        m_run->workers.push_back(std::move(worker));
    }
    if (m_run->workers.size() < size_t(m_run->shards.size())) {
        const quint64 serial = m_run->serial;
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                if (m_run && m_run->serial == serial && !_startWorkers())
                    _abortRun(QStringLiteral("the scan workers could not be started"));
            },
            Qt::QueuedConnection);
    }
    return true;
}

void ScanEngine::_discardRun()
{
    _flushReload();
    if (!m_run)
        return;
    m_run->port->close();
    m_run->port->deleteLater();
    if (m_run->sweep)
        m_run->sweep->stop();
    for (const auto &worker : m_run->workers)
        worker->stop();
    m_run.reset();
}

void ScanEngine::_onMessage(const MessagePort::Message &message)
{
    if (!m_run)
        return;
    const int kind = message.size() == 2 ? message.at(0).toInt() : -1;
    const bool kindIsNumber = message.size() == 2 && message.at(0).typeId() == QMetaType::Int;
    if (kindIsNumber && kind == Results && message.at(1).canConvert<QStringList>()) {
        const QStringList entries = message.at(1).toStringList();
        if (!entries.isEmpty())
            m_run->queue.push_back({Results, _startParsing(entries), std::nullopt});
    } else if (kindIsNumber && kind == Finished) {
        m_run->queue.push_back({Finished, 0, std::nullopt});
    } else {
        Logger::log(QStringLiteral("无效的消息类型: ") + messageText(message));
        return;
    }
    // Never save inside the delivery: the port may deliver in the same event-loop pass as a
    // pending pump, and two transactions in one pass would hold the window twice as long.
    _schedulePump();
}

void ScanEngine::_pump()
{
    while (m_run && !m_run->queue.empty()) {
        Pending &front = m_run->queue.front();
        if (front.kind == Finished) {
            m_run->queue.pop_front();
            _onWorkerFinished(); // may end the run
            continue;
        }
        if (!front.rows)
            return; // still being parsed: its completion asks for the next pass
        const QList<MachineLogModel> rows = std::move(*front.rows);
        m_run->queue.pop_front();
        _saveRows(rows);
        emit refresh({kProgress});
        // One transaction per event-loop pass, and the page reload in a pass of its own:
        // what else is ready waits until the reload ran.
        _schedulePump();
        return;
    }
}

void ScanEngine::_schedulePump()
{
    if (!m_run || m_run->pumpScheduled || m_reloadPending)
        return; // a pending reload schedules the pump once it ran
    if (m_run->queue.empty() || (m_run->queue.front().kind != Finished && !m_run->queue.front().rows))
        return; // nothing ready: a parse completion or a message asks again
    m_run->pumpScheduled = true;
    m_run->pumpScheduled = true;
    const quint64 serial = m_run->serial;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (!m_run || m_run->serial != serial)
                return;
            m_run->pumpScheduled = false;
            _pump();
        },
        Qt::QueuedConnection);
}

void ScanEngine::_scheduleReload()
{
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_reloadPending)
                return; // flushed by the end of the run
            _flushReload();
            _schedulePump();
        },
        Qt::QueuedConnection);
}

void ScanEngine::_flushReload()
{
    if (!m_reloadPending)
        return;
    m_reloadPending = false;
    emit reloadFirstPage();
    emit refresh({kDataTable, kDataPager});
}

quint64 ScanEngine::_startParsing(const QStringList &entries)
{
    m_scanDone += int(entries.size());
    const quint64 serial = m_run->serial;
    const quint64 job = ++m_run->nextJob;
    // Reading a message's replies is most of its cost; the UI thread only saves and reloads.
    // The one parse thread takes the messages in arrival order.
    m_parsePool->start([this, serial, job, entries, parser = _makeParser()] {
        QList<MachineLogModel> rows;
        try {
            rows = _parseEntries(entries, parser);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("准备入库的日志数据解析失败 - ") + errorText(e));
        }
        QMetaObject::invokeMethod(
            this, [this, serial, job, rows = std::move(rows)] { _onParsed(serial, job, rows); }, Qt::QueuedConnection);
    });
    return job;
}

void ScanEngine::_onParsed(quint64 runSerial, quint64 job, const QList<MachineLogModel> &rows)
{
    if (!m_run || m_run->serial != runSerial)
        return;
    for (Pending &pending : m_run->queue) {
        if (pending.kind == Results && pending.id == job) {
            pending.rows = rows;
            break;
        }
    }
    // Several parses may finish while this thread is busy; their completions all arrive in
    // one pass, and each must not bring its own transaction into it.
    _schedulePump();
}

ScanEntryParser ScanEngine::_makeParser() const
{
    return ScanEntryParser(
        m_placeService->currentPlaceId(),
        AbnormalClassifier(m_placeService->currPlaceEnableTriggerList(), m_placeService->poolList()));
}

QList<MachineLogModel> ScanEngine::_parseEntries(const QStringList &entries, const ScanEntryParser &parser)
{
    QList<MachineLogModel> rows;
    rows.reserve(entries.size());
    for (const QString &entry : entries) {
        // One unreadable entry costs its own row, never the rows of the other miners.
        try {
            if (std::optional<MachineLogModel> row = parser.parse(entry))
                rows.append(std::move(*row));
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("准备入库的日志数据解析失败 - ") + errorText(e));
        }
    }
    return rows;
}

void ScanEngine::_parseAndSave(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    m_scanDone += int(entries.size());
    const QList<MachineLogModel> rows = _parseEntries(entries, _makeParser());
    emit refresh({kProgress});
    _saveRows(rows);
    _flushReload();
}

void ScanEngine::_saveRows(const QList<MachineLogModel> &rows)
{
    if (rows.isEmpty())
        return;
    Logger::log(QStringLiteral("准备解析并入库 %1").arg(rows.size()));
    try {
        m_machineLogDao->saveBatchMachineLog(rows);
        m_minersFound += int(rows.size());
        _scheduleReload();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("准备入库的日志数据解析失败 - ") + errorText(e));
    }
}

void ScanEngine::_onWorkerFinished()
{
    if (!m_run || --m_run->unfinished > 0)
        return;
    _endRun();
}

void ScanEngine::_endRun()
{
    _flushReload();
    const std::unique_ptr<Run> run = std::move(m_run);
    run->port->close();
    run->port->deleteLater(); // it may be delivering the very message being handled
    if (run->sweep)
        run->sweep->stop();
    for (const auto &worker : run->workers)
        worker->stop();
    try {
        _setTotalCount(m_machineLogDao->selectCount());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("统计机器数量失败 - ") + errorText(e));
    }
    Logger::log(QStringLiteral("计算完毕 整体结束, 已经kill所有线程. 耗时: [%1],共扫描到机器数:[%2]")
                    .arg(QDateTime::currentMSecsSinceEpoch() - run->startMs)
                    .arg(m_totalCount));
    emit refresh({kDataTable, kDataPager});
    _resetProgress();
    _setScanning(false);
    emit scanFinished();
}

void ScanEngine::_abortRun(const QString &reason)
{
    Logger::log(QStringLiteral("扫描启动失败 - ") + reason);
    _discardRun();
    try {
        _setTotalCount(m_machineLogDao->selectCount());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("统计机器数量失败 - ") + errorText(e));
    }
    emit refresh({kDataTable, kDataPager});
    _resetProgress();
    _setScanning(false);
    emit alert(QStringLiteral("注意"), QStringLiteral("扫描启动失败"));
}

void ScanEngine::_resetProgress()
{
    m_scanDone = 0;
    m_minersFound = 0;
    m_scanTotal = 0;
    emit refresh({kProgress});
}

void ScanEngine::_setScanning(bool scanning)
{
    if (m_isScanning == scanning)
        return;
    m_isScanning = scanning;
    s_scanningEngines += scanning ? 1 : -1;
    emit isScanningChanged(scanning);
}

void ScanEngine::_setTotalCount(int count)
{
    // Announced on every recount: the page may hold a count of its own from before the scan.
    m_totalCount = count;
    emit totalCountChanged(count);
}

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
        for (qsizetype i = start; i < end; ++i) {
            if (context.stopRequested())
                return; // the run is gone: nothing more would be delivered
            if (std::optional<QString> entry = _scanAddress(data, i, context))
                entries.append(std::move(*entry));
            if (paced && i + 1 < end && !entries.isEmpty() && sinceSend.elapsed() >= kFlushMs) {
                context.send({int(Results), entries});
                entries.clear();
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
