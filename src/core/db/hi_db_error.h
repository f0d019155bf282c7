#pragma once

#include "utils/hi_error.h"

#include <QString>

// The one error the database layer raises: a statement that could not be prepared
// or run, a transaction that could not be opened or committed, or a database file
// that could not be opened. It is a HiError, so the outer handlers that log
// "<Chinese text> " + message() and go on catch it with everything else; it also
// keeps the statement and SQLite's own text apart for whoever wants them.
//
// A file refused when it is opened carries the reason, so start-up can tell the operator
// what to do about it; the file itself is left as it was.
class HiDbError final : public HiError {
public:
    enum class Kind {
        Failure,      // a statement, a transaction or the driver failed
        NotADatabase, // the file is not an SQLite database (or is damaged)
        NewerSchema,  // written by a later version of the program
        ForeignTable, // one of our tables lacks columns we need
        ReadOnly,     // the file or its directory cannot be written
    };

    HiDbError(const QString &sql, const QString &sqliteError)
        : HiError(sql.isEmpty() ? sqliteError : sqliteError + QStringLiteral(" (SQL: ") + sql + QLatin1Char(')')),
          m_sql(sql), m_sqliteError(sqliteError)
    {
    }
    HiDbError(Kind kind, const QString &text) : HiError(text), m_sqliteError(text), m_kind(kind) {}

    // The statement that failed ("" when the failure was not a statement, e.g. opening the file).
    const QString &sql() const { return m_sql; }
    // SQLite's (or the Qt driver's) text for the failure.
    const QString &sqliteError() const { return m_sqliteError; }
    Kind kind() const { return m_kind; }

private:
    QString m_sql;
    QString m_sqliteError;
    Kind m_kind = Kind::Failure;
};
