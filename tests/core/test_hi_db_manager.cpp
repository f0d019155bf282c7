#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "model/machine_log_model.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestHiDbManager : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;

    // A subdirectory that init() does not create, so the first instance() has to make it. One test
    // puts a plain file at this path to force a failure.
    QString dbDir() const { return m_dir->filePath(QStringLiteral("appdata")); }

    // Returns an empty string when the log cannot be opened, so a missing log shows up as a failed
    // search for the expected text.
    static QString readLog()
    {
        QFile f(Logger::logFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Collects the first column of the result as text, in the order of the query. Integers become
    // strings, which is why the tests compare with "0" and "1".
    static QStringList column(HiDBManager *db, const QString &sql)
    {
        QSqlQuery q = db->exec(sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir->path()); // the log file stays in the temporary directory
        HiDBManager::setStorageDirectory(dbDir());
    }

    void cleanup()
    {
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    void firstStartCreatesFileTablesAndIndexes()
    {
        const QString file = QDir(dbDir()).filePath(QStringLiteral("machine_log_table.db"));
        // Checked before anything is opened, otherwise a file left from elsewhere could pass for a
        // newly created one.
        QVERIFY(!QFileInfo::exists(file));

        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        // Constructing the two DAOs is the only step taken here before the tables and indexes are
        // expected to exist.
        MachineLogDao machineLogDao(db);
        ScanIpDao scanIpDao(db);

        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(db->path(), QDir::toNativeSeparators(file));
        // An underscore matches any character in LIKE, so it is escaped to mean itself. The prefix
        // also keeps out sqlite_sequence, which SQLite adds for autoincrement keys.
        QCOMPARE(column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND name LIKE 'tb\\_%' ESCAPE '\\' ORDER BY name")),
                 QStringList({QStringLiteral("tb_ip_parse"), QStringLiteral("tb_machine_log")}));
        // SQLite stores no SQL text for the indexes it creates itself for constraints, so this
        // condition leaves the explicitly created ones.
        QCOMPARE(column(db, QStringLiteral("SELECT name || ':' || tbl_name FROM sqlite_master WHERE type = 'index' "
                                            "AND sql IS NOT NULL ORDER BY name")),
                 QStringList({QStringLiteral("tb_ip_parse_placeId_ip_idx:tb_ip_parse"),
                              QStringLiteral("tb_machine_log_address_idx:tb_machine_log"),
                              QStringLiteral("tb_machine_log_dna_idx:tb_machine_log"),
                              QStringLiteral("tb_machine_log_ip_idx:tb_machine_log"),
                              QStringLiteral("tb_machine_log_place_order_idx:tb_machine_log"),
                              QStringLiteral("tb_machine_log_place_time_idx:tb_machine_log")}));
        // The name of this index mentions ip, but its second column is ipSegment. The columns are
        // checked because the name alone would mislead.
        QCOMPARE(column(db, QStringLiteral("SELECT name FROM pragma_index_info('tb_ip_parse_placeId_ip_idx')")),
                 QStringList({QStringLiteral("placeId"), QStringLiteral("ipSegment")}));
        // Sorted by name, the address index comes first and is the unique one. The dna, ip,
        // place_order and place_time indexes allow repeated values.
        QCOMPARE(column(db, QStringLiteral("SELECT \"unique\" FROM pragma_index_list('tb_machine_log') ORDER BY name")),
                 QStringList({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0")}));
        QCOMPARE(column(db, QStringLiteral("SELECT name FROM pragma_index_info('tb_machine_log_dna_idx')")),
                 QStringList(QStringLiteral("dna")));
        QCOMPARE(column(db, QStringLiteral("SELECT name FROM pragma_index_info('tb_machine_log_ip_idx')")),
                 QStringList(QStringLiteral("ip")));

        // The status table's columns are the record's keys, in order, with their types.
        QStringList expectedTypes;
        // Built from the model's own keys, so adding or moving a key without changing the table
        // makes this test fail. The lower() in the query makes the type comparison independent of
        // letter case.
        for (const QString &key : MachineLogModel::keys())
            expectedTypes << key + QLatin1Char(':')
                                 + (MachineLogModel::isIntegerKey(key) ? QStringLiteral("integer") : QStringLiteral("text"));
        QCOMPARE(column(db, QStringLiteral("SELECT name || ':' || lower(type) FROM pragma_table_info('tb_machine_log')")),
                 expectedTypes);
        QCOMPARE(column(db, QStringLiteral("SELECT name || ':' || lower(type) FROM pragma_table_info('tb_ip_parse')")),
                 QStringList({QStringLiteral("id:integer"), QStringLiteral("placeId:text"),
                              QStringLiteral("ipSegment:text"), QStringLiteral("ip:text"),
                              QStringLiteral("port:integer")}));

        // The creation text is kept as written (it is what other tools show of the file).
        const QString tableSql = column(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tb_machine_log'")).value(0);
        QVERIFY(tableSql.contains(QStringLiteral("(id integer primary key autoincrement, placeId text, ip text, status text,`when` text,code text,")));
        // The tab before "integer" is part of the stored text, so tidying the whitespace of the
        // CREATE statement would break this check.
        QVERIFY(tableSql.contains(QStringLiteral("workmode text, updateAt\tinteger, type text,")));
        QVERIFY(tableSql.endsWith(QStringLiteral(" mask text, gateway text, execType text )")));

        QCOMPARE(db->userVersion(), 0);
        // The whole end of the line is compared, up to the line break, so extra text after the
        // path would be noticed. On failure the log is printed.
        QVERIFY2(readLog().contains(QStringLiteral("] 数据库初始化完毕: db var 0 path = ") + db->path() + QLatin1Char('\n')),
                 qPrintable(readLog()));
        QVERIFY(readLog().contains(QStringLiteral("当前操作系统: [")));
    }

    void nameIsNormalised_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Both orders are tried because the first call creates the instance and the second must
        // find it, whichever spelling was used first.
        QTest::newRow("without and with suffix") << "machine_log_table" << "machine_log_table.db";
        QTest::newRow("with and without suffix") << "machine_log_table.db" << "machine_log_table";
        QTest::newRow("same name twice") << "machine_log_table" << "machine_log_table";
    }

    void nameIsNormalised()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        HiDBManager *a = HiDBManager::instance(first);
        QCOMPARE(HiDBManager::instance(second), a);
        QCOMPARE(a->fileName(), QStringLiteral("machine_log_table.db"));
        // Equal pointers show that one instance is shared; the single log entry shows that the
        // file was not opened a second time behind it.
        QCOMPARE(readLog().count(QStringLiteral("数据库初始化完毕")), 1); // opened once
        QVERIFY(HiDBManager::instance(QStringLiteral("other")) != a);
    }

    void secondStartReusesFileAndRows()
    {
        {
            HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
            ScanIpDao dao(db);
            ScanIpModel row;
            row.placeId = QStringLiteral("p");
            row.ipSegment = QStringLiteral("10.0.0.1");
            row.ip = QStringLiteral("10.0.0.1");
            row.port = 4028;
            // The same row is passed twice on purpose: a count of 2 after the restart shows that
            // rows survive and that duplicates are not merged.
            dao.saveBatchScanIp({row, row});
        }
        HiDBManager::closeAll(); // the program ends

        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        ScanIpDao dao(db); // "if not exists": the stored rows survive
        QCOMPARE(dao.selectCount(QStringLiteral("10.0.0.1"), QStringLiteral("p")), 2);
        QCOMPARE(db->userVersion(), 0);
    }

    void journalIsWriteAhead()
    {
        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        QCOMPARE(column(db, QStringLiteral("PRAGMA journal_mode")), QStringList(QStringLiteral("wal")));
        QCOMPARE(column(db, QStringLiteral("PRAGMA synchronous")), QStringList(QStringLiteral("1"))); // NORMAL
        // Emptying the status table must not rewrite every freed page (some SQLite builds default to 1).
        QCOMPARE(column(db, QStringLiteral("PRAGMA secure_delete")), QStringList(QStringLiteral("2"))); // FAST
    }

    void unusableDirectoryThrowsAndCanBeRetried()
    {
        // A plain file where the directory should be.
        QFile blocker(dbDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The failed attempt must not leave a broken instance behind under this name. Once the
        // blocking file is gone, the same call has to succeed without closeAll() in between.
        QVERIFY_THROWS_EXCEPTION(HiDbError, HiDBManager::instance(QStringLiteral("machine_log_table")));

        QVERIFY(QFile::remove(dbDir()));
        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        QVERIFY(db->database().isOpen());
    }

    void statementErrorsReachTheCaller()
    {
        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        // Written as try and catch because the exception's parts are examined, not just its type.
        try {
            db->exec(QStringLiteral("SELECT * FROM no_such_table WHERE a = ?"), {1});
            QFAIL("no error");
        } catch (const HiDbError &e) {
            QVERIFY2(e.sqliteError().contains(QStringLiteral("no such table")), qPrintable(e.sqliteError()));
            // The error carries the statement with its placeholder, not with the bound value 1 put
            // in.
            QCOMPARE(e.sql(), QStringLiteral("SELECT * FROM no_such_table WHERE a = ?"));
            QVERIFY(e.message().contains(QStringLiteral("no_such_table")));
        }
    }

    void transactionRollsBackWhenBodyThrows()
    {
        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        db->exec(QStringLiteral("CREATE TABLE t (v integer)"));
        // The insert of 1 succeeds inside the transaction before the body throws, so there is
        // something to roll back. The exception must also reach the caller unchanged in type.
        QVERIFY_THROWS_EXCEPTION(HiError, db->transaction([&] {
            db->exec(QStringLiteral("INSERT INTO t VALUES (?)"), {1});
            throw HiError(QStringLiteral("stop"));
        }));
        // A second transaction right after the failed one shows that the first was properly ended.
        // Only its value 2 may be in the table.
        db->transaction([&] { db->exec(QStringLiteral("INSERT INTO t VALUES (?)"), {2}); });
        QCOMPARE(column(db, QStringLiteral("SELECT v FROM t")), QStringList(QStringLiteral("2")));
    }

    void describeShowsStatementAndArguments()
    {
        // Arguments are listed after the statement without quoting, and a null QVariant appears as
        // the word null. The result is meant for reading, not for running: x'y keeps its bare
        // quote.
        QCOMPARE(HiDBManager::describe(QStringLiteral("SELECT 1 WHERE a = ? AND b = ?"),
                                       {QStringLiteral("x'y"), QVariant()}),
                 QStringLiteral("SELECT 1 WHERE a = ? AND b = ? [x'y, null]"));
    }
};

QTEST_GUILESS_MAIN(TestHiDbManager)
#include "test_hi_db_manager.moc"
