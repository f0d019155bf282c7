// How a scan run starts: every check and all the planning come before a worker starts, and a
// large place is read and planned in steps while the window keeps answering.
#include "engine/scan_engine.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "db/storage_failure.h"
#include "engine/liveness_sweep.h"
#include "service/place_service.h"
#include "service/profile_lock.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <QDateTime>

#include <algorithm>
#include <exception>
#include <utility>

bool ScanEngine::reScan()
{
    if (m_isScanning || anyScanning()) {
        // A second run would share the first one's counters and rows.
        Logger::log(QStringLiteral("扫描正在进行中, 跳过本次扫描请求"));
        return false;
    }
    // Nothing to scan is said before the run starts: the page must not show a run of
    // 0 / 0 addresses with a Stop button under the warning.
    if (_segmentsToScan().isEmpty()) {
        emit problem(ScanProblem::NoSegments);
        return false;
    }
    // Before anything is planned: another program may be scanning the same profile.
    if (!_takeProfileLock())
        return false;
    _setScanning(true);
    try {
        return _prepareAndStart();
    } catch (const std::exception &e) {
        _abortRun(errorText(e), StorageFailure::isDiskProblem(e));
        return false;
    }
}

bool ScanEngine::_takeProfileLock()
{
    auto lock = std::make_unique<ProfileLock>(HiDBManager::storageDirectory());
    switch (lock->tryTake()) {
    case ProfileLock::Result::Taken:
        m_profileLock = std::move(lock);
        return true;
    case ProfileLock::Result::Busy:
        Logger::log(QStringLiteral("另一个程序(进程 %1)正在扫描此配置, 跳过本次扫描请求").arg(lock->holderPid()));
        emit problem(ScanProblem::ProfileBusy);
        return false;
    case ProfileLock::Result::Unavailable:
        break;
    }
    // No lock file can be made where the database is: the database reports its own problem,
    // and a scan that can store its rows should not be refused for the lock alone.
    Logger::log(QStringLiteral("无法创建扫描锁文件, 继续扫描: ") + lock->filePath());
    return true;
}

bool ScanEngine::_prepareAndStart()
{
    const QStringList segments = _segmentsToScan();
    if (segments.isEmpty()) {
        _setScanning(false);
        emit problem(ScanProblem::NoSegments);
        return false;
    }
    const QString placeId = m_placeService->currentPlaceId();
    const int stored = m_scanIpDao->countScanIps(segments, placeId);
    if (stored == 0)
        return _noAddresses();
    // A run that cannot be cut into shards must fail here, before any worker starts.
    const int threads = ScanSettings::threadCount();
    if (threads < 1)
        throw HiError(QStringLiteral("扫描线程数无效: %1").arg(threads));
    if (stored > kSliceRows) {
        _prepareInSteps(segments, placeId, threads);
        return true;
    }
    const QList<ScanIpModel> rows = m_scanIpDao->getScanIpList(segments, placeId);
    if (rows.isEmpty())
        return _noAddresses();
    // Who answered last time is asked first: their neighbour entries are fresh and the
    // operator sees the known farm at once.
    QStringList askedIps;
    askedIps.reserve(rows.size());
    for (const ScanIpModel &row : rows)
        askedIps.append(row.ip.value_or(QString()));
    const QStringList knownList = m_machineLogDao->knownAmong(placeId, askedIps);
    return _launch(_planRun(rows, QSet<QString>(knownList.begin(), knownList.end()), threads));
}

QStringList ScanEngine::_segmentsToScan() const
{
    return m_segmentFilter.isEmpty() ? m_placeService->currentEnableSegment() : m_segmentFilter;
}

bool ScanEngine::_noAddresses()
{
    // The run is over before the warning shows, as the page under it must tell.
    _setScanning(false);
    emit problem(ScanProblem::NoAddresses);
    return false;
}

std::unique_ptr<ScanEngine::Run> ScanEngine::_planRun(const QList<ScanIpModel> &stored, const QSet<QString> &knownIps,
                                                      int threads)
{
    Logger::log(QStringLiteral("共计查询到了%1条IP数据").arg(stored.size()));
    const QList<ScanIpModel> addresses = HiUtils::removeDuplicates(stored);
    Logger::log(QStringLiteral("去重之后, 共计查询到了%1条IP数据").arg(addresses.size()));
    if (addresses.isEmpty()) // rows without ip only, or the de-duplication failed (logged)
        return nullptr;
    const int shardCount = int(qMin<qsizetype>(addresses.size(), threads));
    Logger::log(QStringLiteral("自动扫描需要拆分为 %1 个分片（线程）").arg(shardCount));
    auto run = std::make_unique<Run>();
    run->addressCount = int(addresses.size());
    run->shards = _knownFirst(HiUtils::splitList(addresses, shardCount), knownIps, run->knownCounts);
    if (run->shards.isEmpty())
        throw HiError(
            QStringLiteral("%1 addresses gave no shards (thread count %2)").arg(addresses.size()).arg(threads));
    Logger::log(QStringLiteral("主线数据已经生成完毕"));
    _planSweep(*run);
    return run;
}

bool ScanEngine::_launch(std::unique_ptr<Run> run)
{
    if (!run)
        return _noAddresses();
    // A failure from here on drops the plan, and its sweep stops with it.
    m_scanTotal = run->addressCount;
    run->stamp = m_machineLogDao->scanStamp(m_placeService->currentPlaceId());
    run->replacesRows = true;
    run->wholePlace = m_segmentFilter.isEmpty();
    emit runLaunched();
    _announceRows();
    _setTotalCount(m_machineLogDao->countOfPlace(m_placeService->currentPlaceId()));
    emit progressChanged();
    if (!_startRun(std::move(run)))
        throw HiError(QStringLiteral("the scan workers could not be started"));
    Logger::log(QStringLiteral("主线程已经执行完毕"));
    return true;
}

// ---- a large place, in steps -----------------------------------------------------------
// Reading 65,536 addresses takes well over a tenth of a second, and removing duplicates,
// sharding and planning the sweep as long again: done at once, the window would stand
// still. Each event-loop pass reads one page; the rest runs on the pool thread.

void ScanEngine::_prepareInSteps(QStringList segments, const QString &placeId, int threads)
{
    segments.removeDuplicates(); // a segment listed twice is still read once
    auto preparation = std::make_unique<Preparation>();
    preparation->serial = ++m_runSerial;
    preparation->segments = segments;
    preparation->placeId = placeId;
    preparation->threads = threads;
    m_preparation = std::move(preparation);
    _scheduleNextPage();
}

void ScanEngine::_scheduleNextPage()
{
    const quint64 serial = m_preparation->serial;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (m_preparation && m_preparation->serial == serial)
                _readNextPage();
        },
        Qt::QueuedConnection);
}

void ScanEngine::_readNextPage()
{
    Preparation &preparation = *m_preparation;
    try {
        QList<ScanIpModel> page = m_scanIpDao->getScanIpPage(preparation.segments.at(preparation.segment),
                                                             preparation.placeId, preparation.afterId, kPageRows);
        const std::optional<qint64> lastId = page.isEmpty() ? std::nullopt : page.last().id;
        const qsizetype pageSize = page.size();
        preparation.rows.append(std::move(page));
        if (pageSize == kPageRows && lastId && *lastId > preparation.afterId) {
            preparation.afterId = *lastId;
        } else {
            ++preparation.segment;
            preparation.afterId = 0;
        }
        if (preparation.segment < preparation.segments.size()) {
            _scheduleNextPage();
            return;
        }
        _planOnPool();
    } catch (const std::exception &e) {
        _abortRun(errorText(e), StorageFailure::isDiskProblem(e));
    }
}

void ScanEngine::_planOnPool()
{
    if (m_preparation->rows.isEmpty()) { // the addresses went since they were counted
        m_preparation.reset();
        _noAddresses();
        return;
    }
    const QStringList knownList = m_machineLogDao->getIpsOfPlace(m_preparation->placeId);
    const QSet<QString> knownIps(knownList.begin(), knownList.end());
    const quint64 serial = m_preparation->serial;
    const bool severalSegments = m_preparation->segments.size() > 1;
    const int threads = m_preparation->threads;
    // The engine's destructor waits for this job; what it posts back is dropped with the
    // engine, and a plan nobody takes stops its sweep when it goes. The addresses move to the
    // job: freeing tens of thousands of rows is work for the pool thread too.
    m_parsePool->start(
        [this, serial, rows = std::exchange(m_preparation->rows, {}), knownIps, severalSegments, threads]() mutable {
            std::shared_ptr<Run> run;
            QString failure;
            try {
                // Read segment by segment; scanned in stored order, as one read would give them.
                if (severalSegments)
                    std::stable_sort(rows.begin(), rows.end(), [](const ScanIpModel &a, const ScanIpModel &b) {
                        return a.id.value_or(0) < b.id.value_or(0);
                    });
                run = _planRun(rows, knownIps, threads);
            } catch (const std::exception &e) {
                failure = errorText(e);
            }
            rows.clear();
            QMetaObject::invokeMethod(
                this, [this, serial, run, failure] { _onPlanned(serial, run, failure); }, Qt::QueuedConnection);
        });
}

void ScanEngine::_onPlanned(quint64 serial, const std::shared_ptr<Run> &run, const QString &failure)
{
    if (!m_preparation || m_preparation->serial != serial)
        return;
    m_preparation.reset();
    try {
        if (!failure.isEmpty())
            throw HiError(failure);
        _launch(run ? std::make_unique<Run>(std::move(*run)) : nullptr);
    } catch (const std::exception &e) {
        _abortRun(errorText(e), StorageFailure::isDiskProblem(e));
    }
}

// ---- starting the workers ---------------------------------------------------------------

bool ScanEngine::_multiPingAction(const QList<QList<ScanIpModel>> &shards, const QList<int> &knownCounts)
{
    if (m_run || m_preparation || shards.isEmpty())
        return false;
    auto run = std::make_unique<Run>();
    run->shards = shards;
    run->knownCounts = knownCounts;
    _planSweep(*run);
    return _startRun(std::move(run));
}

bool ScanEngine::_startRun(std::unique_ptr<Run> run)
{
    run->serial = ++m_runSerial;
    run->startMs = QDateTime::currentMSecsSinceEpoch();
    run->placeId = m_placeService->currentPlaceId();
    run->port = new MessagePort(this);
    run->unfinished = int(run->shards.size());
    m_minersFound = 0;
    m_unsavedRows = 0;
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
