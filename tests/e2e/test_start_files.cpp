/*
 * Runs the program's start-up on prepared files and compares bytes and file mode before and after.
 * Each test, and each data row, gets its own temporary folder as profile and working directory. A
 * normal first run creates the files, one of them is damaged, and a second Global::init() must
 * return a failure instead of carrying on. Services, settings and database connections are shared
 * by the whole process, so forget() has to drop them between runs or the second would not start
 * from the files. The last test covers the opposite case, a sound database without a version
 * stamp.
 */
#include "app/global.h"
#include "app/main_window.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/machine_log_schema.h"
#include "db/scan_ip_dao.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "test_env.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_profile.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Lets the system choose a free port and releases it, so that a connection to it is refused. The
// port is read before close(), after which it would be 0.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Returns the permission bits only, or 0 when the file can't be examined.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A missing or unreadable file gives an empty array, the same as an empty file. The test therefore
// checks that both files have content before comparing them.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncating keeps the tail of a longer old file from surviving behind shorter new content.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs statements on the database file through a connection of the test's own, closed after.
void runSql(const QString &path, const QStringList &statements)
{
    {
        // The inner block destroys the query and the handle before removeDatabase(), which Qt
        // requires: a connection must not be in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_start_files"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &sql : statements)
            QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_start_files"));
}

int userVersionOf(const QString &path)
{
    // -1 means the file could not be opened or read, which keeps it apart from 0, the value of a
    // database that was never stamped.
    int version = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_start_version"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("PRAGMA user_version"), db);
            version = query.next() ? query.value(0).toInt() : -1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_start_version"));
    return version;
}

} // namespace

// Start-up on files a previous run, another program or an accident left behind: the start stops
// before the main window with a message naming the file and what to do, and leaves every file as it was.
class TestStartFiles final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;

    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    QString iniPath() const { return path(QString(HiCache::fileName)); }
    QString dbPath() const { return path(QStringLiteral("machine_log_table.db")); }

    // Services go first and the database connections last. It may run twice in a row, as tests
    // call it and cleanup() calls it again.
    static void forget()
    {
        ServiceRegistry::clear();
        HiCache::reset();
        HiConstant::forgetSettingConfig();
        HiDBManager::closeAll();
    }

    // A complete start that went well, with one stored miner row, as the operator's earlier runs left it.
    void previousRun()
    {
        // Points the URL at a port where nothing listens, so the start gets no reply from a real
        // server.
        HiCache::getInstance()->setString(QString(HiConstant::makerHomeUrlKey),
                                          QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
        HiCache::reset();
        MainWindow window;
        // Global::init() returns an empty optional when the start went well.
        QVERIFY(!Global::init(&window));
        MachineLogModel row;
        row.ip = QStringLiteral("127.92.1.1");
        row.dna = QStringLiteral("0201000011112222");
        // The current farm's id comes from a service, so the row must be built before forget()
        // clears the registry.
        row.placeId = PlaceService::to()->currentPlaceId();
        DbService::to()->machineLogDao()->saveMachineLog(row);
        forget();
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no damage carries over.
    // English is set because the messages are compared as text.
    void init()
    {
        tallowUseTestPaths();
        AppLocale::apply(QStringLiteral("en"));
        m_dir = std::make_unique<QTemporaryDir>();
        m_oldCwd = QDir::currentPath();
        HiProfile::use(m_dir->path());
        QDir::setCurrent(m_dir->path());
    }
    void cleanup()
    {
        // Connections are closed and the working directory is moved out before the folder is
        // deleted.
        forget();
        HiProfile::use(QString());
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    void badFileStopsTheStartUntouched_data()
    {
        // The value selects the branch in the test. The two ending in "0400" match no branch and
        // are handled by the permission step after it.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("file"); // "ini" or "db": the file the message must name
        QTest::addColumn<QString>("advice");
        QTest::newRow("settings truncated") << "ini truncated"
                                            << "ini"
                                            << "move it away";
        QTest::newRow("settings binary") << "ini binary"
                                         << "ini"
                                         << "not a settings file";
        QTest::newRow("settings from a newer version") << "ini newer"
                                                       << "ini"
                                                       << "newer version of Tallow";
        QTest::newRow("settings read-only") << "ini 0400"
                                            << "ini"
                                            << "write permission";
        QTest::newRow("database not SQLite") << "db text"
                                             << "db"
                                             << "not a database Tallow can read";
        QTest::newRow("database from a newer schema") << "db newer"
                                                      << "db"
                                                      << "newer version of Tallow";
        QTest::newRow("database with a foreign table") << "db foreign"
                                                       << "db"
                                                       << "table Tallow does not know";
        QTest::newRow("database read-only") << "db 0400"
                                            << "db"
                                            << "write permission";
    }
    void badFileStopsTheStartUntouched()
    {
        QFETCH(QString, damage);
        QFETCH(QString, file);
        QFETCH(QString, advice);
        previousRun();

        const QByteArray ini = bytesOf(iniPath());
        // Makes sure the first run really stored settings, since the truncation below is measured
        // from the first key.
        QVERIFY(ini.contains("setting_key_"));
        if (damage == QLatin1String("ini truncated")) {
            // Keeps everything up to 40 bytes past the start of the first key and drops the rest.
            writeBytes(iniPath(), ini.left(ini.indexOf("setting_key_") + 40));
        } else if (damage == QLatin1String("ini binary")) {
            QByteArray junk;
            // The bytes are the same on every run: 13, 252 and so on. As 7919 is odd, each stretch
            // of 256 holds every byte value once, zero included.
            for (int i = 0; i < 4096; ++i)
                junk.append(char((i * 7919 + 13) % 256));
            writeBytes(iniPath(), junk);
        } else if (damage == QLatin1String("ini newer")) {
            // Replaces on a copy. If the version text were not found, the file would stay valid
            // and the check for a failure would catch it.
            writeBytes(iniPath(), QByteArray(ini).replace("settingsFormatVersion=1", "settingsFormatVersion=9"));
        } else if (damage == QLatin1String("db text")) {
            writeBytes(dbPath(), QByteArray("ip,dna\n127.92.1.1,02010000\n").repeated(200));
        } else if (damage == QLatin1String("db newer")) {
            // The renamed column makes the table differ as well, so ignoring the stamp would not
            // make the file usable.
            runSql(dbPath(), {QStringLiteral("PRAGMA user_version = 7"),
                              QStringLiteral("ALTER TABLE tb_machine_log RENAME COLUMN dna TO chipId")});
        } else if (damage == QLatin1String("db foreign")) {
            // With version 0 the file looks like an unstamped one of the program's own, so only
            // the table's columns give it away. The inserted row would be lost if the table were
            // created anew.
            runSql(dbPath(),
                   {QStringLiteral("PRAGMA user_version = 0"), QStringLiteral("DROP TABLE tb_machine_log"),
                    QStringLiteral("CREATE TABLE tb_machine_log (id integer primary key, ip text, note text)"),
                    QStringLiteral("INSERT INTO tb_machine_log (ip, note) VALUES ('127.92.1.1', 'keep me')")});
        }
        const QString damaged = file == QLatin1String("ini") ? iniPath() : dbPath();
        if (damage.endsWith(QLatin1String("0400")))
            QVERIFY(QFile::setPermissions(damaged, QFileDevice::ReadOwner));
        // Taken after the damage and before the start, since this is the state that must survive.
        // Both files are recorded, not just the damaged one.
        const mode_t modeBefore = modeOf(damaged);
        const QByteArray iniBefore = bytesOf(iniPath());
        const QByteArray dbBefore = bytesOf(dbPath());
        QVERIFY(!dbBefore.isEmpty());

        ScriptedDialogs dialogs;
        {
            MainWindow window;
            const std::optional<StartupFailure> failure = Global::init(&window);
            QVERIFY(failure);
            // Global::init() only hands back the failure. The dialog counted below comes from this
            // call.
            failure->report();
            QVERIFY(!window.isVisible());
        }
        QCOMPARE(dialogs.questions().size(), 1);
        const QString message = dialogs.questions().first().message;
        QVERIFY2(message.contains(QStringLiteral("File: ") + QDir::toNativeSeparators(damaged)), qPrintable(message));
        QVERIFY2(message.contains(advice), qPrintable(message));
        // Nothing that would read or write the farm went on with the broken file.
        QVERIFY(!ServiceRegistry::isRegistered<PlaceService>());
        if (file == QLatin1String("db"))
            QVERIFY(!DbService::to());

        // Everything is closed before comparing, so that a write made on closing would show up
        // too.
        forget();
        QCOMPARE(bytesOf(iniPath()), iniBefore);
        QCOMPARE(bytesOf(dbPath()), dbBefore);
        QCOMPARE(modeOf(damaged), modeBefore);
    }

    // Files of today's program carry no schema stamp: they are recognised, stamped and kept.
    void todaysDatabaseIsStampedAndKept()
    {
        {
            // Creates the database through its manager and DAOs without Global::init(), which
            // leaves the version at 0.
            HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
            ScanIpDao scanIps(db);
            MachineLogDao logs(db);
            MachineLogModel row;
            row.ip = QStringLiteral("127.92.1.2");
            row.placeId = QStringLiteral("p");
            logs.saveMachineLog(row);
        }
        forget();
        QCOMPARE(userVersionOf(dbPath()), 0);

        HiCache::getInstance()->setString(QString(HiConstant::makerHomeUrlKey),
                                          QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
        HiCache::reset();
        MainWindow window;
        QVERIFY(!Global::init(&window));
        // Exactly the one row saved above: the start neither dropped it nor added another.
        QCOMPARE(DbService::to()->machineLogDao()->selectCount(), 1);
        forget();
        QCOMPARE(userVersionOf(dbPath()), MachineLogSchema::version);
    }
};

QTEST_MAIN(TestStartFiles)
#include "test_start_files.moc"
