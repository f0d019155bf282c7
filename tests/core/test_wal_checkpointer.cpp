#include "test_env.h"

#include "db/hi_db_manager.h"
#include "db/wal_checkpointer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The write-ahead log of the UI thread's database is checkpointed on a thread of its own,
// so no commit of a scan pays for copying megabytes into the database file.
class TestWalCheckpointer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tallowUseTestPaths(); }

    void commitsAreCheckpointedOffTheCommittingThread()
    {
        QTemporaryDir dir;
        HiDBManager::setStorageDirectory(dir.path());
        HiDBManager *db = HiDBManager::instance(QStringLiteral("wal_test"));

        QSqlQuery setting = db->exec(QStringLiteral("PRAGMA wal_autocheckpoint"));
        QVERIFY(setting.next());
        QCOMPARE(setting.value(0).toInt(), 0); // the committing connection never checkpoints itself

        db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)"));
        const QString body(4000, QLatin1Char('x'));
        QSqlQuery insert = db->prepare(QStringLiteral("INSERT INTO t (body) VALUES (?)"));
        for (int batch = 0; batch < 20; ++batch) {
            db->transaction([&] {
                for (int i = 0; i < 50; ++i)
                    HiDBManager::run(insert, {body});
            });
        }
        // Only the checkpointer's connection moves pages into the database file.
        const QString file = QDir(dir.path()).filePath(QStringLiteral("wal_test.db"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 3'000'000, 20000);
        QSqlQuery count = db->exec(QStringLiteral("SELECT count(*) FROM t"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1000);

        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
    }

    void coalescesBurstsAndReportsAnUnusableFile()
    {
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("plain.db"));
        {
            WalCheckpointer checkpointer(file, std::chrono::milliseconds(200));
            QVERIFY(checkpointer.isReady());
            for (int i = 0; i < 50; ++i)
                checkpointer.afterCommit();
            QTRY_VERIFY_WITH_TIMEOUT(checkpointer.checkpointCount() >= 1, 10000);
            QTest::qWait(400);
            // One burst: one checkpoint, or two when the thread woke in the middle of it.
            const int afterBurst = checkpointer.checkpointCount();
            QVERIFY2(afterBurst <= 2, qPrintable(QString::number(afterBurst)));
            QTest::qWait(400);
            QCOMPARE(checkpointer.checkpointCount(), afterBurst); // nothing without a commit
        }
        WalCheckpointer missing(QDir(dir.path()).filePath(QStringLiteral("no/such/dir/x.db")));
        QVERIFY(!missing.isReady());
    }
};

QTEST_GUILESS_MAIN(TestWalCheckpointer)
#include "test_wal_checkpointer.moc"
