#pragma once

#include "model/farm_summary.h"
#include "model/machine_log_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class HiDBManager;

// The writer of tb_machine_log, the latest status of every scanned miner, and its reader
// for the screens (the scan history, the trends and the alerts copy or read the rows of a
// finished scan with statements of their own). The miner's DNA is the natural key: a save replaces the stored row with
// the same dna (rows with the same empty dna replace each other too; rows without dna coexist). Every value of every
// statement is a bound parameter.
//
// Reads of the grid and of the schedules are limited to the current place, which the
// place id provider gives (the empty text when no place is current). The count, the
// hashrate list and the delete work on the whole table.
//
// Calls are synchronous and belong to the manager's thread. SQLite errors are not
// caught here: every method throws HiDbError (db/hi_db_error.h) on failure.
class MachineLogDao final {
public:
    using PlaceIdProvider = std::function<QString()>;
    // Told after every write to the table (save, batch save, delete), also one that failed
    // part-way: whatever shows the table's contents reads it again.
    using ChangeListener = std::function<void()>;

    // Creates the table and its indexes when they are missing: the unique index on dna,
    // the index on ip, and tb_machine_log_place_order_idx, which hands out the grid's
    // pages in display order without sorting the table. A failure is logged and
    // not thrown: the first query on the missing table then throws to its caller.
    explicit MachineLogDao(HiDBManager *manager);

    // Where the current place id comes from (the place service); none means "".
    void setPlaceIdProvider(PlaceIdProvider provider);
    void setChangeListener(ChangeListener listener);

    // One page of the current place, rows with an abnormality code (execType not null
    // and not "") first, each group in ascending id. Page indexes count from 1; 0 or
    // less gives the first page. searchIp without a comma matches every ip containing
    // it; with commas it names addresses (searchedAddresses) and matches those exactly.
    // An absent or blank searchIp matches every row. abnormalOnly keeps only the rows with
    // an abnormality code, the same rows the order puts first.
    QList<MachineLogModel> getMachineLogList(int pageIndex, int pageSize = 20,
                                             const std::optional<QString> &searchIp = std::nullopt,
                                             bool abnormalOnly = false);

    // How many rows of the current place getMachineLogList would page through.
    int countMatching(const std::optional<QString> &searchIp, bool abnormalOnly = false);
    // The figures of every row of the current place, whatever the search. Hashrates are
    // the stored one-hour averages (GH/s) in TH/s; texts that are not numbers count as 0.
    FarmSummary farmSummary();
    // The addresses a search with commas names: each part trimmed, blanks and repeats dropped.
    static QStringList searchedAddresses(const QString &searchIp);
    // Those of the addresses without a row in the current place, in the given order.
    QStringList missingAmong(const QStringList &addresses);

    // Rows of the whole table, whatever their place.
    int selectCount();

    // The addresses of the place's rows (the miners that answered its last scan).
    QStringList getIpsOfPlace(const QString &placeId);
    // Those of the addresses that have a row in the place.
    QStringList knownAmong(const QString &placeId, const QStringList &addresses);

    // Every row's ghsspd in TH/s, rounded to one decimal (0.0 when empty, absent or not
    // a number), in ascending order.
    QList<double> getAllPowerAsc();

    // Inserts replacing any row at the same address of the same place (or with the same id), in transactions of 100 rows,
    // in list order. Each slice is committed before the next starts, so a failing slice
    // leaves the earlier ones stored; the error is then thrown.
    void saveBatchMachineLog(const QList<MachineLogModel> &records);

    // A scan's stamp for the place: now, or later than every row of the place when the clock
    // was set back. Rows a run stores carry at least its stamp; older ones it did not reach.
    qint64 scanStamp(const QString &placeId);
    // Stores a scan's rows: each takes the place of the row at its address in its place,
    // keeping that row's id, and is stamped no earlier than stamp. Transactions of 100 rows as
    // saveBatchMachineLog; a failing slice throws with the earlier ones stored.
    void saveScanRows(const QList<MachineLogModel> &records, qint64 stamp);
    // After a complete scan: removes the place's rows it did not store (older than stamp),
    // only at the given addresses when there are some; returns how many went.
    // At most limit rows when limit > 0 (a caller removing in slices goes on while a slice is full).
    int removeUnanswered(const QString &placeId, qint64 stamp, const std::optional<QStringList> &addresses,
                         int limit = 0);
    // Rows of the place stored since stamp that report one DNA: per DNA, the DNA then the
    // addresses, when two or more share it.
    QList<QStringList> addressesSharingDna(const QString &placeId, qint64 stamp);
    // Rows of the place.
    int countOfPlace(const QString &placeId);

    // One insert with the same replace rule, outside any explicit transaction; returns
    // the row id. A record that keeps its id takes that row's place.
    qint64 saveMachineLog(const MachineLogModel &record);

    // The row with this id; nothing when there is none (e.g. a scan emptied the table).
    std::optional<MachineLogModel> selectById(qint64 id);

    // Deletes every row, whatever its place.
    void cleanMachineLog();

    // At most count rows of the current place whose softoff is exactly softoff, chosen
    // uniformly at random.
    QList<MachineLogModel> getRandomMachineLogList(int count, const QString &softoff);
    // The same for the rows of the given place (a schedule acts on its own place's miners,
    // whichever place is current).
    QList<MachineLogModel> getRandomMachineLogList(int count, const QString &softoff, const QString &placeId);

    // The current place's row with the smallest updateAt; nothing when it has no rows.
    std::optional<MachineLogModel> selectOneByTime();

    static constexpr int batchSize = 100;

private:
    void _createTable();
    QString _currentPlaceId() const;
    // The WHERE clause of a search of the current place; appends its arguments.
    QString _searchFilter(const std::optional<QString> &searchIp, QVariantList &args, bool abnormalOnly = false) const;
    QString _insertStatement() const;
    QString _upsertStatement() const;
    QList<MachineLogModel> _readRecords(const QString &sql, const QVariantList &args);

    HiDBManager *m_manager;
    QString m_tableName;
    void _changed() const;

    PlaceIdProvider m_placeIdProvider;
    ChangeListener m_changeListener;
};
