#pragma once

#include "engine/message_port.h"
#include "engine/scan_entry_parser.h"
#include "engine/scan_problem.h"
#include "engine/scan_worker_data.h"
#include "engine/worker_thread.h"
#include "model/scan_ip_model.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MachineLogDao;
class PlaceService;
class ProfileLock;
class ScanHistory;
class ScanIpDao;

// The scan run: reads the stored addresses of the current place's enabled segments (or of
// the segments of the filter), cuts them into at most threadCount contiguous shards and
// starts one worker thread per shard. The status table keeps its rows while the run goes:
// each miner's answer takes the place of the row at its address (same row id), the rows
// not reached yet keep the time of the scan they come from. Only a run that completes with
// every answer stored removes the rows of the addresses it asked that did not answer (of
// the whole place for a scan of all its segments, of the filter's addresses for a scan of
// some). A run stopped, failed, out of disk or killed leaves every row it did not reach
// as it was. A place holding more than kSliceRows addresses is prepared in steps: its
// addresses are read a page per event-loop pass and planned on the engine's pool thread,
// so the window keeps answering; reScan() then returns true at once.
//
// Each worker asks its miners, one after the other, for "estats", version, pools and
// network settings and posts its findings in messages of at most 100 address entries. Each
// message is parsed and its miners classified by the current place's triggers on the
// engine's parse thread (reading a hundred replies would hold the window for tens of
// milliseconds); the UI thread then saves its rows in one transaction and has page 1 of the
// grid reloaded, one message per event-loop pass, in arrival order. A save that fails
// because the disk is full or the database cannot be written stops the run at once (problem
// DiskProblem; the rows stored so far stay); other failed saves cost their message's rows and
// are told once at the end (UnsavedRows). When every worker has reported that it is
// finished (and every earlier message is saved), the run stops the workers, removes the
// rows of addresses that did not answer, logs addresses that report one DNA, recounts the
// rows and ends; the memory its replies took is then given back to the system.
//
// Lives on the UI thread and speaks of the scan only (no view, no text for the operator):
//  - progressChanged(): scanTotal, scanDone and minersFound changed (the counts are zeroed
//    after a run ends, after the signal that carried its final counts);
//  - runLaunched(): a run's workers are about to start (its plan is made);
//  - rowsStored(): rows were stored (at most one signal per pass of the event loop); views
//    reload what they show. The engine goes on when the slot returns, so connect it directly
//    (the default on the same thread);
//  - problem(ScanProblem): why a run did not start or did not end complete;
//  - isScanningChanged(bool); totalCountChanged(count), sent on every recount (at the start,
//    at the end, after a failed start); scanFinished() after a run's end.
//
// One run at a time: reScan() while a run is preparing or running is refused and logged,
// so a timer tick can never start a second run under a running one. The same holds between
// programs: a run holds the profile's scan lock (ProfileLock, next to the database) from
// before anything is planned until it ends, and a start while another program holds it is
// refused with the problem ProfileBusy.
class ScanEngine final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(int scanTotal READ scanTotal)
    Q_PROPERTY(int scanDone READ scanDone)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)

public:
    enum MessageKind { Results = 0, Finished = 1 };

    static constexpr int kReplyTimeoutMs = 2000;
    static constexpr int kBatchSize = 100;
    // A worker behind the sweep sends what it found at least this often.
    static constexpr int kFlushMs = 1000;
    static constexpr int kWorkersPerPass = 8;
    static const QString kWorkerPrefix;
    // Above this many stored addresses a start is prepared in steps; pages of kPageRows.
    static constexpr int kSliceRows = 8192;
    static constexpr int kPageRows = 4096;
    // Rows stored during a run are announced at most once per this many milliseconds.
    static constexpr int kReloadGapMs = 250;

    // How a worker thread is started; tests replace it to make a start fail. A null result or
    // a worker that did not start counts as a failed start.
    using WorkerStarter = std::function<std::shared_ptr<WorkerThread>(const QString &name, WorkerThread::Entry entry,
                                                                      MessagePort::Sender sender)>;

    ScanEngine(PlaceService *placeService, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao,
               QObject *parent = nullptr);
    ~ScanEngine() override;

    // Starts a scan of the current place; returns once its workers are starting, or its
    // preparation in steps has begun (true), or false when nothing was started: a scan
    // already runs, the place has no enabled segment or no stored address, or the preparation
    // failed (logged, problem StartFailed, or DiskProblem when the database cannot be
    // written; the flag is back to false). A preparation in steps that fails later
    // ends the same way. Connect a timer or a button to it directly.
    bool reScan();

    // Ends the run at once, as the operator's Stop button asks: the workers are told to stop
    // (nothing they send afterwards arrives), the rows stored so far stay, the log says after
    // how many addresses, and the run is not recorded as a completed scan. False when no run
    // was preparing or running.
    bool stop();

    bool isScanning() const { return m_isScanning; }
    // Whether any engine of the program is scanning. There is one status table: a run of
    // one engine (the desktop home's, the compact settings') refuses to start while another's
    // goes on, since it would empty the table under it. UI thread only.
    static bool anyScanning() { return s_scanningEngines > 0; }
    // Engines alive in the process: one in the program (its farm session's), whichever
    // layouts and pages are shown.
    static int instanceCount() { return s_instances; }
    int scanTotal() const { return m_scanTotal; }
    int scanDone() const { return m_scanDone; }
    int totalCount() const { return m_totalCount; }
    // Miners stored by the run so far (0 between runs).
    int minersFound() const { return m_minersFound; }
    // Miners stored by the last run that ended (its count once the progress is zeroed).
    int lastAnswered() const { return m_lastAnswered; }

    // The liveness sweep ahead of the workers (on by default). Off, every worker asks every
    // address of its shard itself, one after the other.
    void setSweepEnabled(bool enabled) { m_sweepEnabled = enabled; }
    bool isSweepEnabled() const { return m_sweepEnabled; }

    void setWorkerStarter(WorkerStarter starter);

    // The runs from now on scan only these segments of the current place (their stored
    // addresses, enabled or not); empty: the place's enabled segments.
    void setSegmentFilter(const QStringList &segments) { m_segmentFilter = segments; }

    // Where a completed run is recorded and compared with the farm's previous scan. By
    // default the history of the registered database, when the engine stores its rows there
    // (the window's engines and the command line's); none: runs are not recorded.
    void setScanHistory(ScanHistory *history);
    ScanHistory *scanHistory() const;

    // ---- the steps of a run, public for the home controller's tests and the benchmark -----
    // Starts one worker per shard and installs the message handler; the first workers start
    // now, the others in the next event-loop passes. False (nothing left running) when a
    // worker of the first ones could not be started; a later failure ends the run like a
    // failed preparation (logged, alerted, flag back to false).
    // knownCounts: per shard, how many of its first addresses answered the previous scan.
    bool _multiPingAction(const QList<QList<ScanIpModel>> &shards, const QList<int> &knownCounts = {});
    // Handles one results message on the calling thread: parses every entry, saves the rows,
    // reloads page 1. An entry that cannot be read loses only its own row. (A run does the
    // same in two steps: the parsing on the engine's parse thread, the rest on the UI thread.)
    void _parseAndSave(const QStringList &entries);
    // The entry function of a scan worker.
    static void _workerPing(WorkerContext &context, const ScanWorkerData &data);
    // One address's entry text, or nothing when handling it failed (logged).
    static std::optional<QString> _pingAddress(const ScanIpModel &row);
    // Within each shard, the addresses in `knownIps` first (in shard order), then the rest;
    // gives each shard's count of known addresses.
    static QList<QList<ScanIpModel>> _knownFirst(const QList<QList<ScanIpModel>> &shards, const QSet<QString> &knownIps,
                                                 QList<int> &knownCounts);

signals:
    void isScanningChanged(bool isScanning);
    void totalCountChanged(int totalCount);
    void progressChanged();
    // A run's plan is made and its workers start; the table still holds the last rows.
    void runLaunched();
    void rowsStored();
    void problem(ScanProblem problem);
    void scanFinished();

private:
    struct Pending {
        int kind;
        quint64 id = 0;                             // results: its parse job
        std::optional<QList<MachineLogModel>> rows; // results: set once parsed
    };
    struct Run {
        quint64 serial = 0;
        int addressCount = 0; // after de-duplication
        QString placeId;      // the place scanned, as it was when the run started
        qint64 startMs = 0;
        // Rows stored by the run carry at least this time; older rows of the place it did not reach.
        qint64 stamp = 0;
        // Whether a complete run removes the rows that did not answer: of the whole place
        // (wholePlace) or of the addresses asked.
        bool replacesRows = false;
        bool wholePlace = false;
        MessagePort *port = nullptr;
        QList<QList<ScanIpModel>> shards;
        QList<int> knownCounts;
        std::shared_ptr<LivenessSweep> sweep;
        QList<QList<int>> sweepIndexes;                     // per shard and position; -1 where the sweep does not look
        std::vector<std::shared_ptr<WorkerThread>> workers; // started so far, in shard order
        int unfinished = 0;
        // Messages in arrival order. Results are parsed ahead on the parse thread, but saved
        // strictly in this order, and a finished message waits until the rows of every earlier
        // results message are saved.
        std::deque<Pending> queue;
        quint64 nextJob = 0;
        bool pumpScheduled = false;
    };

    // A start in steps: the stored addresses a page at a time, then the plan on the pool.
    struct Preparation {
        quint64 serial = 0;
        QStringList segments; // each once
        QString placeId;
        int threads = 0;
        qsizetype segment = 0; // the one being read
        qint64 afterId = 0;
        QList<ScanIpModel> rows;
    };

    bool _prepareAndStart();
    // The segments a run covers: the filter when one is set, else the farm's enabled ones.
    QStringList _segmentsToScan() const;
    // Takes the profile's scan lock for the run; false (alerted) when another program holds it.
    bool _takeProfileLock();
    void _prepareInSteps(QStringList segments, const QString &placeId, int threads);
    void _scheduleNextPage();
    void _readNextPage();
    void _planOnPool();
    void _onPlanned(quint64 serial, const std::shared_ptr<Run> &run, const QString &failure);
    // Everything up to the emptying of the table: de-duplication, shards, the sweep. Touches
    // no database and no QObject, so it may run on the pool thread. None when no address is
    // left; throws when the addresses give no shards.
    std::unique_ptr<Run> _planRun(const QList<ScanIpModel> &stored, const QSet<QString> &knownIps, int threads);
    // Empties the table and starts the planned run (a null plan: no addresses).
    bool _launch(std::unique_ptr<Run> run);
    bool _startRun(std::unique_ptr<Run> run);
    // The sweep of a run's unknown addresses, paced per network (scan_engine_sweep.cpp);
    // none when it is off or there is nothing to sweep.
    void _planSweep(Run &run);
    static void _workerBatches(WorkerContext &context, const ScanWorkerData &data, qsizetype from, qsizetype to);
    static std::optional<QString> _scanAddress(const ScanWorkerData &data, qsizetype position, WorkerContext &context);
    bool _startWorkers();
    void _discardRun();
    bool _noAddresses();
    void _onMessage(const MessagePort::Message &message);
    void _pump();
    void _schedulePump();
    // Page 1 is reloaded in the event-loop pass after a save, never in the same one.
    void _scheduleReload();
    void _flushReload();
    // rowsStored(), and the time of it.
    void _announceRows();
    quint64 _startParsing(const QStringList &entries);
    void _onParsed(quint64 runSerial, quint64 job, const QList<MachineLogModel> &rows);
    void _saveRows(const QList<MachineLogModel> &rows);
    ScanEntryParser _makeParser() const;
    static QList<MachineLogModel> _parseEntries(const QStringList &entries, const ScanEntryParser &parser);
    void _onWorkerFinished();
    void _endRun();
    void _closeEarly();
    // The end of a run that went to its end: the removal of the rows that did not answer
    // (in slices), then the count, the history, the trend point and the signals.
    struct Ending {
        quint64 serial = 0;
        QString placeId;
        qint64 startMs = 0;
        qint64 stamp = 0;
        bool wholePlace = false;
        QStringList asked;
        int answered = 0;
        int unsaved = 0;
        int removed = 0;
    };
    static constexpr int kRemoveSliceRows = 3000;
    void _removeUnansweredSlice();
    void _finishRun();
    void _abortRun(const QString &reason, bool diskProblem = false);
    // Ends the run whose rows cannot be stored any more: what was stored stays.
    void _stopForDisk();
    // Gives the memory of the run's replies back to the system (off the UI thread).
    void _releaseMemory();
    void _setScanning(bool scanning);
    void _setTotalCount(int count);
    void _resetProgress();

    static inline int s_scanningEngines = 0;
    static inline int s_instances = 0;

    PlaceService *m_placeService;
    MachineLogDao *m_machineLogDao;
    ScanIpDao *m_scanIpDao;
    WorkerStarter m_workerStarter;
    QStringList m_segmentFilter;
    std::unique_ptr<ProfileLock> m_profileLock; // held while m_isScanning
    QPointer<ScanHistory> m_scanHistory;

    bool m_isScanning = false;
    int m_scanTotal = 0;
    int m_scanDone = 0;
    int m_totalCount = 0;
    int m_minersFound = 0;
    int m_lastAnswered = 0;
    int m_unsavedRows = 0; // rows of the run whose save failed (not for the disk)
    bool m_sweepEnabled = true;
    quint64 m_runSerial = 0;
    bool m_reloadPending = false;
    bool m_reloadDeferred = false; // the pending reload waits for the gap since the last one
    QElapsedTimer m_lastReload;
    std::unique_ptr<Run> m_run;
    std::unique_ptr<Ending> m_ending;
    std::unique_ptr<Preparation> m_preparation;
    // Parses results messages off the UI thread, one at a time; also plans a large start
    // and gives memory back after a run.
    std::unique_ptr<QThreadPool> m_parsePool;
};
