#include "engine/farm_session.h"

#include "engine/abnormal_classifier.h"
#include "engine/auto_scan_timer.h"
#include "engine/batch_runner.h"
#include "engine/firmware_upload.h"
#include "engine/led_watch.h"
#include "engine/machine_detail_query.h"
#include "engine/scan_engine.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/logger.h"

FarmSession::FarmSession(PlaceService *places, MachineLogDao *machineLog, ScanIpDao *scanIps, QObject *parent)
    : QObject(parent), m_places(places), m_machineLog(machineLog), m_scanIps(scanIps)
{
    m_scanEngine = new ScanEngine(places, machineLog, scanIps, this);
    m_scanTimer = new AutoScanTimer(places, this);
    m_batchRunner = new BatchRunner(this);
    m_detailQuery = new MachineDetailQuery(machineLog, this);
    m_ledWatch = new LedWatch(m_batchRunner, this);
    m_firmwareUpload = new FirmwareUpload(m_batchRunner, this);
    if (places) {
        // A fresh detail row is classified, and reboot runs are paced, by this farm's settings.
        m_detailQuery->setClassifierProvider([places] {
            return AbnormalClassifier(places->triggers()->currPlaceEnableTriggerList(), places->pools()->poolList());
        });
        m_batchRunner->setThreadDelayProvider([places] { return places->scanSettings()->threadDelay(); });
    }
    // The timer only asks; the engine refuses a second run while one goes on.
    connect(m_scanTimer, &AutoScanTimer::scanRequested, this, [this] { reScan(ScanTrigger::AutoScan); });
    connect(m_scanEngine, &ScanEngine::isScanningChanged, this, &FarmSession::_onScanning);
    // The engine zeroes its counts before it says the run is over: they are noted on each
    // change while the run goes on, the last of which comes with the final counts.
    connect(m_scanEngine, &ScanEngine::progressChanged, this, &FarmSession::_noteProgress);
    // Only a run that really ran ends with scanFinished; a start that failed leaves the
    // summary of the run before.
    connect(m_scanEngine, &ScanEngine::scanFinished, this, &FarmSession::_onFinished);
}

FarmSession::~FarmSession() = default;

FarmSession *FarmSession::to()
{
    return ServiceRegistry::find<FarmSession>();
}

bool FarmSession::reScan(ScanTrigger trigger)
{
    // Without the place service and the database there is nothing to scan (a view built
    // before start-up finished, or a preview).
    if (!m_places || !m_machineLog || !m_scanIps) {
        Logger::log(QStringLiteral("扫描服务未就绪, 无法扫描"));
        return false;
    }
    // The engine says the run started (isScanningChanged) before reScan returns.
    m_nextTrigger = trigger;
    const bool started = m_scanEngine->reScan();
    m_nextTrigger = ScanTrigger::Operator;
    return started;
}

bool FarmSession::stopScan()
{
    m_stopRequested = m_scanEngine->isScanning();
    return m_scanEngine->stop();
}

void FarmSession::_onScanning(bool scanning)
{
    if (!scanning)
        return;
    m_run = ScanRunSummary();
    m_run.placeId = m_places ? m_places->currentPlaceId() : QString();
    m_run.trigger = m_nextTrigger;
    m_stopRequested = false;
    m_runClock.start();
    emit scanStarted(m_run.trigger);
}

void FarmSession::_noteProgress()
{
    if (!m_scanEngine->isScanning() || m_scanEngine->scanTotal() <= 0)
        return;
    m_run.total = m_scanEngine->scanTotal();
    m_run.asked = m_scanEngine->scanDone();
    m_run.answered = m_scanEngine->minersFound();
    emit scanProgress(m_run.asked, m_run.total, m_run.answered);
}

void FarmSession::_onFinished()
{
    if (!m_runClock.isValid())
        return;
    ScanRunSummary ended = m_run;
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
    emit scanEnded(ended);
}
