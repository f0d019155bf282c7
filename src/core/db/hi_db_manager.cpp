#include "db/hi_db_manager.h"

#include "db/wal_checkpointer.h"
#include "utils/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <atomic>
#include <memory>

QHash<QString, HiDBManager *> HiDBManager::_storageMap;
QString HiDBManager::s_storageDirectory;

namespace {

QString argText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    return value.toString();
}

// The Qt driver binds a null QString as SQL NULL, but a record field that holds a
// text - even an empty one - is present and must be stored as ''. Only an invalid
// QVariant (an absent field) stands for NULL. The difference matters: rows with an
// empty dna replace each other, rows without dna coexist.
QVariant bindable(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QString>() && !value.isNull() && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

} // namespace

HiDBManager *HiDBManager::instance(const QString &name, const HiDbSchema *schema)
{
    const QString fileName = normalisedName(name);
    const QString directory = storageDirectory();
    const QString key = QDir(directory).filePath(fileName);
    if (HiDBManager *existing = _storageMap.value(key))
        return existing;

    std::unique_ptr<HiDBManager> manager(new HiDBManager(fileName, directory));
    manager->_init(schema);
    HiDBManager *opened = manager.release();
    _storageMap.insert(key, opened);
    return opened;
}

void HiDBManager::setStorageDirectory(const QString &path)
{
    s_storageDirectory = path;
}

QString HiDBManager::storageDirectory()
{
    if (!s_storageDirectory.isEmpty())
        return s_storageDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void HiDBManager::closeAll()
{
    const auto managers = _storageMap.values();
    _storageMap.clear();
    qDeleteAll(managers);
}

HiDBManager::HiDBManager(const QString &fileName, const QString &directory)
    : m_fileName(fileName), m_directory(directory)
{
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("tallow_db_%1_%2").arg(++counter).arg(fileName);
}

HiDBManager::~HiDBManager()
{
    m_checkpointer.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString HiDBManager::normalisedName(const QString &name)
{
    return name.endsWith(QStringLiteral(".db")) ? name : name + QStringLiteral(".db");
}

QString HiDBManager::operatingSystemName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

QString HiDBManager::path() const
{
    return QDir::toNativeSeparators(QDir(m_directory).filePath(m_fileName));
}

QSqlDatabase HiDBManager::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void HiDBManager::_init(const HiDbSchema *schema)
{
    if (m_directory.isEmpty() || !QDir().mkpath(m_directory))
        throw HiDbError(QString(), QStringLiteral("cannot create the database directory '%1'").arg(m_directory));
    _refuseUnwritable();

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid())
        throw HiDbError(QString(), QStringLiteral("the SQLite driver (QSQLITE) is not available"));
    db.setDatabaseName(QDir(m_directory).filePath(m_fileName));
    if (!db.open())
        throw HiDbError(QString(), db.lastError().text());
    // Everything up to here only reads: a refused file is left exactly as it was.
    _checkSchema(schema);

    // Write-ahead logging with synchronous=NORMAL: a commit appends to the log instead
    // of rewriting pages and syncing several times, and readers never wait for a
    // writer. The file can never be corrupted this way; a power cut can at worst lose
    // the last commits, which the next scan rewrites anyway. Scans commit every 100
    // rows, so this is what keeps saving tens of thousands of rows fast. A log that grew
    // during back-to-back scans is cut back to 16 MB whenever it starts over.
    execScript(QStringLiteral("PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;PRAGMA journal_size_limit=16777216;"));
    // Some SQLite builds (Debian's among them) zero every freed page by default. Emptying
    // the status table at each scan start then writes the whole table once more through
    // the log: with 65,536 rows about 37 MB and a UI-thread stall of a tenth of a second.
    // FAST still clears deleted content where that costs no extra I/O. The larger page
    // cache (64 MB at most, filled only as pages are read) keeps a scanned table in memory,
    // so emptying it does not read every page back from the file on the UI thread.
    execScript(QStringLiteral("PRAGMA secure_delete=FAST;PRAGMA cache_size=-65536;"));
    // The automatic checkpoint would run inside a commit on this (the UI) thread.
    auto checkpointer = std::make_unique<WalCheckpointer>(db.databaseName());
    if (checkpointer->isReady()) {
        execScript(QStringLiteral("PRAGMA wal_autocheckpoint=0;"));
        m_checkpointer = std::move(checkpointer);
    }

    if (schema && userVersion() < schema->version)
        exec(QStringLiteral("PRAGMA user_version = %1").arg(schema->version));

    Logger::log(QStringLiteral("当前操作系统: [") + operatingSystemName() + QStringLiteral("] 数据库初始化完毕: db var ")
                + QString::number(userVersion()) + QStringLiteral(" path = ") + path());
}

void HiDBManager::_refuseUnwritable() const
{
    // SQLite opens a file it cannot write read-only without a word, and every save would
    // then fail during a scan. A file whose owner has no write bit was made read-only on
    // purpose (which the superuser's access check would not show).
    const QFileInfo file(QDir(m_directory).filePath(m_fileName));
    if (file.exists() && (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner)))
        throw HiDbError(HiDbError::Kind::ReadOnly, QStringLiteral("the file is read-only"));
    // The write-ahead log and its index live next to the file.
    const QFileInfo directory(m_directory);
    if (!directory.isWritable() || !(directory.permissions() & QFileDevice::WriteOwner))
        throw HiDbError(HiDbError::Kind::ReadOnly,
                        QStringLiteral("the directory %1 is not writable").arg(QDir::toNativeSeparators(m_directory)));
}

void HiDBManager::_checkSchema(const HiDbSchema *schema) const
{
    try {
        // The first read of the file: this is where SQLite finds it is no database.
        const int version = userVersion();
        if (schema && version > schema->version)
            throw HiDbError(HiDbError::Kind::NewerSchema,
                            QStringLiteral("written by a newer version of the program (database version %1, this "
                                           "version reads up to %2)")
                                .arg(version)
                                .arg(schema->version));
        if (schema) {
            for (const HiDbSchema::Table &table : schema->tables) {
                QSqlQuery query = exec(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), {table.name});
                QStringList present;
                while (query.next())
                    present.append(query.value(0).toString());
                if (present.isEmpty())
                    continue; // created afterwards
                QStringList missing;
                for (const QString &column : table.columns) {
                    if (!present.contains(column.toLower()))
                        missing.append(column);
                }
                if (!missing.isEmpty())
                    throw HiDbError(HiDbError::Kind::ForeignTable,
                                    QStringLiteral("the table %1 lacks the columns %2")
                                        .arg(table.name, missing.join(QStringLiteral(", "))));
            }
        }
    } catch (const HiDbError &e) {
        if (e.kind() != HiDbError::Kind::Failure)
            throw;
        throw HiDbError(HiDbError::Kind::NotADatabase,
                        QStringLiteral("not an SQLite database, or a damaged one (%1)").arg(e.sqliteError()));
    }
}

int HiDBManager::userVersion() const
{
    QSqlQuery query = exec(QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

QSqlQuery HiDBManager::prepare(const QString &sql) const
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw HiDbError(sql, query.lastError().text());
    return query;
}

void HiDBManager::run(QSqlQuery &query, const QVariantList &args)
{
    for (qsizetype i = 0; i < args.size(); ++i)
        query.bindValue(int(i), bindable(args.at(i)));
    if (!query.exec())
        throw HiDbError(query.lastQuery(), query.lastError().text());
}

QSqlQuery HiDBManager::exec(const QString &sql, const QVariantList &args) const
{
    QSqlQuery query = prepare(sql);
    run(query, args);
    return query;
}

void HiDBManager::execScript(const QString &script) const
{
    const QStringList statements = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &statement : statements) {
        if (!statement.trimmed().isEmpty())
            exec(statement);
    }
}

void HiDBManager::begin() const
{
    QSqlDatabase db = database();
    if (!db.transaction())
        throw HiDbError(QStringLiteral("BEGIN"), db.lastError().text());
}

void HiDBManager::commit() const
{
    QSqlDatabase db = database();
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw HiDbError(QStringLiteral("COMMIT"), error);
    }
    if (m_checkpointer)
        m_checkpointer->afterCommit();
}

void HiDBManager::rollback() const
{
    database().rollback();
}

QList<QVariantMap> HiDBManager::readRows(QSqlQuery &query)
{
    QList<QVariantMap> rows;
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c)
        names.append(record.fieldName(c));
    while (query.next()) {
        QVariantMap row;
        for (int c = 0; c < columns; ++c)
            row.insert(names.at(c), query.value(c));
        rows.append(row);
    }
    return rows;
}

QString HiDBManager::describe(const QString &sql, const QVariantList &args)
{
    QStringList shown;
    shown.reserve(args.size());
    for (const QVariant &arg : args)
        shown.append(argText(arg));
    return sql + QStringLiteral(" [") + shown.join(QStringLiteral(", ")) + QLatin1Char(']');
}
