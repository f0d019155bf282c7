#pragma once

#include "utils/hi_error.h"

#include <QString>

// The one error the database layer raises: a statement that could not be prepared
// or run, a transaction that could not be opened or committed, or a database file
// that could not be opened. It is a HiError, so the outer handlers that log
// "<Chinese text> " + message() and go on catch it with everything else; it also
// keeps the statement and SQLite's own text apart for whoever wants them.
class HiDbError final : public HiError {
public:
    HiDbError(const QString &sql, const QString &sqliteError)
        : HiError(sql.isEmpty() ? sqliteError : sqliteError + QStringLiteral(" (SQL: ") + sql + QLatin1Char(')')),
          m_sql(sql), m_sqliteError(sqliteError)
    {
    }

    // The statement that failed ("" when the failure was not a statement, e.g. opening the file).
    const QString &sql() const { return m_sql; }
    // SQLite's (or the Qt driver's) text for the failure.
    const QString &sqliteError() const { return m_sqliteError; }

private:
    QString m_sql;
    QString m_sqliteError;
};
