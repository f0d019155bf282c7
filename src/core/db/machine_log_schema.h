#pragma once

#include "db/hi_db_schema.h"

// The schema of machine_log_table.db: the status table and the scan-address table.
struct MachineLogSchema final {
    // 1: the tables as every release so far has created them. A file without a stamp (0)
    // and with these columns is one of those and gets stamped.
    static constexpr int version = 1;

    static const HiDbSchema &schema();
};
