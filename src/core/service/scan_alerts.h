#pragma once

#include "model/scan_alert.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AlertStateDao;
class ScanHistory;
struct ScanDiffResult;

// After every completed scan (manual, automatic or scheduled: all of them reach the scan
// history), works out what went wrong since the farm's previous scan and was not told yet:
// miners abnormal now that were not, or abnormal in another way (their code changed), and
// miners that answered the previous scan and not this one. A miner that stays abnormal the
// same way is never told again; one that recovers and fails again is. What was told is kept
// in the database, so a restart does not tell it again either.
//
// UI thread. A failure to read or keep the state is logged and costs that scan's alert only.
class ScanAlerts final : public QObject {
    Q_OBJECT
public:
    using PlaceNames = std::function<QString(const QString &placeId)>;

    ScanAlerts(AlertStateDao *dao, PlaceNames placeNames, QObject *parent = nullptr);

    // Listens to the history's comparisons (nullptr: none).
    void watch(ScanHistory *history);

    // What the completed scan compared in result brings that was not told; also keeps it as told.
    ScanAlert evaluate(const ScanDiffResult &result);

signals:
    // Only when there is something to tell.
    void alertRaised(const ScanAlert &alert);

private:
    void _onScanCompared(const ScanDiffResult &result);

    AlertStateDao *m_dao;
    PlaceNames m_placeNames;
    QPointer<ScanHistory> m_history;
};
