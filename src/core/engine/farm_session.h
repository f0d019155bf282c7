#pragma once

#include "engine/scan_run_summary.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class AutoScanTimer;
class BatchRunner;
class FirmwareUpload;
class LedWatch;
class MachineDetailQuery;
class MachineLogDao;
class PlaceService;
class ScanEngine;
class ScanIpDao;

// The farm's running work, for the whole life of the program: the one scan engine and its
// auto-scan timer, the batch runner of the operations, the machine-detail query, the LED
// watch and the firmware upload. Made once at start-up (and registered), kept until exit:
// pages and layouts come and go (a narrow window replaces the desktop home page with the
// compact layout) without stopping a scan, an auto-scan or an upload; each page subscribes to
// what it shows while it lives.
//
// Besides the engines' own signals it tells how each scan run went, in domain terms:
// scanStarted, scanProgress (addresses asked, of how many, miners found so far) and scanEnded
// with the run's summary, which it keeps (lastScan()) for a page made after the run.
//
// No widget here: the command line can run a session as well as the window. UI thread only.
class FarmSession final : public QObject {
    Q_OBJECT
public:
    FarmSession(PlaceService *places, MachineLogDao *machineLog, ScanIpDao *scanIps, QObject *parent = nullptr);
    ~FarmSession() override;

    // The program's session (registered at start-up); nullptr where none was registered.
    static FarmSession *to();

    PlaceService *placeService() const { return m_places; }
    MachineLogDao *machineLogDao() const { return m_machineLog; }
    ScanIpDao *scanIpDao() const { return m_scanIps; }

    ScanEngine *scanEngine() const { return m_scanEngine; }
    AutoScanTimer *autoScanTimer() const { return m_scanTimer; }
    BatchRunner *batchRunner() const { return m_batchRunner; }
    MachineDetailQuery *detailQuery() const { return m_detailQuery; }
    LedWatch *ledWatch() const { return m_ledWatch; }
    FirmwareUpload *firmwareUpload() const { return m_firmwareUpload; }

    // Starts a scan of the current farm (the Rescan button, F5, the auto-scan timer); false
    // when nothing started (the engine says why) or the services are missing.
    bool reScan(ScanTrigger trigger = ScanTrigger::Operator);
    // Who started the run going on (or the last one).
    ScanTrigger trigger() const { return m_run.trigger; }
    // Stops the running scan as the operator's Stop button asks; its summary says "stopped".
    bool stopScan();

    // The last run that ended in this program, of any farm.
    const std::optional<ScanRunSummary> &lastScan() const { return m_lastScan; }

signals:
    void scanStarted(ScanTrigger trigger);
    void scanProgress(int asked, int total, int found);
    void scanEnded(const ScanRunSummary &summary);

private:
    void _onScanning(bool scanning);
    void _noteProgress();
    void _onFinished();

    PlaceService *m_places = nullptr;
    MachineLogDao *m_machineLog = nullptr;
    ScanIpDao *m_scanIps = nullptr;

    ScanEngine *m_scanEngine = nullptr;
    AutoScanTimer *m_scanTimer = nullptr;
    BatchRunner *m_batchRunner = nullptr;
    MachineDetailQuery *m_detailQuery = nullptr;
    LedWatch *m_ledWatch = nullptr;
    FirmwareUpload *m_firmwareUpload = nullptr;

    ScanRunSummary m_run; // the run going on, with its counts as the engine last gave them
    QElapsedTimer m_runClock;
    bool m_stopRequested = false;
    ScanTrigger m_nextTrigger = ScanTrigger::Operator; // of the run being started
    std::optional<ScanRunSummary> m_lastScan;
};
