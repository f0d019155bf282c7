#pragma once

#include "db/hi_db_manager.h"

#include <QSqlQuery>

// The status database a scan stores into, for tests that make its saves fail (a page limit
// at its current size stands for a full disk).
namespace ScanDatabase {

inline HiDBManager *database()
{
    return HiDBManager::instance(QStringLiteral("machine_log_table"));
}

inline int pageCount()
{
    QSqlQuery query = database()->exec(QStringLiteral("PRAGMA page_count"));
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace ScanDatabase
