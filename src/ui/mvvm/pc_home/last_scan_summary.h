#pragma once

#include "engine/scan_run_summary.h"
#include "model/scan_record.h"

#include <QDateTime>
#include <QString>

// What the home page's bottom bar says about the farm's last scan: when it ended, how many
// miners answered of the addresses asked and how long it took. A run the operator stopped (or
// one cut short by a full disk) says so, with how far it got: only part of its addresses were
// asked.
struct LastScanSummary : ScanRunSummary {
    LastScanSummary() = default;
    // A run of this program, as the farm session summed it up.
    explicit LastScanSummary(const ScanRunSummary &run) : ScanRunSummary(run) {}

    // A completed scan the history recorded (the one shown after a restart).
    static LastScanSummary fromRecord(const ScanRecord &record);

    // "Last scan 21:43 · 295 of 300 answered · 8.1 s" (or "Scan stopped 21:43 · 120 of 300
    // asked · 40 answered · 3.0 s") in the current language. The date is added when the scan
    // did not end on `now`'s day.
    QString text(const QDateTime &now = QDateTime::currentDateTime()) const;
    // "8.1 s", "2 min 05 s", "1 h 04 min" in the current language.
    static QString durationText(qint64 ms);
};
