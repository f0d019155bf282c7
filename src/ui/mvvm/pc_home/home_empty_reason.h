#pragma once

// Why the home table has no row to show; the empty state tells the operator what to do.
enum class HomeEmptyReason {
    NoFarm,     // no farm is current: nothing to scan
    NoSegment,  // the current farm has no IP segment switched on
    NoMatch,    // the search or the abnormal filter leaves no row
    NotScanned, // the farm was never scanned
    NoAnswer,   // the farm's last scan found no miner
    Scanning,   // a scan runs and has stored no miner yet
};
