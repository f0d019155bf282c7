#pragma once

#include "db/hi_db_error.h"
#include "db/hi_db_schema.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// Owner of one SQLite database file, opened once per process and never closed while
// the program runs. The data-access objects borrow the manager and run their
// statements through it.
//
// Threading: a manager and everything it returns belong to the thread that created
// it (the user-interface thread). Calls are synchronous, so requests run one at a
// time in the order they are made and a transaction holds the database until it ends.
// The write-ahead log is moved into the file by a second connection on a thread of its
// own (WalCheckpointer), so no commit on this thread pays for a checkpoint.
//
// Location: the file lives in the per-user application-data directory
// (QStandardPaths::AppDataLocation). setStorageDirectory() points new managers at
// another directory instead - tests use a temporary directory, and a demo profile
// can keep its data apart from the operator's real farm.
//
// Errors: every failure (directory, open, prepare, run, begin, commit) throws
// HiDbError carrying the statement and SQLite's error text. Nothing is swallowed.
//
// Opening refuses, with a HiDbError of the matching kind and before anything is written
// to the file, a file that is not an SQLite database, a read-only file or directory, and -
// when the opener names the schema it expects - a file stamped with a later schema version
// or whose tables lack the schema's columns. A file the program can use is stamped with
// the schema's version.
class WalCheckpointer;

class HiDBManager final {
public:
    // The manager of "<name>.db" (".db" is appended unless the name already ends with
    // it), opening the file on the first call and giving the same manager afterwards.
    // Throws HiDbError when the directory cannot be created or the file not opened or
    // refused (see above). The schema is checked and stamped when the file is first opened.
    static HiDBManager *instance(const QString &name, const HiDbSchema *schema = nullptr);

    // Directory in which later instance() calls open their files; an empty path
    // restores the platform's application-data directory. Managers already open keep
    // their file.
    static void setStorageDirectory(const QString &path);
    // The directory instance() uses now (created on demand by instance()).
    static QString storageDirectory();

    // Closes every open database and forgets the managers. Only for tests and for
    // switching profiles: no data-access object of the old managers may be used after.
    static void closeAll();

    QString fileName() const { return m_fileName; }
    // Full path in native form (backslashes on Windows), as the start-up log shows it.
    QString path() const;
    QSqlDatabase database() const;
    int userVersion() const;

    // Prepares the statement, binds the values to its "?" placeholders in order (as
    // run() does) and runs it; the returned query is positioned before its first row. Throws HiDbError.
    QSqlQuery exec(const QString &sql, const QVariantList &args = {}) const;
    // Prepares a statement once for many runs (see run()). Throws HiDbError.
    QSqlQuery prepare(const QString &sql) const;
    // Binds the values to a prepared statement and runs it. An invalid QVariant binds
    // SQL NULL; any QString, even a null one, binds a text. Throws HiDbError.
    static void run(QSqlQuery &query, const QVariantList &args);
    // Runs a text of several statements separated by ';' (our own DDL only: the text
    // is split at every ';'). Throws HiDbError at the first failing statement.
    void execScript(const QString &script) const;

    // Runs body inside one transaction: committed when body returns, rolled back when
    // it throws (the exception is passed on). Throws HiDbError when BEGIN or COMMIT fails.
    template <typename Body>
    void transaction(Body &&body) const
    {
        begin();
        try {
            body();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }

    // Every row of a query as a map of column name to value (SQL null as a null QVariant).
    static QList<QVariantMap> readRows(QSqlQuery &query);
    // "<statement> [arg1, arg2, ...]" for the log; null arguments show as null.
    static QString describe(const QString &sql, const QVariantList &args);

    HiDBManager(const HiDBManager &) = delete;
    HiDBManager &operator=(const HiDBManager &) = delete;
    ~HiDBManager();

private:
    HiDBManager(const QString &fileName, const QString &directory);

    void _init(const HiDbSchema *schema);
    void _refuseUnwritable() const;
    void _checkSchema(const HiDbSchema *schema) const;
    void begin() const;
    void commit() const;
    void rollback() const;

    static QString normalisedName(const QString &name);
    static QString operatingSystemName();

    QString m_fileName;
    QString m_directory;
    QString m_connectionName;
    // Checkpoints the write-ahead log off this thread (none: SQLite's automatic checkpoint).
    std::unique_ptr<WalCheckpointer> m_checkpointer;

    // Full file path -> its manager: each file is opened at most once per process.
    static QHash<QString, HiDBManager *> _storageMap;
    static QString s_storageDirectory;
};
