#pragma once

#include "mvvm/pc_home/last_scan_summary.h"

#include <QString>

#include <optional>

// What the desktop home page was showing when a narrow window replaced it with the compact
// layout: the search (as typed and as submitted), the abnormal filter, the page, the rows per
// page and the line of the last scan. Going back wide builds a new page and controller; they pick this up so the
// operator finds the table as they left it.
struct HomeViewMemory {
    QString searchText;
    QString appliedSearch;
    bool abnormalOnly = false;
    int pageIndex = 1;
    int displayedPage = 0;
    int rowsPerPage = 0;
    std::optional<LastScanSummary> lastScan;
};
