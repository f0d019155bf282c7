#pragma once

#include "model/scan_diff_result.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QThreadPool;
class ScanHistoryDao;

// What changed on a farm from one completed scan to the next. The scan engine hands every
// completed run here (not one that was stopped or failed to start): the scan is recorded with
// the miners it stored, compared with the farm's previous recorded scan, and the result
// announced with scanCompared - also for a first scan and for a scan without changes, so a
// listener always learns that a scan ended.
//
// Recording is one statement on the UI thread, like every write to the database. Reading the
// two scans back and comparing them takes about a second for 65,536 miners, so it runs on a
// thread of its own with a connection of its own (the database is in write-ahead mode, so the
// reader sees the committed scan and never holds up the UI thread's writes); the results
// come back in the order the scans were recorded. A failure is logged and costs that
// comparison only (it is not announced); it never reaches the scan.
class ScanHistory final : public QObject {
    Q_OBJECT
public:
    explicit ScanHistory(ScanHistoryDao *dao, QObject *parent = nullptr);
    // Waits for a comparison still running.
    ~ScanHistory() override;

    // Records the completed scan of the place and starts its comparison with the previous one
    // (scanCompared follows). askedIps: the addresses the scan asked; a miner of the previous
    // scan elsewhere was not looked for and is not missing. Nothing when it could not be
    // recorded (logged).
    std::optional<ScanRecord> recordScan(const QString &placeId, qint64 startedMs, qint64 finishedMs,
                                         const QStringList &askedIps);

    // The comparison of the place's last recorded scan, when this run of the program has it:
    // announced by scanCompared or loaded by loadLatestDiff.
    std::optional<ScanDiffResult> latestDiff(const QString &placeId) const;
    // Works out the comparison of the place's last two recorded scans (after a restart) and
    // announces it with latestDiffLoaded - never with scanCompared, as no scan just ended.
    // Nothing happens when the place has no recorded scan. False when it cannot be read (logged).
    bool loadLatestDiff(const QString &placeId);

    ScanHistoryDao *dao() const { return m_dao; }

signals:
    void scanCompared(const ScanDiffResult &result);
    void latestDiffLoaded(const ScanDiffResult &result);

private:
    void _compareInBackground(const ScanRecord &scan, const std::optional<ScanRecord> &previous,
                              const std::optional<QStringList> &asked, bool announce);
    void _onCompared(const ScanDiffResult &result, bool announce, bool ok);

    ScanHistoryDao *m_dao;
    QHash<QString, ScanDiffResult> m_latest; // by place id
    QHash<QString, qint64> m_recorded;       // by place id: the last scan recorded in this run
    std::unique_ptr<QThreadPool> m_pool;     // one thread: comparisons end in recording order
};
