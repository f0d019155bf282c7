/*
 * Runs ScanIpDao against an SQLite database in a temporary directory and checks its saves, reads,
 * counts, deletes and log lines. init builds the directory, database handle and DAO before each
 * test function or data row, and cleanup tears them down, so the expected counts start from an
 * empty table. Tests build their rows with expand, save them in batches, then compare through ips,
 * rowCount or the log text.
 */
#include "db/hi_db_manager.h"
#include "db/scan_ip_dao.h"
#include "model/scan_ip_model.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The addresses of a segment a.b.c.first-last, as the parser expands them.
QList<ScanIpModel> expand(const QString &placeId, const QString &segment, const QString &prefix, int first, int last)
{
    QList<ScanIpModel> rows;
    for (int d = first; d <= last; ++d) {
        ScanIpModel row;
        row.placeId = placeId;
        row.ipSegment = segment;
        row.ip = prefix + QString::number(d);
        row.port = 4028;
        rows.append(row);
    }
    return rows;
}

// Keeps the row order, so comparing two results also checks the sequence; a row without an ip
// shows up as "null" and still counts.
QStringList ips(const QList<ScanIpModel> &rows)
{
    QStringList out;
    for (const ScanIpModel &row : rows)
        out << row.ip.value_or(QStringLiteral("null"));
    return out;
}

} // namespace

class TestScanIpDao : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    // Borrowed from HiDBManager, so never deleted here; not to be used between closeAll in cleanup
    // and the next init.
    HiDBManager *m_db = nullptr;
    std::unique_ptr<ScanIpDao> m_dao;

    // Gives an empty text if the log can't be opened, which makes the log checks fail.
    static QString readLog()
    {
        QFile f(Logger::logFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Counts with its own SQL, independent of the DAO under test; -1 matches no expected count, so
    // a query without a result fails the comparison.
    int rowCount() const
    {
        QSqlQuery q = m_db->exec(QStringLiteral("SELECT COUNT(*) FROM tb_ip_parse"));
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        // Has to precede instance(), so that the database is opened in the temporary directory.
        HiDBManager::setStorageDirectory(m_dir->path());
        m_db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        m_dao = std::make_unique<ScanIpDao>(m_db);
    }

    void cleanup()
    {
        // Order matters: the DAO works on m_db and goes before the connections close, and they
        // close before the directory is removed, since an open file can block its deletion on some
        // platforms.
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    void savedSegmentReadsBackInOrder()
    {
        // 256 rows span three slices of 100, 100 and 56, so the order has to hold across
        // transactions.
        const auto rows = expand(QStringLiteral("p1"), QStringLiteral("10.0.0.0-255"), QStringLiteral("10.0.0."), 0, 255);
        m_dao->saveBatchScanIp(rows);
        const auto read = m_dao->getScanIpList({QStringLiteral("10.0.0.0-255")}, QStringLiteral("p1"));
        QCOMPARE(ips(read), ips(rows));
        QVERIFY(read.first().id.has_value());
        QVERIFY(*read.last().id > *read.first().id);
        QCOMPARE(read.first().port, std::optional<qint64>(4028));
        QCOMPARE(read.first().placeId, std::optional<QString>(QStringLiteral("p1")));
        QCOMPARE(read.first().ipSegment, std::optional<QString>(QStringLiteral("10.0.0.0-255")));
        // Never stored, so absent when read even if the saved record carried them.
        QVERIFY(!read.first().targetIp && !read.first().mask && !read.first().gateway);

        const QString log = readLog();
        QCOMPARE(log.count(QStringLiteral("准备保存tb_ip_parse, 数量: [256], 开始计时 ... ")), 1);
        QVERIFY(log.contains(QRegularExpression(QStringLiteral("保存数据完毕, 数量: \\[256\\], 共计耗时: \\[\\d+\\]ms \n"))));
        QVERIFY(log.contains(QStringLiteral("getScanIpList 准备执行的SQL: SELECT")));
        QVERIFY(log.contains(QStringLiteral("[p1, [\"10.0.0.0-255\"]]")));
    }

    void unstoredFieldsAreNotWritten()
    {
        auto rows = expand(QStringLiteral("p1"), QStringLiteral("s"), QStringLiteral("10.0.0."), 1, 1);
        rows[0].targetIp = QStringLiteral("10.0.0.9");
        rows[0].mask = QStringLiteral("255.255.255.0");
        rows[0].gateway = QStringLiteral("10.0.0.254");
        m_dao->saveBatchScanIp(rows);
        const auto read = m_dao->getScanIpList({}, QStringLiteral("p1"));
        QCOMPARE(read.size(), 1);
        QVERIFY(!read[0].targetIp && !read[0].mask && !read[0].gateway);
    }

    // Slices of 100 rows are separate transactions: a row that fails makes its own
    // slice roll back, while the slices before it stay committed and none after it run.
    void failingSliceKeepsEarlierSlices_data()
    {
        QTest::addColumn<int>("failAt");
        // Equals failAt rounded down to a full hundred: 150 gives 100, 249 gives 200, 99 gives 0.
        QTest::addColumn<int>("stored");
        QTest::newRow("first row") << 0 << 0;
        QTest::newRow("end of first slice") << 99 << 0;
        QTest::newRow("start of second slice") << 100 << 100;
        QTest::newRow("inside second slice") << 150 << 100;
        QTest::newRow("last row of 250") << 249 << 200;
    }

    void failingSliceKeepsEarlierSlices()
    {
        QFETCH(int, failAt);
        QFETCH(int, stored);
        // ABORT undoes only the refused insert and leaves the transaction open, so the earlier
        // rows of the slice vanish only if the DAO rolls back. With failAt 150, rows 100 to 149
        // are already inserted when the trigger fires.
        m_db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tb_ip_parse WHEN NEW.ip = 'bad' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        auto rows = expand(QStringLiteral("p1"), QStringLiteral("s"), QStringLiteral("10.0.0."), 0, 249);
        rows[failAt].ip = QStringLiteral("bad");
        try {
            m_dao->saveBatchScanIp(rows);
            QFAIL("the failing row did not fail the save");
        } catch (const HiDbError &e) {
            // The trigger's own message proves that the failure came from the refused row and not
            // from some other database error.
            QVERIFY2(e.sqliteError().contains(QStringLiteral("refused")), qPrintable(e.sqliteError()));
        }
        QCOMPARE(rowCount(), stored);
        // The database is usable afterwards: no transaction was left open.
        m_dao->saveBatchScanIp(expand(QStringLiteral("p1"), QStringLiteral("s"), QStringLiteral("10.0.1."), 0, 4));
        // The trigger is still in place, but none of the five new addresses is 'bad'; after failAt
        // 150 the total is 100 + 5 = 105.
        QCOMPARE(rowCount(), stored + 5);
    }

    void savingTwiceStoresTwice()
    {
        const auto rows = expand(QStringLiteral("p1"), QStringLiteral("10.0.0.1-3"), QStringLiteral("10.0.0."), 1, 3);
        m_dao->saveBatchScanIp(rows);
        m_dao->saveBatchScanIp(rows);
        // Nothing filters duplicates: the second copy follows the first, giving 3 + 3 rows in
        // stored order.
        QCOMPARE(ips(m_dao->getScanIpList({QStringLiteral("10.0.0.1-3")}, QStringLiteral("p1"))),
                 ips(rows) + ips(rows));
        QCOMPARE(m_dao->selectCount(QStringLiteral("10.0.0.1-3"), QStringLiteral("p1")), 6);
    }

    // Two places share the segment text "10.0.0.1-2"; p1 also has "10.0.1.1-2".
    void readsAreLimitedToPlaceAndSegments_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("placeId");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one segment") << QStringList{"10.0.1.1-2"} << "p1" << QStringList{"10.0.1.1", "10.0.1.2"};
        QTest::newRow("shared segment text") << QStringList{"10.0.0.1-2"} << "p2"
                                             << QStringList{"10.0.0.101", "10.0.0.102"};
        QTest::newRow("empty list = whole place")
            << QStringList{} << "p1" << QStringList{"10.0.0.1", "10.0.0.2", "10.0.1.1", "10.0.1.2"};
        QTest::newRow("both segments, stored order")
            << QStringList{"10.0.1.1-2", "10.0.0.1-2"} << "p1"
            << QStringList{"10.0.0.1", "10.0.0.2", "10.0.1.1", "10.0.1.2"};
        QTest::newRow("unknown place") << QStringList{} << "p3" << QStringList{};
        QTest::newRow("segment of another place only") << QStringList{"10.0.1.1-2"} << "p2" << QStringList{};
        QTest::newRow("prefix of a segment is no match") << QStringList{"10.0.0.1"} << "p1" << QStringList{};
    }

    void readsAreLimitedToPlaceAndSegments()
    {
        QFETCH(QStringList, segments);
        QFETCH(QString, placeId);
        QFETCH(QStringList, expected);
        m_dao->saveBatchScanIp(expand(QStringLiteral("p1"), QStringLiteral("10.0.0.1-2"), QStringLiteral("10.0.0."), 1, 2));
        m_dao->saveBatchScanIp(
            expand(QStringLiteral("p2"), QStringLiteral("10.0.0.1-2"), QStringLiteral("10.0.0.10"), 1, 2));
        m_dao->saveBatchScanIp(expand(QStringLiteral("p1"), QStringLiteral("10.0.1.1-2"), QStringLiteral("10.0.1."), 1, 2));
        QCOMPARE(ips(m_dao->getScanIpList(segments, placeId)), expected);
    }

    // Operator-typed texts are values, never SQL.
    void hostileTextsAreMatchedLiterally_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("matches");
        QTest::newRow("quote, same text") << "10.0.0.1' OR '1'='1" << "10.0.0.1' OR '1'='1" << 2;
        // Pasted into the SQL, this text would make the condition true for each row; bound as a
        // value it equals no segment.
        QTest::newRow("always-true condition") << "10.0.0.1-2" << "x' OR '1'='1" << 0;
        QTest::newRow("comment") << "10.0.0.1-2" << "10.0.0.1-2' --" << 0;
        QTest::newRow("double quote and backslash") << "a\"b\\c" << "a\"b\\c" << 2;
        QTest::newRow("statement") << "10.0.0.1-2" << "'; DROP TABLE tb_ip_parse; --" << 0;
        QTest::newRow("json-looking text") << "[\"10.0.0.1-2\"]" << "[\"10.0.0.1-2\"]" << 2;
    }

    void hostileTextsAreMatchedLiterally()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(int, matches);
        m_dao->saveBatchScanIp(expand(QStringLiteral("p1"), stored, QStringLiteral("10.0.0."), 1, 2));
        QCOMPARE(m_dao->getScanIpList({asked}, QStringLiteral("p1")).size(), matches);
        QCOMPARE(m_dao->getScanIpList({}, asked).size(), 0); // as a place id too
        QCOMPARE(m_dao->selectCount(asked, QStringLiteral("p1")), matches);
        // Comes after the reads because it removes the rows they count.
        QCOMPARE(m_dao->delScanIp(QStringLiteral("p1"), asked), matches);
        // 2 - 2 = 0 rows are left on a match, 2 - 0 = 2 otherwise; it also shows that the table
        // survived the DROP TABLE text.
        QCOMPARE(rowCount(), 2 - matches);
    }

    void deleteByPlaceOrSegment()
    {
        m_dao->saveBatchScanIp(expand(QStringLiteral("p1"), QStringLiteral("a"), QStringLiteral("10.0.0."), 1, 3));
        m_dao->saveBatchScanIp(expand(QStringLiteral("p1"), QStringLiteral("b"), QStringLiteral("10.0.1."), 1, 2));
        m_dao->saveBatchScanIp(expand(QStringLiteral("p2"), QStringLiteral("a"), QStringLiteral("10.0.2."), 1, 4));

        // Deleting nothing gives a result of 0, not an error.
        QCOMPARE(m_dao->delScanIp(QStringLiteral("p1"), QStringLiteral("none")), 0);
        QCOMPARE(m_dao->delScanIp(QStringLiteral("p1"), QStringLiteral("b")), 2);
        QVERIFY(readLog().contains(QStringLiteral("删除 ScanIp 成功, 数量: [2] 条件  [placeId = ? AND ipSegment = ? [p1, b]]")));
        // Without a segment the whole place goes: of p1's five rows, two went with "b", leaving
        // three.
        QCOMPARE(m_dao->delScanIp(QStringLiteral("p1")), 3);
        QVERIFY(readLog().contains(QStringLiteral("删除 ScanIp 成功, 数量: [3] 条件  [placeId = ? [p1]]")));
        QCOMPARE(m_dao->getScanIpList({}, QStringLiteral("p1")).size(), 0);
        // p2 uses the same segment name as p1, so its four rows prove that the deletes stayed
        // within the place.
        QCOMPARE(m_dao->selectCount(QStringLiteral("a"), QStringLiteral("p2")), 4);
        QVERIFY(readLog().contains(QStringLiteral("ScanIpDao selectCount sql = [SELECT COUNT(*) FROM tb_ip_parse WHERE "
                                                  "placeId = ? AND ipSegment = ? [p2, a]] ")));
    }

    void emptyBatchStoresNothing()
    {
        m_dao->saveBatchScanIp({});
        QCOMPARE(rowCount(), 0);
        QVERIFY(readLog().contains(QStringLiteral("保存数据完毕, 数量: [0]")));
    }

    void missingTableReachesTheCaller()
    {
        m_db->exec(QStringLiteral("DROP TABLE tb_ip_parse"));
        // A failing statement must surface as HiDbError; returning 0 or an empty list would look
        // like an empty place.
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->getScanIpList({}, QStringLiteral("p1")));
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->selectCount(QStringLiteral("a"), QStringLiteral("p1")));
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->delScanIp(QStringLiteral("p1")));
        // One row is needed here, so that the save really has an insert to run against the dropped
        // table.
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->saveBatchScanIp(
                                                expand(QStringLiteral("p1"), QStringLiteral("a"), QStringLiteral("1."), 1, 1)));
    }
};

QTEST_GUILESS_MAIN(TestScanIpDao)
#include "test_scan_ip_dao.moc"
