// The scan and the auto-scan loop of the home controller: the engine does the run, this
// file turns its signals into the home page's state and refreshes.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/auto_scan_timer.h"
#include "engine/scan_engine.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "utils/logger.h"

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
