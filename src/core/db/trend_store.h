#pragma once

#include "model/machine_log_model.h"
#include "model/trend_point.h"
#include "model/trend_sample.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class HiDBManager;
class TrendPruner;

// The trend history of the miners: after every completed scan one compact sample per miner
// that answered, and the place's totals (hashrate, miners online) for the farm chart.
//
// Tables, all sized for months of samples of thousands of miners:
//  - tb_trend_miner: identity text (lower-cased MAC, else the DNA) -> small integer id;
//  - tb_trend_sample: (miner, t) primary key WITHOUT ROWID, so one miner's span is one range
//    of the table itself; every figure an integer (see TrendSample);
//  - tb_trend_farm: (placeId, t) -> summed hashrate and miners online, one row per scan;
//  - tb_trend_recent: the same columns as tb_trend_sample keyed (t, miner): where an append
//    writes. One scan's samples fill a few consecutive pages here, whereas in tb_trend_sample
//    each lands on its miner's own page; foldSlice moves them over a slice at a time.
// Reads see both tables. Two samples of a miner with the same second replace each other.
//
// Folding and old samples' deletion (pruneSlice) run in slices, each a short transaction with
// a bounded number of rows, so the UI thread never stalls on them; the pruner runs the slices
// from its timer.
//
// Calls are synchronous and belong to the manager's thread. SQLite errors throw HiDbError.
class TrendStore final {
public:
    static constexpr int kMaxChartPoints = 300;
    // A prune statement deletes at most this many rows of one miner, a slice at most
    // kPruneSliceRows rows over at most kPruneSliceMiners miners.
    static constexpr int kPruneRowsPerMiner = 500;
    static constexpr int kPruneSliceRows = 2000;
    static constexpr int kPruneSliceMiners = 200;
    // Samples moved from the recent table per fold slice (each may touch its own page).
    static constexpr int kFoldRows = 125;

    // Creates the tables when they are missing. A failure is logged and not thrown: the
    // first statement on a missing table then throws to its caller.
    explicit TrendStore(HiDBManager *manager);
    ~TrendStore();
    TrendStore(const TrendStore &) = delete;
    TrendStore &operator=(const TrendStore &) = delete;

    // The identity a miner's samples are filed under: its MAC lower-cased, else its DNA
    // ("" when it has neither, and such a miner is not sampled).
    static QString identityOf(const std::optional<QString> &mac, const std::optional<QString> &dna);
    // The sample of a status row; nothing without an identity. Figures that are not numbers
    // or out of any physical range are left absent.
    static std::optional<TrendSample> sampleFrom(const MachineLogModel &row);

    // Stores the samples at `time` (seconds since the epoch) and each place's totals, in one
    // transaction. scanPlaceId, when given and without any sample, gets a total of nothing
    // online: a scan that found no miner is a point of the farm chart too. A miner listed
    // twice counts once (the first). Returns the samples stored.
    int append(qint64 time, const QList<TrendSample> &samples, const QString &scanPlaceId = QString());
    // The samples of the rows in the status table (which holds exactly the last scan's rows).
    QList<TrendSample> readStatusTable() const;
    // After a completed scan: appends the status table's samples and starts a prune pass when
    // one is due (TrendPruner). Returns the samples stored.
    int recordScan(qint64 time, const QString &scanPlaceId);

    // A miner's samples with from <= t <= to, oldest first, thinned to maxPoints.
    QList<TrendPoint> minerSeries(const QString &identity, qint64 from, qint64 to, int maxPoints = kMaxChartPoints);
    // A place's totals with from <= t <= to, oldest first, thinned to maxPoints.
    QList<FarmTrendPoint> farmSeries(const QString &placeId, qint64 from, qint64 to, int maxPoints = kMaxChartPoints);

    // Moves up to kFoldRows samples of the oldest scan waiting in tb_trend_recent into
    // tb_trend_sample, in one short transaction; true when none is left waiting. moved, when
    // given, gets the samples moved.
    bool foldSlice(int *moved = nullptr);
    // Every slice at once (tests, tools).
    void foldAll();
    bool hasRecent() const;

    // One slice of a prune pass deleting what is older than cutoff; resumes after the last
    // miner done. True when the pass is complete (farm totals and identities without samples
    // are then deleted too, and the next call starts a new pass). deleted, when given, gets
    // the slice's deleted samples.
    bool pruneSlice(qint64 cutoff, int *deleted = nullptr);
    // Folds, then runs every slice of a pass at once (tests, tools); returns the deleted samples.
    int pruneAll(qint64 cutoff);
    TrendPruner *pruner() const { return m_pruner.get(); }

    qint64 sampleCount() const;

private:
    void _createTables();
    qint64 _identityId(const QString &identity);
    void _loadIdentities();

    HiDBManager *m_manager;
    QHash<QString, qint64> m_identities;
    bool m_identitiesLoaded = false;
    qint64 m_pruneCursor = 0; // the last miner id whose old samples are gone in this pass
    std::unique_ptr<TrendPruner> m_pruner;
};
