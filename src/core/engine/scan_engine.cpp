#include "engine/scan_engine.h"

#include "db/machine_log_dao.h"
#include "db/storage_failure.h"
#include "engine/abnormal_classifier.h"
#include "engine/liveness_sweep.h"
#include "engine/scan_entry_parser.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/profile_lock.h"
#include "service/scan_history.h"
#include "service/trend_recorder.h"
#include "utils/logger.h"
#include "utils/hi_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

const QString ScanEngine::kWorkerPrefix = QStringLiteral("scan-worker-");

namespace {


QString messageText(const MessagePort::Message &message)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(message)).toJson(QJsonDocument::Compact));
}

} // namespace

ScanEngine::ScanEngine(PlaceService *placeService, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao, QObject *parent)
    : QObject(parent), m_placeService(placeService), m_machineLogDao(machineLogDao), m_scanIpDao(scanIpDao),
      m_workerStarter(&WorkerThread::start), m_parsePool(std::make_unique<QThreadPool>())
{
    ++s_instances;
    m_parsePool->setMaxThreadCount(1);
    if (const DbService *db = DbService::to(); db && db->machineLogDao() == machineLogDao)
        m_scanHistory = db->scanHistory();
}

ScanEngine::~ScanEngine()
{
    --s_instances;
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

void ScanEngine::setScanHistory(ScanHistory *history)
{
    m_scanHistory = history;
}

ScanHistory *ScanEngine::scanHistory() const
{
    return m_scanHistory;
}

void ScanEngine::setWorkerStarter(WorkerStarter starter)
{
    m_workerStarter = starter ? std::move(starter) : WorkerStarter(&WorkerThread::start);
}

void ScanEngine::_discardRun()
{
    m_preparation.reset();
    m_ending.reset(); // a removal not done yet: what is left stays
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
        emit progressChanged();
        // One transaction per event-loop pass, and the page reload in a pass of its own:
        // what else is ready waits until the reload ran.
        _schedulePump();
        return;
    }
}

void ScanEngine::_schedulePump()
{
    if (!m_run || m_run->pumpScheduled || (m_reloadPending && !m_reloadDeferred))
        return; // a reload due now has its pass first and schedules the pump once it ran
    if (m_run->queue.empty() || (m_run->queue.front().kind != Finished && !m_run->queue.front().rows))
        return; // nothing ready: a parse completion or a message asks again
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
    // At most one reload per kReloadGapMs while rows keep coming: a farm that answers fast
    // would otherwise have the page read again after every message. The saves go on meanwhile;
    // the end of the run flushes a reload still waiting.
    const qint64 since = m_lastReload.isValid() ? m_lastReload.elapsed() : kReloadGapMs;
    m_reloadDeferred = since < kReloadGapMs;
    const auto reload = [this] {
        if (!m_reloadPending)
            return; // flushed by the end of the run
        _flushReload();
        _schedulePump();
    };
    if (m_reloadDeferred)
        QTimer::singleShot(int(kReloadGapMs - since), Qt::PreciseTimer, this, reload);
    else
        QMetaObject::invokeMethod(this, reload, Qt::QueuedConnection);
}

void ScanEngine::_flushReload()
{
    if (!m_reloadPending)
        return;
    m_reloadPending = false;
    m_reloadDeferred = false;
    _announceRows();
}

void ScanEngine::_announceRows()
{
    m_lastReload.start();
    emit rowsStored();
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
    return ScanEntryParser(m_placeService->currentPlaceId(),
                           AbnormalClassifier(m_placeService->triggers()->currPlaceEnableTriggerList(),
                                              m_placeService->pools()->poolList()));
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
    emit progressChanged();
    _saveRows(rows);
    _flushReload();
}

void ScanEngine::_saveRows(const QList<MachineLogModel> &rows)
{
    if (rows.isEmpty())
        return;
    Logger::log(QStringLiteral("准备解析并入库 %1").arg(rows.size()));
    try {
        m_machineLogDao->saveScanRows(rows, m_run ? m_run->stamp : 0);
        m_minersFound += int(rows.size());
        _scheduleReload();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("准备入库的日志数据解析失败 - ") + errorText(e));
        // A full or unwritable disk fails every later save too: going on would end in "no
        // miners found" with nothing said. Another failure costs this message's rows only.
        if (StorageFailure::isDiskProblem(e)) {
            _stopForDisk();
            return;
        }
        m_unsavedRows += int(rows.size());
    }
}

void ScanEngine::_stopForDisk()
{
    Logger::log(QStringLiteral("磁盘已满或数据库无法写入, 停止扫描, 已保存的矿机数: [%1]").arg(m_minersFound));
    if (!m_run) {
        emit problem(ScanProblem::DiskProblem);
        return;
    }
    // Page 1 already shows what was stored: every save before this one had its reload.
    _closeEarly();
    emit scanFinished();
    emit problem(ScanProblem::DiskProblem);
}

void ScanEngine::_releaseMemory()
{
#ifdef __GLIBC__
    // Every worker thread got a malloc arena of its own and the replies of a scan (megabytes
    // from some miners) leave those arenas holding freed pages that glibc keeps for later.
    // The process would stay at its largest size between scans. Trimming walks every arena,
    // so it runs on the pool thread, after any parse still queued there.
    m_parsePool->start([] { malloc_trim(0); });
#endif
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
    std::unique_ptr<Run> run = std::move(m_run);
    run->port->close();
    run->port->deleteLater(); // it may be delivering the very message being handled
    if (run->sweep)
        run->sweep->stop();
    for (const auto &worker : run->workers)
        worker->stop();
    auto ending = std::make_unique<Ending>();
    ending->serial = run->serial;
    ending->placeId = run->placeId;
    ending->startMs = run->startMs;
    ending->stamp = run->stamp;
    ending->wholePlace = run->wholePlace;
    ending->answered = m_minersFound;
    ending->unsaved = m_unsavedRows;
    for (const QList<ScanIpModel> &shard : run->shards) {
        for (const ScanIpModel &address : shard)
            ending->asked.append(address.ip.value_or(QString()));
    }
    const bool removes = ending->unsaved == 0 && run->replacesRows;
    run.reset(); // the shards: the memory given back below includes theirs
    m_ending = std::move(ending);
    if (removes)
        _removeUnansweredSlice();
    else
        _finishRun();
}

// The run completed with every answer stored: the rows of the addresses it asked that did
// not answer go (all the place's rows it did not reach, for a run of all its segments), a
// slice per event-loop pass: a farm that lost tens of thousands of miners must not hold the
// window for the whole removal.
void ScanEngine::_removeUnansweredSlice()
{
    Ending &ending = *m_ending;
    int removed = 0;
    try {
        removed = m_machineLogDao->removeUnanswered(
            ending.placeId, ending.stamp,
            ending.wholePlace ? std::nullopt : std::optional<QStringList>(ending.asked), kRemoveSliceRows);
    } catch (const std::exception &e) {
        // What is left stays as it was: the next complete scan removes it.
        Logger::log(QStringLiteral("移除未应答矿机失败 - ") + errorText(e));
    }
    ending.removed += removed;
    if (removed == kRemoveSliceRows) {
        const quint64 serial = ending.serial;
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                if (m_ending && m_ending->serial == serial)
                    _removeUnansweredSlice();
            },
            Qt::QueuedConnection);
        return;
    }
    if (ending.removed > 0) {
        Logger::log(QStringLiteral("本次扫描未应答的矿机已从列表移除: [%1]").arg(ending.removed));
        _announceRows();
    }
    try {
        for (const QStringList &group : m_machineLogDao->addressesSharingDna(ending.placeId, ending.stamp))
            Logger::log(QStringLiteral("多台矿机报告相同的DNA [%1]: %2")
                            .arg(group.first(), group.mid(1).join(QStringLiteral(", "))));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("查询相同DNA的矿机失败 - ") + errorText(e));
    }
    _finishRun();
}

void ScanEngine::_finishRun()
{
    const std::unique_ptr<Ending> ending = std::move(m_ending);
    const QString placeId = ending->placeId;
    try {
        _setTotalCount(m_machineLogDao->countOfPlace(placeId));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("统计机器数量失败 - ") + errorText(e));
    }
    m_lastAnswered = ending->answered;
    Logger::log(QStringLiteral("计算完毕 整体结束, 已经kill所有线程. 耗时: [%1],共扫描到机器数:[%2]")
                    .arg(QDateTime::currentMSecsSinceEpoch() - ending->startMs)
                    .arg(ending->answered));
    const int unsaved = ending->unsaved;
    if (unsaved > 0)
        Logger::log(QStringLiteral("本次扫描有 %1 台矿机的数据未能保存").arg(unsaved));
    // A run that lost rows would compare as miners gone missing: the farm's previous scan
    // stays the one the next run is compared with.
    if (m_scanHistory && unsaved == 0)
        m_scanHistory->recordScan(placeId, ending->startMs, QDateTime::currentMSecsSinceEpoch(), ending->asked);
    // Likewise a trend point of a run that lost rows would chart those miners as offline.
    if (unsaved == 0)
        TrendRecorder::afterScan(placeId);
    _resetProgress();
    _setScanning(false);
    _releaseMemory();
    emit scanFinished();
    if (unsaved > 0)
        emit problem(ScanProblem::UnsavedRows);
}

// Ends a run that cannot go on; what was stored stays and is counted again.
void ScanEngine::_closeEarly()
{
    _discardRun();
    _releaseMemory();
    try {
        _setTotalCount(m_machineLogDao->countOfPlace(m_placeService->currentPlaceId()));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("统计机器数量失败 - ") + errorText(e));
    }
    _resetProgress();
    _setScanning(false);
}

bool ScanEngine::stop()
{
    if (!m_isScanning)
        return false;
    Logger::log(QStringLiteral("扫描已停止, 已扫描地址: [%1/%2], 已保存的矿机数: [%3]")
                    .arg(m_scanDone)
                    .arg(m_scanTotal)
                    .arg(m_minersFound));
    _closeEarly();
    emit scanFinished();
    return true;
}

void ScanEngine::_abortRun(const QString &reason, bool diskProblem)
{
    Logger::log(QStringLiteral("扫描启动失败 - ") + reason);
    _closeEarly();
    emit problem(diskProblem ? ScanProblem::DiskProblem : ScanProblem::StartFailed);
}

void ScanEngine::_resetProgress()
{
    m_scanDone = 0;
    m_minersFound = 0;
    m_unsavedRows = 0;
    m_scanTotal = 0;
    emit progressChanged();
}

void ScanEngine::_setScanning(bool scanning)
{
    if (!scanning)
        m_profileLock.reset(); // every end of a run comes here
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
