#pragma once

#include <QDateTime>
#include <QString>

// Who started a scan: the operator (Rescan, F5, the compact settings' scan button) or the
// auto-scan timer. A scan the operator did not ask for leaves the operator's search text and
// selection as they are.
enum class ScanTrigger { Operator, AutoScan };

// How a scan run ended: when, how many miners answered of the addresses asked, how long it
// took. A run the operator stopped (or one cut short by a full disk) says so, with how far it
// got: only part of its addresses were asked.
struct ScanRunSummary {
    QString placeId;
    QDateTime endedAt;
    int answered = 0;
    int asked = 0; // addresses asked; for a stopped run those asked before the stop
    int total = 0; // addresses the run was to ask
    qint64 durationMs = 0;
    bool stopped = false;
    ScanTrigger trigger = ScanTrigger::Operator;
};
