// The scan and the auto-scan loop of the home controller: the engine does the run, this
// file turns its signals into the home page's state and refreshes.
#include "mvvm/pc_home/pc_home_controller.h"

#include "db/scan_history_dao.h"
#include "engine/auto_scan_timer.h"
#include "engine/farm_session.h"
#include "engine/scan_engine.h"
#include "feedback/dialogs.h"
#include "feedback/farm_session_alerts.h"
#include "i18n/tr.h"
#include "service/place_service.h"
#include "service/scan_history.h"
#include "utils/logger.h"

#include <exception>

void PcHomeController::_connectScanEngine()
{
    connect(m_session->scanEngine(), &ScanEngine::progressChanged, this, [this] { update({kScanProgressIndicator}); });
    // The operator's own scan starts afresh (search box and selection emptied, again once its
    // plan is made); an auto-scan leaves both as the operator set them.
    connect(m_session->scanEngine(), &ScanEngine::runLaunched, this, [this] {
        if (m_session->trigger() == ScanTrigger::Operator)
            _clearSelection();
    });
    // Direct: the engine goes on once the page is loaded.
    connect(m_session->scanEngine(), &ScanEngine::rowsStored, this, [this] {
        m_displayedPage = 0;
        _loadPage(1, m_rowsPerPage);
        update({kDataTable, kDataPager});
    });
    // The program's session says the engine's alerts itself, whichever pages are shown.
    if (m_ownsSession)
        FarmSessionAlerts::sayEngineAlerts(m_session->scanEngine(), this);
    // The pager counts the rows the table can show (those matching the search, of this farm).
    connect(m_session->scanEngine(), &ScanEngine::totalCountChanged, this, [this](int) { _countRows(); });
    connect(m_session->scanEngine(), &ScanEngine::isScanningChanged, this, [this](bool scanning) {
        emit isScanningChanged(scanning);
        // The progress bar, the rescan button, the empty-state picture and the last-scan line
        // (blank while a run goes on) follow the flag.
        update({kScanProgressIndicator, kDataTable, kDataPager, kSegmentButton, kLastScanLine});
    });
    _connectLastScan();
}

// ---- the end-of-scan line -------------------------------------------------------------------

void PcHomeController::_connectLastScan()
{
    // The session sums each run up, whichever page or layout was shown while it ran.
    connect(m_session, &FarmSession::scanStarted, this, [this](ScanTrigger trigger) {
        if (trigger == ScanTrigger::Operator)
            _clearSelection();
        update({kLastScanLine});
    });
    connect(m_session, &FarmSession::scanEnded, this, &PcHomeController::_onScanFinished);
    if (m_session->placeService())
        connect(m_session->placeService(), &PlaceService::placesChanged, this, &PcHomeController::_loadLastScan);
    _loadLastScan();
}

void PcHomeController::_onScanFinished(const ScanRunSummary &run)
{
    m_lastScan = LastScanSummary(run);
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
    // A page made after the run (the window widened again) shows how it ended; a stopped run
    // is not a recorded scan, so a farm chosen again shows the last completed one.
    if (const std::optional<ScanRunSummary> &ended = m_session->lastScan();
        ended && ended->placeId == placeId && !ended->stopped) {
        m_lastScan = LastScanSummary(*ended);
        update({kLastScanLine});
        return;
    }
    ScanHistory *history = m_session->scanEngine()->scanHistory();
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
    m_session->reScan();
}

void PcHomeController::stopScan()
{
    Logger::log(QStringLiteral("点击了停止扫描"));
    m_session->stopScan();
}

void PcHomeController::startScanTimer()
{
    if (!m_session->placeService())
        return;
    m_session->autoScanTimer()->startScanTimer();
}

void PcHomeController::stopScanTimer()
{
    m_session->autoScanTimer()->stopScanTimer();
}
