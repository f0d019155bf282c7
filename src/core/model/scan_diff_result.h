#pragma once

#include "model/scan_diff_entry.h"
#include "model/scan_record.h"

#include <QList>
#include <QString>

// The comparison of a completed scan with the previous recorded scan of the same farm: the
// miners that are new, missing (answered last time, silent now), moved (same identity, other
// address) and changed (model, firmware, pool). A first scan has nothing to compare with.
struct ScanDiffResult {
    ScanRecord scan;           // the scan compared: its farm, times and counts
    qint64 previousScanId = 0; // 0: a first scan
    QList<ScanDiffEntry> entries;

    const QString &placeId() const { return scan.placeId; }
    bool isFirstScan() const { return previousScanId == 0; }
    bool hasChanges() const { return !entries.isEmpty(); }
    int count(ScanDiffEntry::Kind kind) const
    {
        int n = 0;
        for (const ScanDiffEntry &entry : entries)
            n += entry.kind == kind ? 1 : 0;
        return n;
    }
};
