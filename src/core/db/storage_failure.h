#pragma once

#include <QString>

#include <exception>

// Tells a write that failed because the database cannot take any more writes (the disk or
// a quota is full, an I/O error, a file or directory that became read-only or cannot be
// opened) from a failure of one statement. The first kind fails every later write as well,
// so whoever saves in a loop stops at the first one and tells the operator about the disk.
class StorageFailure final {
public:
    // Whether `error` is a database error (HiDbError) of the first kind.
    static bool isDiskProblem(const std::exception &error);
    // The same for SQLite's own error text.
    static bool isDiskProblemText(const QString &sqliteError);
};
