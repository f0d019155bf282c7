/*
 * Checks MachineLogDao against a real SQLite table, with a new temporary directory, database and
 * DAO for each test function and each of its data rows. A test stores small records built by
 * record(), calls the DAO, then compares what comes back through the DAO, through raw SQL on the
 * same connection, or through the text the DAO wrote to the log. Expected ids are literal numbers,
 * which works because the table starts empty and ids count up from 1. The current place comes from
 * m_place through a callback, so a test can change place between two calls.
 */
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "model/machine_log_model.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Optional texts in test tables: "<null>" stands for an absent value.
std::optional<QString> opt(const QString &text)
{
    // The marker is needed because a QString column cannot carry an absent value, while the empty
    // text is a case of its own that must reach the DAO as a present text.
    if (text == QLatin1String("<null>"))
        return std::nullopt;
    return text;
}

// The default execType is a present but null QString, not an absent value; a test that wants it
// absent passes std::nullopt. softoff is fixed to "0", which the random-row tests count on for
// rows they do not change. The id stays unset, so the database assigns it.
MachineLogModel record(const QString &ip, const std::optional<QString> &dna,
                       const QString &placeId = QStringLiteral("p1"),
                       const std::optional<QString> &execType = QString())
{
    MachineLogModel m;
    m.placeId = placeId;
    m.ip = ip;
    m.dna = dna;
    m.execType = execType;
    m.softoff = QStringLiteral("0");
    return m;
}

// Keeps the order of the rows, so a comparison checks sorting as well as content. An absent
// address shows up as "null" instead of disappearing from the list.
QStringList ips(const QList<MachineLogModel> &rows)
{
    QStringList out;
    for (const MachineLogModel &m : rows)
        out << m.ip.value_or(QStringLiteral("null"));
    return out;
}

} // namespace

class TestMachineLogDao : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory belongs to the whole process, so it is remembered here and put back
    // after each test.
    QString m_oldCwd;
    // Not owned: the manager hands it out in init() and closeAll() ends its use in cleanup().
    HiDBManager *m_db = nullptr;
    // Works on m_db, so it has to be gone before the connections are closed.
    std::unique_ptr<MachineLogDao> m_dao;
    // Read by the provider callback when the DAO asks for the place; assigning a new value is all
    // a test does to switch places.
    QString m_place = QStringLiteral("p1");

    // Reads the log as it stands at the moment of the call. A file that cannot be opened gives an
    // empty text, so a contains() check on it fails instead of crashing.
    static QString readLog()
    {
        QFile f(Logger::logFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Goes past the DAO on purpose: no place filter and no paging, so rows of other places and the
    // raw id order are visible.
    QStringList allIps()
    {
        QSqlQuery q = m_db->exec(QStringLiteral("SELECT ip FROM tb_machine_log ORDER BY id"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Rows 10.0.0.1 .. 10.0.0.<count> of p1, saved in that order (ids 1..count).
    void saveNumbered(int count, const QHash<int, QString> &abnormal = {})
    {
        // A number without an entry in abnormal gets the null QString that QHash::value() returns,
        // which is a present empty execType and therefore a normal row.
        QList<MachineLogModel> rows;
        for (int i = 1; i <= count; ++i)
            rows << record(QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("dna%1").arg(i), QStringLiteral("p1"),
                           abnormal.value(i));
        m_dao->saveBatchMachineLog(rows);
    }

private slots:
    void init()
    {
        // Order matters: both directories are switched before the manager is asked for the
        // database, so that it is opened in the temporary directory and not in a real storage
        // place.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        HiDBManager::setStorageDirectory(m_dir->path());
        m_db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        m_dao = std::make_unique<MachineLogDao>(m_db);
        m_place = QStringLiteral("p1");
        // Captures this, not a copy of the text, so a later change of m_place reaches the DAO
        // without building a new one.
        m_dao->setPlaceIdProvider([this] { return m_place; });
    }

    // Undoes init() from the inside out: the DAO goes before the connection it uses, the
    // connections close before their files are deleted, and the process leaves the directory
    // before it is removed. Some platforms refuse to delete an open file or the current directory.
    void cleanup()
    {
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    // Sends a record with nearly all fields filled through the table and back, so a column that is
    // skipped or swapped with another shows up as a difference.
    void fullRecordRoundTrips()
    {
        QVariantMap map;
        const QStringList keys = MachineLogModel::keys();
        for (int i = 0; i < keys.size(); ++i) {
            // The key's index makes each value distinct: id is key 0 and becomes 1000, text key 2
            // becomes "v2 x'y". The quote inside would break any statement that pasted the value
            // in instead of binding it.
            if (MachineLogModel::isIntegerKey(keys[i]))
                map.insert(keys[i], qlonglong(1000 + i));
            else
                map.insert(keys[i], QStringLiteral("v%1 x'y").arg(i));
        }
        map.insert(QStringLiteral("fan3"), QString()); // an empty text stays empty, not null
        map.insert(QStringLiteral("fan4"), QVariant());
        const MachineLogModel saved = MachineLogModel::fromJson(map);
        const qint64 id = m_dao->saveMachineLog(saved);
        QCOMPARE(id, 1000); // the record's own id is kept
        const std::optional<MachineLogModel> read = m_dao->selectById(id);
        QVERIFY(read.has_value());
        QCOMPARE(*read, saved);
        // Wrapped in std::optional because a null and an empty QString compare equal; only the
        // wrapper tells an empty text from an absent one.
        QCOMPARE(read->fan3, std::optional<QString>(QString()));
        QVERIFY(!read->fan4.has_value());
        // Bound arguments are logged in brackets behind the statement, here the single id 1000.
        QVERIFY(readLog().contains(
            QStringLiteral("要查询的SQL: select * from tb_machine_log where id = ? limit 1 [1000]")));
    }

    // Rows saved in one batch, in order, as (place, address, DNA); what stays afterwards.
    void addressIsTheNaturalKey_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("remaining"); // "address dna", in id order
        QTest::newRow("same address: the later row replaces")
            << QStringList{"p1 10.0.0.1 A", "p1 10.0.0.2 B", "p1 10.0.0.1 C"}
            << QStringList{"10.0.0.2 B", "10.0.0.1 C"};
        // Two miners that report one DNA (and no MAC) are two miners.
        QTest::newRow("same DNA at two addresses: both stay")
            << QStringList{"p1 10.0.0.1 A", "p1 10.0.0.2 A"} << QStringList{"10.0.0.1 A", "10.0.0.2 A"};
        QTest::newRow("empty DNA at two addresses: both stay")
            << QStringList{"p1 10.0.0.1 ", "p1 10.0.0.2 "} << QStringList{"10.0.0.1 ", "10.0.0.2 "};
        // The key is place and address together; the address alone would let p2's row push out
        // p1's.
        QTest::newRow("one address in two places: both stay")
            << QStringList{"p1 10.0.0.1 A", "p2 10.0.0.1 B"} << QStringList{"10.0.0.1 A", "10.0.0.1 B"};
    }

    void addressIsTheNaturalKey()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, remaining);
        QList<MachineLogModel> records;
        for (const QString &row : rows) {
            const QStringList parts = row.split(QLatin1Char(' '));
            // The row text starts with the place, while record() takes it last, hence the order 1,
            // 2, 0.
            records << record(parts[1], parts[2], parts[0]);
        }
        m_dao->saveBatchMachineLog(records);
        QStringList stored;
        // Selects without a place filter, since one of the cases leaves rows in both p1 and p2.
        QSqlQuery q = m_db->exec(QStringLiteral("SELECT ip, dna FROM tb_machine_log ORDER BY id"));
        while (q.next())
            stored << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        QCOMPARE(stored, remaining);
    }

    // A table of an older version kept one row per DNA: opened again, its unique DNA index
    // goes (rows of one address keep the newest) and the address becomes the key.
    void olderTableIsMigrated()
    {
        // The DAO is dropped first and built again after the script, because the migration under
        // test runs when a DAO is constructed on the table.
        m_dao.reset();
        m_db->execScript(QStringLiteral("DROP INDEX IF EXISTS tb_machine_log_address_idx;DROP INDEX tb_machine_log_dna_idx;"
                                        "CREATE UNIQUE INDEX tb_machine_log_dna_idx ON tb_machine_log (dna);"
                                        "INSERT INTO tb_machine_log (placeId, ip, dna) VALUES ('p1', '10.0.0.1', 'A');"
                                        "INSERT INTO tb_machine_log (placeId, ip, dna) VALUES ('p1', '10.0.0.1', 'B');"
                                        "INSERT INTO tb_machine_log (placeId, ip, dna) VALUES ('p1', '10.0.0.2', 'C');"));
        m_dao = std::make_unique<MachineLogDao>(m_db);
        // The provider belonged to the old DAO, so the new one needs its own.
        m_dao->setPlaceIdProvider([] { return QStringLiteral("p1"); });
        QCOMPARE(allIps(), QStringList({"10.0.0.1", "10.0.0.2"}));
        QCOMPARE(m_dao->selectById(2)->dna, std::optional<QString>(QStringLiteral("B")));
        // DNA C already belongs to 10.0.0.2. A unique index on dna would not let both rows exist,
        // so three addresses afterwards prove that it is gone.
        m_dao->saveBatchMachineLog({record(QStringLiteral("10.0.0.3"), QStringLiteral("C"))});
        QCOMPARE(allIps(), QStringList({"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    }

    // A scan's rows take the place of the rows at their addresses and keep their ids; a
    // complete scan then removes the rows it did not reach, of the whole place or only at the
    // addresses it asked; other places are never touched.
    void scanRowsReplaceByAddress_data()
    {
        // The stored ids are 1 to 3 for p1's A, B and C, 4 for p2's X, and 5 for the scan's new
        // 10.0.0.4. A whole-place scan drops ids 2 and 3; a scan that asked only .1, .2 and .4
        // drops id 2 and must leave .3 alone.
        QTest::addColumn<bool>("wholePlace");
        QTest::addColumn<QStringList>("remaining");
        // In id order; the second 10.0.0.1 is the other place's.
        QTest::newRow("scan of the whole place") << true << QStringList{"10.0.0.1", "10.0.0.1", "10.0.0.4"};
        QTest::newRow("scan of some addresses")
            << false << QStringList{"10.0.0.1", "10.0.0.3", "10.0.0.1", "10.0.0.4"};
    }

    void scanRowsReplaceByAddress()
    {
        QFETCH(bool, wholePlace);
        QFETCH(QStringList, remaining);
        m_dao->saveBatchMachineLog({record(QStringLiteral("10.0.0.1"), QStringLiteral("A")),
                                    record(QStringLiteral("10.0.0.2"), QStringLiteral("B")),
                                    record(QStringLiteral("10.0.0.3"), QStringLiteral("C")),
                                    record(QStringLiteral("10.0.0.1"), QStringLiteral("X"), QStringLiteral("p2"))});
        // Taken before the scan's rows are saved and passed on unchanged to saveScanRows() and
        // removeUnanswered(); it is what separates rows this scan wrote from older ones.
        const qint64 stamp = m_dao->scanStamp(QStringLiteral("p1"));
        MachineLogModel seen = record(QStringLiteral("10.0.0.1"), QStringLiteral("A2"));
        seen.updateAt = 5; // a clock set back: still counted as this scan's
        m_dao->saveScanRows({seen, record(QStringLiteral("10.0.0.4"), QStringLiteral("D"))}, stamp);
        QCOMPARE(m_dao->selectById(1)->dna, std::optional<QString>(QStringLiteral("A2"))); // same row, same id
        const QStringList asked{"10.0.0.1", "10.0.0.2", "10.0.0.4"};
        // std::nullopt stands for the whole place. With a list, only rows at the listed addresses
        // may be removed, so the result falls from 2 to 1.
        QCOMPARE(m_dao->removeUnanswered(QStringLiteral("p1"), stamp,
                                         wholePlace ? std::nullopt : std::optional<QStringList>(asked)),
                 int(wholePlace ? 2 : 1));
        QCOMPARE(allIps(), remaining);
        QCOMPARE(m_dao->countOfPlace(QStringLiteral("p2")), 1);
    }

    // Whoever shows the table is told of every write, also of a batch that failed part-way
    // (its first slices are stored), and not of reads.
    void writesAreAnnounced()
    {
        int changes = 0;
        m_dao->setChangeListener([&changes] { ++changes; });
        m_dao->saveBatchMachineLog({record(QStringLiteral("10.0.0.1"), QStringLiteral("A"))});
        QCOMPARE(changes, 1);
        m_dao->saveMachineLog(record(QStringLiteral("10.0.0.2"), QStringLiteral("B")));
        QCOMPARE(changes, 2);
        m_dao->getMachineLogList(1);
        m_dao->getAllPowerAsc();
        QCOMPARE(changes, 2);
        // Two rows are stored at this point, yet the counter goes up by one: a clean is announced
        // once, not per deleted row.
        m_dao->cleanMachineLog();
        QCOMPARE(changes, 3);
    }

    void presentTextIsNeverStoredAsNull()
    {
        // A present text that happens to be a null QString is still an (empty) text.
        m_dao->saveBatchMachineLog({record(QStringLiteral("10.0.0.1"), QString())});
        QCOMPARE(m_dao->selectById(1)->dna, std::optional<QString>(QStringLiteral("")));
    }

    void replacingSaveGivesANewId()
    {
        m_dao->saveBatchMachineLog({record(QStringLiteral("10.0.0.1"), QStringLiteral("A")),
                                    record(QStringLiteral("10.0.0.2"), QStringLiteral("B"))});
        const qint64 newId = m_dao->saveMachineLog(record(QStringLiteral("10.0.0.1"), QStringLiteral("A")));
        QCOMPARE(newId, 3);
        QCOMPARE(m_dao->selectCount(), 2);
        QVERIFY(!m_dao->selectById(1).has_value());
        QCOMPARE(m_dao->selectById(3)->ip, std::optional<QString>(QStringLiteral("10.0.0.1")));
    }

    void refreshKeepingItsIdTakesTheRowsPlace()
    {
        saveNumbered(3);
        // The record is read back first so that it carries id 2. That is what makes the save keep
        // the row's id and its position in the list, unlike a save without an id.
        MachineLogModel fresh = *m_dao->selectById(2);
        fresh.temp = QStringLiteral("31");
        QCOMPARE(m_dao->saveMachineLog(fresh), 2);
        QCOMPARE(m_dao->selectCount(), 3);
        QCOMPARE(m_dao->selectById(2)->temp, std::optional<QString>(QStringLiteral("31")));
        QCOMPARE(ips(m_dao->getMachineLogList(1)), QStringList({"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    }

    void batchesOfHundredAreSeparateTransactions_data()
    {
        // The slices are rows 0 to 99, 100 to 199 and 200 to 249. A failure undoes its own slice
        // and ends the batch: row 42 leaves nothing, row 100 leaves the first 100, row 249 leaves
        // 200.
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("stored");
        QTest::newRow("no failure") << -1 << 250;
        QTest::newRow("first slice") << 42 << 0;
        QTest::newRow("second slice") << 100 << 100;
        QTest::newRow("third slice") << 249 << 200;
    }

    void batchesOfHundredAreSeparateTransactions()
    {
        QFETCH(int, failAt);
        QFETCH(int, stored);
        // The trigger makes SQLite itself refuse the row with address 'bad', which gives an error
        // at a chosen position in the middle of a batch.
        m_db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tb_machine_log WHEN NEW.ip = 'bad' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QList<MachineLogModel> rows;
        for (int i = 0; i < 250; ++i)
            rows << record(i == failAt ? QStringLiteral("bad") : QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256),
                           QStringLiteral("dna%1").arg(i));
        if (failAt < 0)
            m_dao->saveBatchMachineLog(rows);
        else
            QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->saveBatchMachineLog(rows));
        QCOMPARE(m_dao->selectCount(), stored);

        const QString log = readLog();
        // The opening line appears once per call with the full 250, not once per slice. The
        // closing line is written only if all slices went through. Exact counts hold only while
        // the log has nothing from other data rows.
        QCOMPARE(log.count(QStringLiteral("准备保存tb_machine_log, 数量: [250], 开始计时 ... ")), 1);
        QCOMPARE(
            log.count(QRegularExpression(QStringLiteral("保存数据完毕, 数量: \\[250\\], 共计耗时: \\[\\d+\\]ms \n"))),
            failAt < 0 ? 1 : 0);
    }

    void abnormalRowsComeFirst()
    {
        // execType "" and null both count as normal; anything else as abnormal.
        QHash<int, QString> abnormal{{4, QStringLiteral("2")}, {9, QStringLiteral("1")}, {2, QStringLiteral("12")}};
        // Abnormal rows are ordered by id among themselves, not by their execType: 2, 4, 9,
        // although their texts are "12", "2" and "1". The normal rows follow, also by id.
        saveNumbered(12, abnormal);
        m_dao->saveMachineLog(
            record(QStringLiteral("10.0.0.13"), QStringLiteral("dna13"), QStringLiteral("p1"), std::nullopt));
        m_dao->saveMachineLog(
            record(QStringLiteral("10.0.9.1"), QStringLiteral("other"), QStringLiteral("p2"), QStringLiteral("1")));

        QCOMPARE(ips(m_dao->getMachineLogList(1, 5)),
                 QStringList({"10.0.0.2", "10.0.0.4", "10.0.0.9", "10.0.0.1", "10.0.0.3"}));
        // The order runs on across pages: page 1 used up 1 and 3 behind the three abnormal rows,
        // so page 2 starts at 5 and jumps from 8 to 10, since 9 was already shown.
        QCOMPARE(ips(m_dao->getMachineLogList(2, 5)),
                 QStringList({"10.0.0.5", "10.0.0.6", "10.0.0.7", "10.0.0.8", "10.0.0.10"}));
        QCOMPARE(ips(m_dao->getMachineLogList(3, 5)), QStringList({"10.0.0.11", "10.0.0.12", "10.0.0.13"}));
        QVERIFY(readLog().contains(QStringLiteral("要查询的SQL: SELECT * FROM tb_machine_log WHERE placeId = ?")));
        // Place, page size and offset of the last query: page 3 with 5 rows skips (3 - 1) * 5 =
        // 10. The abnormal p2 row has no part in the result.
        QVERIFY(readLog().contains(QStringLiteral(" [p1, 5, 10]\n")));
    }

    // A page must come from the page index, not from sorting the whole table (which
    // costs a full scan of every stored row per page); an exact-address search from
    // the ip index.
    void queriesUseTheirIndexes_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("index");
        QTest::newRow("page") << "<null>"
                              << "tb_machine_log_place_order_idx";
        QTest::newRow("addresses") << "10.0.0.1,10.0.0.2"
                                   << "tb_machine_log_ip_idx";
    }

    void queriesUseTheirIndexes()
    {
        QFETCH(QString, search);
        QFETCH(QString, index);
        saveNumbered(3);
        m_dao->getMachineLogList(2, 20, opt(search));
        // The statement and its arguments, from the log line.
        const QString log = readLog().trimmed();
        const QString marker = QStringLiteral("要查询的SQL: ");
        // Takes the text behind the last marker, because earlier queries may have logged the same
        // marker.
        const QString line = log.mid(log.lastIndexOf(marker) + marker.size());
        // 8 is the length of "OFFSET ?", so the cut keeps the placeholder and leaves out the
        // bracketed arguments behind it.
        const QString sql = line.left(line.indexOf(QStringLiteral("OFFSET ?")) + 8);
        // Must match the placeholders one for one. All searched addresses travel as a single JSON
        // array text, so the statement has the same shape for any number of them; the two 20s are
        // the page size and the offset of page 2.
        const QVariantList args = search == QLatin1String("<null>")
                                      ? QVariantList{m_place, 20, 20}
                                      : QVariantList{m_place, QStringLiteral("[\"10.0.0.1\",\"10.0.0.2\"]"), 20, 20};
        QSqlQuery plan;
        try {
            plan = m_db->exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args);
        } catch (const HiDbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QStringList steps;
        // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step.
        while (plan.next())
            steps << plan.value(3).toString();
        QVERIFY2(steps.join(QLatin1Char('\n')).contains(QStringLiteral("USING INDEX ") + index),
                 qPrintable(steps.join('|')));
        // SQLite reports a separate sort as a temporary B-tree. Only the plain page must do
        // without one; the address search is held just to its index.
        if (search == QLatin1String("<null>"))
            QVERIFY2(!steps.join('|').contains(QStringLiteral("TEMP B-TREE")), qPrintable(steps.join('|')));
    }

    void pageWindow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("firstIp");
        QTest::addColumn<int>("rowCount");
        // With 40 rows and 15 per page the pages hold 1 to 15, 16 to 30 and 31 to 40; page 4 is
        // empty, not an error.
        QTest::newRow("page 1") << 1 << 15 << 1 << 15;
        QTest::newRow("page 2 skips 15") << 2 << 15 << 16 << 15;
        QTest::newRow("last partial page") << 3 << 15 << 31 << 10;
        QTest::newRow("past the end") << 4 << 15 << 0 << 0;
        QTest::newRow("page 0 = page 1") << 0 << 15 << 1 << 15;
        QTest::newRow("negative page = page 1") << -3 << 15 << 1 << 15;
        // -1 is not passed to the DAO: the test reads it as "leave the size out" and so checks the
        // default of 20.
        QTest::newRow("default size") << 1 << -1 << 1 << 20;
    }

    void pageWindow()
    {
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(int, firstIp);
        QFETCH(int, rowCount);
        saveNumbered(40);
        const auto rows = pageSize < 0 ? m_dao->getMachineLogList(page) : m_dao->getMachineLogList(page, pageSize);
        QCOMPARE(rows.size(), rowCount);
        // An empty page has no first row, and first() on an empty list is not allowed.
        if (rowCount > 0)
            QCOMPARE(rows.first().ip, std::optional<QString>(QStringLiteral("10.0.0.%1").arg(firstIp)));
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"10.0.0.5", "10.0.0.6", "110.0.0.1", "192.168.1.10"};
        QTest::newRow("absent") << "<null>" << all;
        QTest::newRow("empty") << "" << all;
        // Without a comma the text may match anywhere, so "10.0.0" also finds 110.0.0.1.
        QTest::newRow("contains") << "10.0.0" << QStringList{"10.0.0.5", "10.0.0.6", "110.0.0.1"};
        QTest::newRow("contains at the end") << ".10" << QStringList{"192.168.1.10"};
        QTest::newRow("two exact addresses") << "10.0.0.5,10.0.0.6" << QStringList{"10.0.0.5", "10.0.0.6"};
        QTest::newRow("blanks around the parts") << " 10.0.0.5 , 10.0.0.6" << QStringList{"10.0.0.5", "10.0.0.6"};
        QTest::newRow("blanks around one address") << " 10.0.0.6 " << QStringList{"10.0.0.6"};
        QTest::newRow("same address twice") << "10.0.0.5,10.0.0.5" << QStringList{"10.0.0.5"};
        // A comma switches to whole addresses: "10.0.0" now finds nothing, while the plain search
        // for the same text finds three rows.
        QTest::newRow("comma pieces are exact") << "10.0.0,110.0.0.1" << QStringList{"110.0.0.1"};
        QTest::newRow("trailing comma") << "10.0.0.6," << QStringList{"10.0.0.6"};
        QTest::newRow("quote") << "10.0.0.5'" << QStringList{};
        QTest::newRow("always-true condition") << "' OR '1'='1" << QStringList{};
        QTest::newRow("statement") << "x'); DROP TABLE tb_machine_log; --" << QStringList{};
        QTest::newRow("quote in comma search") << "10.0.0.5,x' OR 'a'='a" << QStringList{"10.0.0.5"};
        // Split at the commas this gives three pieces, and only the middle one is an address. The
        // brackets and quotes must not end the JSON array in which the pieces are passed.
        QTest::newRow("json in comma search") << "\"],10.0.0.6,[\"" << QStringList{"10.0.0.6"};
        // As a LIKE wildcard this would return all four rows; "10_0" would likewise match the
        // "10.0" in several addresses.
        QTest::newRow("percent is literal") << "%" << QStringList{};
        QTest::newRow("underscore is literal") << "10_0" << QStringList{};
        QTest::newRow("backslash is literal") << "\\" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        const QStringList stored{"10.0.0.5", "10.0.0.6", "110.0.0.1", "192.168.1.10"};
        QList<MachineLogModel> rows;
        for (const QString &ip : stored)
            rows << record(ip, ip);
        // Contains "10.0.0" as well, so it would turn up in the "contains" case if the search
        // ignored the place.
        rows << record(QStringLiteral("10.0.0.7"), QStringLiteral("other place"), QStringLiteral("p2"));
        m_dao->saveBatchMachineLog(rows);

        QCOMPARE(ips(m_dao->getMachineLogList(1, 20, opt(search))), expected);
        QCOMPARE(m_dao->countMatching(opt(search)), expected.size()); // what the pager counts
        QCOMPARE(m_dao->selectCount(), 5);                            // nothing was changed by any text
        if (search.contains(QLatin1Char(','))) {
            // Every named address is either found or said to be missing.
            const QStringList named = MachineLogDao::searchedAddresses(search);
            const QStringList missing = m_dao->missingAmong(named);
            for (const QString &address : named)
                QVERIFY(expected.contains(address) != missing.contains(address));
        }
    }

    // The same DAO serves all three places, so the provider has to be asked anew for each query.
    // selectCount() ignores the place and still sees the 3 rows.
    void placeSwitchHidesRowsButCountKeepsThem()
    {
        saveNumbered(3);
        m_place = QStringLiteral("p2");
        QCOMPARE(m_dao->getMachineLogList(1).size(), 0);
        QCOMPARE(m_dao->selectCount(), 3);
        m_place = QString(); // no current place
        QCOMPARE(m_dao->getMachineLogList(1).size(), 0);
    }

    void powersAscending()
    {
        // "98500" is read as an integer by SQLite: its fraction must survive the division.
        const QStringList ghsspd{"131976.22", "", "<null>", "abc", "98500", " 60 "};
        QList<MachineLogModel> rows;
        for (int i = 0; i < ghsspd.size(); ++i) {
            // The rows alternate between p0 and p1 while the current place is p1; six results
            // therefore show that powers are read across places.
            MachineLogModel m = record(QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("d%1").arg(i),
                                       QStringLiteral("p%1").arg(i % 2));
            m.ghsspd = opt(ghsspd[i]);
            rows << m;
        }
        m_dao->saveBatchMachineLog(rows);
        // Values are divided by 1000 and rounded to one decimal: 131976.22 gives 132.0, 98500
        // gives 98.5 and " 60 " gives 0.06, rounded to 0.1. Empty, absent and non-numeric texts
        // count as 0.0 and are not left out.
        QCOMPARE(m_dao->getAllPowerAsc(), QList<double>({0.0, 0.0, 0.0, 0.1, 98.5, 132.0}));
        QVERIFY(readLog().contains(QStringLiteral("] 查询完毕\n")));
    }

    void cleanEmptiesEveryPlace()
    {
        saveNumbered(3);
        m_dao->saveMachineLog(record(QStringLiteral("10.0.9.1"), QStringLiteral("x"), QStringLiteral("p2")));
        m_dao->cleanMachineLog();
        QCOMPARE(m_dao->selectCount(), 0);
        // The autoincrement never reuses an id.
        QCOMPARE(m_dao->saveMachineLog(record(QStringLiteral("10.0.0.1"), QStringLiteral("y"))), 5);
    }

    void missingRowIsNothing()
    {
        QVERIFY(!m_dao->selectById(42).has_value());
        QVERIFY(!m_dao->selectOneByTime().has_value());
    }

    void randomRowsOfPlaceAndSleepState_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("softoff");
        QTest::addColumn<int>("expected");
        // In p1 six rows have softoff "0" and four have "5". "05" must find none, although as a
        // number it equals 5.
        QTest::newRow("fewer than there are") << 3 << "0" << 3;
        QTest::newRow("more than there are") << 100 << "5" << 4;
        QTest::newRow("exact text only") << 100 << "05" << 0;
        QTest::newRow("zero") << 0 << "0" << 0;
        // SQLite treats a negative LIMIT as no limit at all, so -1 would return all six rows if it
        // took effect as it stands.
        QTest::newRow("negative") << -1 << "0" << 0;
        QTest::newRow("quote") << 100 << "0' OR '1'='1" << 0;
    }

    void randomRowsOfPlaceAndSleepState()
    {
        QFETCH(int, count);
        QFETCH(QString, softoff);
        QFETCH(int, expected);
        QList<MachineLogModel> rows;
        for (int i = 0; i < 10; ++i) {
            MachineLogModel m = record(QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("d%1").arg(i));
            m.softoff = i < 6 ? QStringLiteral("0") : QStringLiteral("5");
            rows << m;
        }
        for (int i = 0; i < 5; ++i)
            rows << record(QStringLiteral("10.0.1.%1").arg(i), QStringLiteral("e%1").arg(i), QStringLiteral("p2"));
        m_dao->saveBatchMachineLog(rows);

        const auto picked = m_dao->getRandomMachineLogList(count, softoff);
        QCOMPARE(picked.size(), expected);
        // Drawing is without repetition: as many different addresses as rows.
        QSet<QString> distinct;
        for (const MachineLogModel &m : picked) {
            QCOMPARE(m.placeId, std::optional<QString>(QStringLiteral("p1")));
            QCOMPARE(m.softoff, std::optional<QString>(softoff));
            distinct.insert(*m.ip);
        }
        QCOMPARE(distinct.size(), expected);
        QVERIFY(readLog().contains(QStringLiteral("要查询的随机SQL: SELECT * FROM tb_machine_log WHERE placeId = ? and "
                                                  "softoff = ? ORDER BY RANDOM() LIMIT ? [p1, ")));

        // A named place instead of the current one.
        const auto ofP2 = m_dao->getRandomMachineLogList(count, softoff, QStringLiteral("p2"));
        // All five p2 rows have softoff "0", so the count is limited to 0 to 5: 100 would give 5,
        // -1 gives 0. For any other softoff p2 has nothing to offer.
        QCOMPARE(ofP2.size(), softoff == QLatin1String("0") ? std::clamp(count, 0, 5) : 0);
        for (const MachineLogModel &m : ofP2)
            QCOMPARE(m.placeId, std::optional<QString>(QStringLiteral("p2")));
    }

    void randomChoiceVaries()
    {
        QList<MachineLogModel> rows;
        for (int i = 0; i < 50; ++i)
            rows << record(QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("d%1").arg(i));
        m_dao->saveBatchMachineLog(rows);
        QSet<QString> seen;
        // value(0) gives a default record if nothing was drawn, which then counts as an empty
        // address. With even chances, twenty equal draws out of fifty have a probability of
        // (1/50)^19, so the test does not fail by bad luck.
        for (int round = 0; round < 20; ++round)
            seen.insert(m_dao->getRandomMachineLogList(1, QStringLiteral("0")).value(0).ip.value_or(QString()));
        QVERIFY2(seen.size() > 1, "twenty draws of one row out of fifty all gave the same row");
    }

    void oldestRowOfThePlace()
    {
        // The smallest time, 50, belongs to p2 and must be passed over; within p1 the answer is
        // 100, which was neither stored first nor last.
        const QList<std::pair<QString, qint64>> rows{{"p1", 300}, {"p1", 100}, {"p2", 50}, {"p1", 200}};
        for (int i = 0; i < rows.size(); ++i) {
            MachineLogModel m = record(QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("d%1").arg(i), rows[i].first);
            m.updateAt = rows[i].second;
            m_dao->saveMachineLog(m);
        }
        const auto oldest = m_dao->selectOneByTime();
        QVERIFY(oldest.has_value());
        QCOMPARE(oldest->updateAt, std::optional<qint64>(100));
        QVERIFY(readLog().contains(
            QStringLiteral("查询最远一条时间的数据SQL: SELECT * FROM tb_machine_log WHERE placeId = ? "
                           "ORDER BY updateAt asc LIMIT 1 [p1]")));
        m_place = QStringLiteral("p3");
        QVERIFY(!m_dao->selectOneByTime().has_value());
    }

    void errorsReachTheCaller()
    {
        // The table is removed behind the DAO's back, so each call below meets a real SQL error.
        // It has to arrive as HiDbError; an empty list or a zero would look like a table without
        // rows.
        m_db->exec(QStringLiteral("DROP TABLE tb_machine_log"));
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->getMachineLogList(1));
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->selectCount());
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->getAllPowerAsc());
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->saveMachineLog(record(QStringLiteral("1"), QStringLiteral("1"))));
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->cleanMachineLog());
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_dao->selectById(1));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMachineLogDao)
#include "test_machine_log_dao.moc"
