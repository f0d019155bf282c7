/*
 * Checks the farm totals and the abnormal filter of MachineLogDao against a real database in a
 * temporary directory. Tests fill the table through storeFarm() and then query it; the DAO learns
 * the current place from a callback that reads m_place, so assigning that member is enough to
 * switch places. init() and cleanup() give each test function run a fresh database and put the
 * process-wide storage and working directories back.
 */
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "model/machine_log_model.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Row {
    QString ip;
    QString place;
    // An absent value and an empty text are different inputs here: std::nullopt leaves the field
    // unset, QString() stores a text without content. Neither makes a miner abnormal.
    std::optional<QString> execType;
    std::optional<QString> ghsavg; // GH/s as the miner reports it
    std::optional<QString> temp;   // °C
};

} // namespace

// The farm's figures and the abnormal filter, read from the status table: only the current
// place counts, texts that are not numbers neither break the query nor count, and the filter
// is the order's own definition of abnormal (a code that is neither absent nor empty).
class TestFarmSummaryQuery final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    std::unique_ptr<MachineLogDao> m_dao;
    // Read by the DAO's place callback at query time. init() sets it back to p1, because a test
    // may have left another place in it.
    QString m_place = QStringLiteral("p1");

    void store(const QList<Row> &rows)
    {
        QList<MachineLogModel> records;
        for (const Row &row : rows) {
            MachineLogModel m;
            m.ip = row.ip;
            // Derived from the address, so the rows of one farm do not share a dna.
            m.dna = QStringLiteral("dna-") + row.ip;
            m.placeId = row.place;
            m.execType = row.execType;
            m.ghsavg = row.ghsavg;
            m.temp = row.temp;
            records << m;
        }
        m_dao->saveBatchMachineLog(records);
    }

    // Two places; in p1 two abnormal miners (a pool and a temperature code), one asleep, one
    // reporting garbage, one without temperature, one with blanks around its values.
    void storeFarm()
    {
        store({
            {QStringLiteral("10.0.0.1"), QStringLiteral("p1"), QString(), QStringLiteral("100000.00"),
             QStringLiteral("30")},
            {QStringLiteral("10.0.0.2"), QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("98500"),
             QStringLiteral("41")},
            {QStringLiteral("10.0.0.3"), QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("101500.5"),
             QStringLiteral("55.5")},
            {QStringLiteral("10.0.0.4"), QStringLiteral("p1"), std::nullopt, QStringLiteral("0.00"),
             QStringLiteral("28")},
            {QStringLiteral("10.0.0.5"), QStringLiteral("p1"), QString(), QStringLiteral("n/a"), QStringLiteral("hot")},
            {QStringLiteral("10.0.0.6"), QStringLiteral("p1"), QString(), std::nullopt, QString()},
            {QStringLiteral("10.0.0.7"), QStringLiteral("p1"), QString(), QStringLiteral(" 50000 "),
             QStringLiteral(" 35 ")},
            {QStringLiteral("10.0.1.1"), QStringLiteral("p2"), QStringLiteral("2"), QStringLiteral("900000"),
             QStringLiteral("90")},
        });
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        // Must come before instance(), which opens the database under the directory set at that
        // moment.
        HiDBManager::setStorageDirectory(m_dir->path());
        m_dao = std::make_unique<MachineLogDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
        m_place = QStringLiteral("p1");
        m_dao->setPlaceIdProvider([this] { return m_place; });
    }

    void cleanup()
    {
        // The DAO goes first because it was built on the manager that closeAll() is about to
        // close. The directory is removed last, once the database is closed and the working
        // directory has moved out of it.
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    void figuresOfTheCurrentPlace()
    {
        storeFarm();
        const FarmSummary summary = m_dao->farmSummary();
        QCOMPARE(summary.miners, 7);
        QCOMPARE(summary.abnormal, 2);
        // Hashing are .1, .2, .3 and .7. The rate 0.00 of .4, the text n/a of .5 and the missing
        // rate of .6 do not count, though these three are still among the 7 miners.
        QCOMPARE(summary.hashing, 4);
        // GH/s become TH/s: 100000 + 98500 + 101500.5 + 50000 = 350000.5, divided by 1000 is
        // 350.0005. The blanks around 50000 must not cost that miner its share. A tolerance is
        // used because the sum is floating point.
        QVERIFY(qAbs(summary.totalThs - 350.0005) < 1e-9);
        QVERIFY(qAbs(summary.averageThs() - 350.0005 / 4) < 1e-9);
        QVERIFY(summary.hottestCelsius);
        QCOMPARE(*summary.hottestCelsius, 55.5);

        // No new DAO is needed, the callback delivers the new place with the next query: 900000
        // GH/s are 900 TH/s.
        m_place = QStringLiteral("p2");
        QCOMPARE(m_dao->farmSummary().totalThs, 900.0);
    }

    void emptyOrUnknownPlace()
    {
        storeFarm();
        m_place = QStringLiteral("nowhere");
        const FarmSummary summary = m_dao->farmSummary();
        QCOMPARE(summary, FarmSummary());
        // Without a hashing miner the average is defined as 0, so callers need not guard against
        // dividing by zero.
        QCOMPARE(summary.averageThs(), 0.0);
        QVERIFY(!summary.hottestCelsius);
    }

    void abnormalFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ips");
        QTest::newRow("no search") << QString() << QStringList{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3")};
        QTest::newRow("contains") << QStringLiteral(".3") << QStringList{QStringLiteral("10.0.0.3")};
        QTest::newRow("addresses") << QStringLiteral("10.0.0.1,10.0.0.2,10.0.1.1")
                                   << QStringList{QStringLiteral("10.0.0.2")};
        QTest::newRow("nothing abnormal matches") << QStringLiteral("10.0.0.7") << QStringList();
    }
    void abnormalFilter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, ips);
        storeFarm();
        // The data table cannot carry an optional conveniently, so an empty search stands for no
        // search at all.
        const std::optional<QString> text = search.isEmpty() ? std::nullopt : std::optional<QString>(search);
        QStringList found;
        for (const MachineLogModel &row : m_dao->getMachineLogList(1, 100, text, true))
            found << row.ip.value_or(QString());
        QCOMPARE(found, ips);
        // List and count are separate calls and have to agree on the same filter, otherwise a
        // pager built on them would show a wrong total.
        QCOMPARE(m_dao->countMatching(text, true), int(ips.size()));
        // The filter off: the search alone, as before.
        QCOMPARE(m_dao->countMatching(text), int(m_dao->getMachineLogList(1, 100, text).size()));
    }
};

QTEST_MAIN(TestFarmSummaryQuery)
#include "test_farm_summary_query.moc"
