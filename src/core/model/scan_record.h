#pragma once

#include <QString>

// One completed scan of a farm, as the scan history keeps it.
struct ScanRecord {
    qint64 id = 0;
    QString placeId;
    qint64 startedMs = 0;  // milliseconds since the epoch
    qint64 finishedMs = 0; // milliseconds since the epoch
    int askedCount = 0;    // addresses asked
    int answeredCount = 0; // miners that answered and were stored

    qint64 durationMs() const { return finishedMs - startedMs; }
};
