#pragma once

#include <QString>

// Names of the two tables of machine_log_table.db.
struct TableName final {
    static QString machineLog() { return QStringLiteral("tb_machine_log"); }
    static QString scanIp() { return QStringLiteral("tb_ip_parse"); }
};
