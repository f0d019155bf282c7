#pragma once

#include <QObject>
#include <QTimer>

class TrendStore;

// Runs a trend store's upkeep in slices from a timer on the store's thread: first the folding
// of the last scans' samples into the history (TrendStore::foldSlice), then the prune passes
// (TrendStore::pruneSlice). Each slice is a short transaction, and between slices the event
// loop handles everything else, so neither a scan's samples nor a month of expired ones ever
// hold the window. A failing slice ends that work (logged); the next scan starts it again.
class TrendPruner final : public QObject {
    Q_OBJECT
public:
    // A new pass at most this often: samples only expire by the scan interval.
    static constexpr qint64 kPassEverySecs = 3600;
    static constexpr int kSliceGapMs = 10;

    explicit TrendPruner(TrendStore *store, QObject *parent = nullptr);

    // Starts a pass deleting what is older than cutoff unless one runs or one started less
    // than kPassEverySecs before now; true when it started.
    bool startIfDue(qint64 now, qint64 cutoff);
    bool isRunning() const { return m_running; }
    // Folds what waits in the store's recent table (after every append).
    void startFolding();
    bool isFolding() const { return m_folding; }

signals:
    // A prune pass ended: completed (true) or stopped by an error; deleted samples so far.
    void finished(bool completed, int deleted);
    // Nothing is left waiting in the recent table (or folding stopped on an error).
    void folded();

private:
    void _slice();

    TrendStore *m_store;
    QTimer m_timer;
    bool m_running = false;
    bool m_folding = false;
    qint64 m_cutoff = 0;
    qint64 m_lastStart = 0;
    bool m_started = false;
    int m_deleted = 0;
};
