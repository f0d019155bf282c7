#include "db/storage_failure.h"

#include "db/hi_db_error.h"

#include <QLatin1StringView>

#include <array>

namespace {

// SQLite's texts for the result codes that concern the file rather than the statement
// (SQLITE_FULL, SQLITE_IOERR and its extended codes, SQLITE_READONLY, SQLITE_CANTOPEN,
// SQLITE_PERM). The Qt driver passes them on inside its own message.
constexpr std::array kDiskTexts{
    QLatin1StringView("database or disk is full"),
    QLatin1StringView("disk I/O error"),
    QLatin1StringView("attempt to write a readonly database"),
    QLatin1StringView("unable to open database file"),
    QLatin1StringView("access permission denied"),
};

} // namespace

bool StorageFailure::isDiskProblem(const std::exception &error)
{
    const auto *dbError = dynamic_cast<const HiDbError *>(&error);
    return dbError && isDiskProblemText(dbError->sqliteError());
}

bool StorageFailure::isDiskProblemText(const QString &sqliteError)
{
    for (QLatin1StringView text : kDiskTexts) {
        if (sqliteError.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
