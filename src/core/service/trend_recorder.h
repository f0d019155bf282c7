#pragma once

#include <QString>

// The scan engine's word to the trend history that a run has completed: the rows the run
// stored go into the program's trend store (DbService). Without a registered database
// service (tests of the engine alone) nothing happens. A failure is logged and contained:
// a lost trend point must never spoil the end of a scan.
class TrendRecorder final {
public:
    // Returns the samples stored (0 also when nothing could be stored).
    static int afterScan(const QString &placeId);
};
