#pragma once

#include "db/hi_db_schema.h"

// The schema of machine_log_table.db: the status table, the scan-address table and the
// scan history.
struct MachineLogSchema final {
    // 1: the tables as every release so far has created them. A file without a stamp (0)
    // and with these columns is one of those and gets stamped.
    // 2: the scan history (tb_scan_history, tb_scan_miner).
    static constexpr int version = 2;

    static const HiDbSchema &schema();
};
