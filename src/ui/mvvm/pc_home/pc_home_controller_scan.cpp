// The scan and the auto-scan loop of the home controller: the engine does the run, this
// file turns its signals into the home page's state and refreshes.
#include "mvvm/pc_home/pc_home_controller.h"

#include "db/scan_history_dao.h"
#include "engine/auto_scan_timer.h"
#include "engine/scan_engine.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "service/place_service.h"
#include "service/scan_history.h"
#include "utils/logger.h"

#include <exception>

void PcHomeController::_connectScanEngine()
{
    connect(m_scanEngine, &ScanEngine::refresh, this, [this](const QStringList &viewIds) { update(viewIds); });
    connect(m_scanEngine, &ScanEngine::clearSelection, this, &PcHomeController::_clearSelection);
    // Direct: the engine goes on once the page is loaded.
    connect(m_scanEngine, &ScanEngine::reloadFirstPage, this, [this] {
        m_displayedPage = 0;
        _loadPage(1, m_rowsPerPage);
    });
    connect(m_scanEngine, &ScanEngine::alert, this,
            [](const QString &title, const QString &message) { Dialogs::alert(Tr::t(title), Tr::t(message)); });
    // The pager counts the rows the table can show (those matching the search, of this farm).
    connect(m_scanEngine, &ScanEngine::totalCountChanged, this, [this](int) { _countRows(); });
    connect(m_scanEngine, &ScanEngine::isScanningChanged, this, [this](bool scanning) {
        emit isScanningChanged(scanning);
        // The progress bar, the rescan button and the empty-state picture follow the flag.
        update({kScanProgressIndicator, kDataTable});
    });
    // The timer only asks; the engine refuses a second run while one goes on.
    connect(m_scanTimer, &AutoScanTimer::scanRequested, this, &PcHomeController::reScan);
    _connectLastScan();
}

// ---- the end-of-scan line -------------------------------------------------------------------

void PcHomeController::_connectLastScan()
{
    // The engine zeroes its counts before it says the run is over: they are noted on each of
    // its refreshes while the run goes on, the last of which comes with the final counts.
    connect(m_scanEngine, &ScanEngine::refresh, this, &PcHomeController::_noteScanProgress);
    connect(m_scanEngine, &ScanEngine::isScanningChanged, this, &PcHomeController::_onScanRunning);
    // Only a run that really ran ends with scanFinished; a start that failed leaves the line of
    // the scan before.
    connect(m_scanEngine, &ScanEngine::scanFinished, this, &PcHomeController::_onScanFinished);
    if (m_placeService)
        connect(m_placeService, &PlaceService::placesChanged, this, &PcHomeController::_loadLastScan);
    _loadLastScan();
}

void PcHomeController::_onScanRunning(bool scanning)
{
    if (scanning) {
        const PlaceService *places = _placeService();
        m_run = LastScanSummary();
        m_run.placeId = places ? places->currentPlaceId() : QString();
        m_stopRequested = false;
        m_runClock.start();
    }
    update({kLastScanLine});
}

void PcHomeController::_noteScanProgress()
{
    if (!m_scanEngine->isScanning() || m_scanEngine->scanTotal() <= 0)
        return;
    m_run.total = m_scanEngine->scanTotal();
    m_run.asked = m_scanEngine->scanDone();
    m_run.answered = m_scanEngine->minersFound();
}

void PcHomeController::_onScanFinished()
{
    if (!m_runClock.isValid())
        return;
    LastScanSummary ended = m_run;
    ended.endedAt = QDateTime::currentDateTime();
    ended.durationMs = m_runClock.elapsed();
    // Stopped by the operator, or cut short (a full disk): not every address was asked.
    ended.stopped = m_stopRequested || ended.asked < ended.total;
    if (!ended.stopped)
        ended.asked = ended.total;
    m_runClock.invalidate();
    m_lastScan = ended;
    Logger::log(QStringLiteral("扫描结束: 应答 [%1], 已询问地址 [%2/%3], 耗时 [%4]ms%5")
                    .arg(ended.answered)
                    .arg(ended.asked)
                    .arg(ended.total)
                    .arg(ended.durationMs)
                    .arg(ended.stopped ? QStringLiteral(", 已停止") : QString()));
    update({kLastScanLine});
}

void PcHomeController::_loadLastScan()
{
    const PlaceService *places = _placeService();
    const QString placeId = places ? places->currentPlaceId() : QString();
    // A scan of this farm that ended in this run of the program is the newest there is (and
    // a stopped one is not in the history at all).
    if (m_lastScan && m_lastScan->placeId == placeId)
        return;
    m_lastScan.reset();
    ScanHistory *history = m_scanEngine->scanHistory();
    if (history && history->dao() && !placeId.isEmpty()) {
        try {
            const QList<ScanRecord> records = history->dao()->lastScans(placeId, 1);
            if (!records.isEmpty())
                m_lastScan = LastScanSummary::fromRecord(records.first());
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("读取上次扫描记录失败 - ") + QString::fromUtf8(e.what()));
        }
    }
    update({kLastScanLine});
}

QString PcHomeController::lastScanText() const
{
    if (!m_lastScan || isScanning())
        return {};
    return m_lastScan->text();
}

void PcHomeController::reScan()
{
    // Without the place service and the database there is nothing to scan (a view built
    // before start-up finished, or a preview).
    if (!m_placeService || !m_machineLogDao || !m_scanIpDao) {
        Logger::log(QStringLiteral("扫描服务未就绪, 无法扫描"));
        return;
    }
    m_scanEngine->reScan();
}

void PcHomeController::stopScan()
{
    Logger::log(QStringLiteral("点击了停止扫描"));
    m_stopRequested = isScanning();
    m_scanEngine->stop();
}

void PcHomeController::startScanTimer()
{
    if (!m_placeService)
        return;
    m_scanTimer->startScanTimer();
}

void PcHomeController::stopScanTimer()
{
    m_scanTimer->stopScanTimer();
}
