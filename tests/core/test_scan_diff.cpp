/*
 * Checks how two scans of a farm are compared and how scans are recorded. The first part feeds
 * ScanDiff::compare with miners written as short texts, and describe() turns the resulting entries
 * back into one-line texts that are held against a table of expected lines. The second part needs
 * a database: HistoryDatabase opens one in a temporary directory, the tests put rows in the status
 * table through MachineLogDao, and ScanHistory or ScanHistoryDao then makes a scan record from
 * them. ScanHistory's results come back as signals and as a stored latest comparison, and their
 * entries go through describe() too.
 */
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_history_dao.h"
#include "engine/scan_diff.h"
#include "service/scan_history.h"
#include "test_env.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// "<ip> <mac> <dna> <model> <firmware> <pool>", "-" for an item the miner did not report.
ScanMiner miner(const QString &text)
{
    QStringList parts = text.split(QLatin1Char(' '));
    while (parts.size() < 6)
        parts.append(QStringLiteral("-"));
    // The loop variable is a reference because the dashes, typed or padded, are cleared in place.
    // An empty string is how the tests express an unreported item.
    for (QString &part : parts) {
        if (part == QLatin1String("-"))
            part.clear();
    }
    // Aggregate initialisation goes by position, so the order of items in the text has to match
    // the order of the fields in ScanMiner.
    return {parts.at(0), parts.at(1), parts.at(2), parts.at(3), parts.at(4), parts.at(5)};
}

QList<ScanMiner> miners(const QStringList &texts)
{
    QList<ScanMiner> list;
    for (const QString &text : texts)
        list.append(miner(text));
    return list;
}

// One line per entry: "<kind> <ip>[<-previous ip] <identity>[ by-address][ field:before>after]".
QStringList describe(const QList<ScanDiffEntry> &entries)
{
    QStringList lines;
    for (const ScanDiffEntry &e : entries) {
        // The array is indexed with the numeric value of the kind. Reordering or extending
        // ScanDiffEntry::Kind needs the same change here, or lines get the wrong word or the index
        // runs past the end.
        static const char *const kinds[] = {"new", "missing", "moved", "changed"};
        QString line = QString::fromLatin1(kinds[int(e.kind)]) + QLatin1Char(' ') + e.ip;
        if (e.kind == ScanDiffEntry::Kind::Moved)
            line += QStringLiteral("<-") + e.previousIp;
        // An entry without identity prints "?", so the line keeps its shape and such a miner is
        // visible in the expected texts.
        line += QLatin1Char(' ') + (e.identity.isEmpty() ? QStringLiteral("?") : e.identity);
        if (e.byAddress)
            line += QStringLiteral(" by-address");
        // Changes are appended in the order the comparison lists them, so the expected lines also
        // fix that order: mac before firmware, model before pool.
        for (const ScanDiffEntry::Change &c : e.changes)
            line += QLatin1Char(' ') + c.field + QLatin1Char(':') + c.before + QLatin1Char('>') + c.after;
        lines.append(line);
    }
    return lines;
}

// Builds a status row whose second pool is the active one. A scan record made from it should
// therefore name the "two" address as the miner's pool, and "A1-xx-1" as its firmware.
MachineLogModel statusRow(const QString &placeId, const QString &ip, const QString &mac, const QString &dna)
{
    MachineLogModel m;
    m.placeId = placeId;
    m.ip = ip;
    m.mac = mac;
    m.dna = dna;
    m.type = QStringLiteral("A1");
    m.ver = QStringLiteral("A1-xx-1");
    m.pool1Url = QStringLiteral("stratum+tcp://one:3333");
    m.pool2Url = QStringLiteral("stratum+tcp://two:3333");
    m.pool1StratumActive = 0;
    m.pool2StratumActive = 1;
    return m;
}

} // namespace

// The status table and the scan history in a directory of their own.
class HistoryDatabase final {
public:
    // The order matters: the storage directory has to be set before instance() is asked for the
    // database, and the DAOs are made last because they take the database pointer.
    HistoryDatabase()
    {
        tallowUseTestPaths();
        HiDBManager::setStorageDirectory(m_dir.path());
        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        logs = std::make_unique<MachineLogDao>(db);
        history = std::make_unique<ScanHistoryDao>(db);
    }
    // The reverse of the constructor. The DAOs work on the database pointer, so they go before
    // closeAll() closes it. The storage directory is a static setting that outlives this object,
    // so it is reset rather than left naming a directory that is about to be removed.
    ~HistoryDatabase()
    {
        history.reset();
        logs.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
    }
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    // To be checked first in a test: without a temporary directory the database would have no
    // place of its own.
    bool isValid() const { return m_dir.isValid(); }

private:
    // Declared before the DAOs, and members are destroyed in reverse order, so the directory is
    // deleted after the destructor body has closed the database files in it.
    QTemporaryDir m_dir;

public:
    std::unique_ptr<MachineLogDao> logs;
    std::unique_ptr<ScanHistoryDao> history;
};

// The private slots are run by Qt Test one after another. A slot with a matching _data slot, as
// compare() has, runs once per row of that table.
class TestScanDiff final : public QObject {
    Q_OBJECT

private slots:
    // The expected lists fix the order of entries as well as their content: missing comes before
    // new, both come before changed, and a miner's moved entry precedes its changed entry. Within
    // one kind the entries follow the address.
    void compare_data()
    {
        QTest::addColumn<QStringList>("previous");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("asked"); // empty: every address
        QTest::addColumn<QStringList>("expected");

        const QString a = QStringLiteral("10.0.0.1 aa:01 d1 A1 fw1 p1");
        const QString b = QStringLiteral("10.0.0.2 aa:02 d2 A1 fw1 p1");
        // The current scan lists the same miners in the opposite order, which shows that the
        // position in the list plays no part.
        QTest::newRow("nothing changed") << QStringList{a, b} << QStringList{b, a} << QStringList{} << QStringList{};
        QTest::newRow("new and missing") << QStringList{a, b}
                                         << QStringList{a, QStringLiteral("10.0.0.3 aa:03 d3 A1 fw1 p1")}
                                         << QStringList{}
                                         << QStringList{QStringLiteral("missing 10.0.0.2 aa:02"),
                                                        QStringLiteral("new 10.0.0.3 aa:03")};
        QTest::newRow("moved by DHCP") << QStringList{a, b}
                                       << QStringList{a, QStringLiteral("10.0.0.9 aa:02 d2 A1 fw1 p1")} << QStringList{}
                                       << QStringList{QStringLiteral("moved 10.0.0.9<-10.0.0.2 aa:02")};
        QTest::newRow("two miners swapped addresses")
            << QStringList{a, b}
            << QStringList{QStringLiteral("10.0.0.2 aa:01 d1 A1 fw1 p1"), QStringLiteral("10.0.0.1 aa:02 d2 A1 fw1 p1")}
            << QStringList{}
            << QStringList{QStringLiteral("moved 10.0.0.1<-10.0.0.2 aa:02"),
                           QStringLiteral("moved 10.0.0.2<-10.0.0.1 aa:01")};
        QTest::newRow("changed firmware")
            << QStringList{a} << QStringList{QStringLiteral("10.0.0.1 aa:01 d1 A1 fw2 p1")} << QStringList{}
            << QStringList{QStringLiteral("changed 10.0.0.1 aa:01 firmware:fw1>fw2")};
        // One miner can give two entries: the move is told apart from the changed fields, and both
        // carry the new address 10.0.0.7.
        QTest::newRow("changed model and pool, moved too")
            << QStringList{a} << QStringList{QStringLiteral("10.0.0.7 aa:01 d1 A2 fw1 p2")} << QStringList{}
            << QStringList{QStringLiteral("moved 10.0.0.7<-10.0.0.1 aa:01"),
                           QStringLiteral("changed 10.0.0.7 aa:01 model:A1>A2 pool:p1>p2")};
        // Model, firmware and pool are empty in the second scan. A field counts as changed when
        // both scans reported it with different values, so nothing is listed here.
        QTest::newRow("an item one reply lacked is not a change")
            << QStringList{a} << QStringList{QStringLiteral("10.0.0.1 aa:01 d1 - - -")} << QStringList{}
            << QStringList{};
        // AA:01 and aa:01 have to be one miner, and the identity is printed in lower case. A plain
        // text comparison would give a missing and a new entry instead.
        QTest::newRow("MAC in other case and with blanks")
            << QStringList{QStringLiteral("10.0.0.1 AA:01 d1")} << QStringList{QStringLiteral("10.0.0.5 aa:01 d1")}
            << QStringList{} << QStringList{QStringLiteral("moved 10.0.0.5<-10.0.0.1 aa:01")};
        QTest::newRow("no MAC: the DNA identifies")
            << QStringList{QStringLiteral("10.0.0.1 - d1")} << QStringList{QStringLiteral("10.0.0.4 - d1")}
            << QStringList{} << QStringList{QStringLiteral("moved 10.0.0.4<-10.0.0.1 d1")};
        QTest::newRow("the MAC went missing from one reply: the DNA still matches")
            << QStringList{a} << QStringList{QStringLiteral("10.0.0.1 - d1 A1 fw1 p1")} << QStringList{}
            << QStringList{};
        // The DNA d1 is equal in both scans, but both have a MAC and these differ, and the address
        // differs too. The DNA alone must not join them, so this is no move.
        QTest::newRow("two MACs that differ at two addresses are two miners, whatever the DNA")
            << QStringList{a} << QStringList{QStringLiteral("10.0.0.5 aa:99 d1 A1 fw1 p1")} << QStringList{}
            << QStringList{QStringLiteral("missing 10.0.0.1 aa:01"), QStringLiteral("new 10.0.0.5 aa:99")};
        // The same pair of MACs as a case for one miner: here address and DNA both agree, which
        // outweighs the MAC. The entry carries the new MAC as identity, and the change lists both
        // MACs in lower case.
        QTest::newRow("same DNA where it stood, another MAC: one miner whose MAC changed")
            << QStringList{a, b} << QStringList{QStringLiteral("10.0.0.1 AA:99 d1 A1 fw2 p1"), b} << QStringList{}
            << QStringList{QStringLiteral("changed 10.0.0.1 aa:99 mac:aa:01>aa:99 firmware:fw1>fw2")};
        QTest::newRow("another MAC and another DNA where a miner stood: two miners")
            << QStringList{a} << QStringList{QStringLiteral("10.0.0.1 aa:99 d9 A1 fw1 p1")} << QStringList{}
            << QStringList{QStringLiteral("missing 10.0.0.1 aa:01"), QStringLiteral("new 10.0.0.1 aa:99")};
        QTest::newRow("without MAC and DNA: compared by address")
            << QStringList{QStringLiteral("10.0.0.1 - - A1 fw1"), QStringLiteral("10.0.0.2 - - A1")}
            << QStringList{QStringLiteral("10.0.0.1 - - A1 fw2"), QStringLiteral("10.0.0.3 - - A1")} << QStringList{}
            << QStringList{QStringLiteral("missing 10.0.0.2 ? by-address"), QStringLiteral("new 10.0.0.3 ? by-address"),
                           QStringLiteral("changed 10.0.0.1 ? by-address firmware:fw1>fw2")};
        // The second reply has neither MAC nor DNA, but the address was held by a known miner and
        // the rest agrees, so the two are paired and nothing is reported.
        QTest::newRow("a reply without identity at a known miner's address")
            << QStringList{a} << QStringList{QStringLiteral("10.0.0.1 - - A1 fw1 p1")} << QStringList{}
            << QStringList{};
        QTest::newRow("a MAC every miner reports pairs up by address first")
            << QStringList{QStringLiteral("10.0.0.1 00:00:00:00:00:00 - A1 fw1"),
                           QStringLiteral("10.0.0.2 00:00:00:00:00:00 - A1 fw2"),
                           QStringLiteral("10.0.0.3 00:00:00:00:00:00 - A1 fw1")}
            << QStringList{QStringLiteral("10.0.0.4 00:00:00:00:00:00 - A1 fw1"),
                           QStringLiteral("10.0.0.2 00:00:00:00:00:00 - A1 fw2"),
                           QStringLiteral("10.0.0.1 00:00:00:00:00:00 - A1 fw1")}
            << QStringList{} << QStringList{QStringLiteral("moved 10.0.0.4<-10.0.0.3 00:00:00:00:00:00")};
        QTest::newRow("a scan of some segments: miners elsewhere were not looked for")
            << QStringList{a, b, QStringLiteral("10.0.1.1 aa:11 d11")} << QStringList{a}
            << QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}
            << QStringList{QStringLiteral("missing 10.0.0.2 aa:02")};
        QTest::newRow("addresses in numeric order")
            << QStringList{} << QStringList{QStringLiteral("10.0.0.10 aa:10"), QStringLiteral("10.0.0.9 aa:09")}
            << QStringList{}
            << QStringList{QStringLiteral("new 10.0.0.9 aa:09"), QStringLiteral("new 10.0.0.10 aa:10")};
    }

    void compare()
    {
        QFETCH(QStringList, previous);
        QFETCH(QStringList, current);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, expected);
        // An empty column stands for "no restriction" and becomes nullopt. Passing it on as an
        // empty set would mean that no address was asked.
        const std::optional<QSet<QString>> askedSet =
            asked.isEmpty() ? std::nullopt : std::optional<QSet<QString>>(QSet<QString>(asked.begin(), asked.end()));
        QCOMPARE(describe(ScanDiff::compare(miners(previous), miners(current), askedSet)), expected);
    }

    // ---- the record of scans, on a database of its own ---------------------------------------

    void recordsWhatTheScanStoredAndComparesWithTheFarmsPreviousScan()
    {
        HistoryDatabase db;
        QVERIFY(db.isValid());
        MachineLogDao *logDao = db.logs.get();
        ScanHistoryDao *historyDao = db.history.get();
        ScanHistory history(historyDao);
        QSignalSpy compared(&history, &ScanHistory::scanCompared);
        // This row covers the fallbacks: with no ver the record takes version, "build-7", as
        // firmware, and with no active pool it takes the first pool's address.
        MachineLogModel noVer =
            statusRow(QStringLiteral("p1"), QStringLiteral("10.0.0.2"), QStringLiteral("AA:02"), QStringLiteral("d2"));
        noVer.ver = QString();
        noVer.version = QStringLiteral("build-7");
        noVer.pool2StratumActive = 0; // none active: the first pool
        // The status table holds rows of both farms at once. The p2 row is there to show that a
        // scan of p1 leaves it out.
        logDao->saveBatchMachineLog(
            {statusRow(QStringLiteral("p1"), QStringLiteral("10.0.0.1"), QStringLiteral("aa:01"), QStringLiteral("d1")),
             noVer,
             statusRow(QStringLiteral("p2"), QStringLiteral("10.9.0.1"), QStringLiteral("aa:99"),
                       QStringLiteral("d9"))});

        // 1000 and 4000 are the start and end of the scan in milliseconds, which gives the
        // duration of 3000 checked below.
        const std::optional<ScanRecord> scan1 = history.recordScan(
            QStringLiteral("p1"), 1000, 4000, {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
        QVERIFY(scan1);
        QCOMPARE(scan1->answeredCount, 2); // the other farm's row is not this scan's
        QCOMPARE(scan1->askedCount, 2);
        QCOMPARE(scan1->durationMs(), 3000);
        // The comparison may arrive after recordScan() has returned, so the signal is waited for
        // with the event loop running.
        QTRY_COMPARE(compared.size(), 1);
        const ScanDiffResult first = compared.at(0).at(0).value<ScanDiffResult>();
        QCOMPARE(first.scan.id, scan1->id);
        // With no earlier scan of this farm there is nothing to compare with. The result says so
        // by a flag of its own and does not list both miners as new.
        QVERIFY(first.isFirstScan());
        QVERIFY(!first.hasChanges());
        // The snapshot keeps the MAC as the miner sent it, "AA:02". Lower case appears in the
        // comparison's identity, not in the stored record.
        QCOMPARE(historyDao->minersOf(scan1->id),
                 (QList<ScanMiner>{
                     {QStringLiteral("10.0.0.1"), QStringLiteral("aa:01"), QStringLiteral("d1"), QStringLiteral("A1"),
                      QStringLiteral("A1-xx-1"), QStringLiteral("stratum+tcp://two:3333")},
                     {QStringLiteral("10.0.0.2"), QStringLiteral("AA:02"), QStringLiteral("d2"), QStringLiteral("A1"),
                      QStringLiteral("build-7"), QStringLiteral("stratum+tcp://one:3333")}}));

        // The next scan: 10.0.0.2 went silent, 10.0.0.1 came back with other firmware.
        logDao->cleanMachineLog();
        MachineLogModel upgraded =
            statusRow(QStringLiteral("p1"), QStringLiteral("10.0.0.1"), QStringLiteral("aa:01"), QStringLiteral("d1"));
        upgraded.ver = QStringLiteral("A1-xx-2");
        logDao->saveBatchMachineLog({upgraded});
        QVERIFY(history.recordScan(QStringLiteral("p1"), 5000, 6000,
                                   {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}));
        QTRY_COMPARE(compared.size(), 2);
        const ScanDiffResult second = compared.at(1).at(0).value<ScanDiffResult>();
        // Ties the second result to the scan recorded first, so the differences are known to be
        // against that scan.
        QCOMPARE(second.previousScanId, scan1->id);
        const QStringList expected{QStringLiteral("missing 10.0.0.2 aa:02"),
                                   QStringLiteral("changed 10.0.0.1 aa:01 firmware:A1-xx-1>A1-xx-2")};
        QCOMPARE(describe(second.entries), expected);
        QCOMPARE(describe(history.latestDiff(QStringLiteral("p1")).value().entries), expected);

        // After a restart the last comparison is worked out again from what was stored, and
        // announced as loaded, not as a scan that just ended.
        ScanHistory restarted(historyDao);
        // Both spies are attached before loading starts, so neither signal can be missed, and a
        // wrong scanCompared would be caught as well.
        QSignalSpy loaded(&restarted, &ScanHistory::latestDiffLoaded);
        QSignalSpy recompared(&restarted, &ScanHistory::scanCompared);
        // A new ScanHistory has no result in memory, even though the database holds two scans.
        // loadLatestDiff() has to be called first.
        QVERIFY(!restarted.latestDiff(QStringLiteral("p1")));
        QVERIFY(restarted.loadLatestDiff(QStringLiteral("p1")));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(describe(loaded.at(0).at(0).value<ScanDiffResult>().entries), expected);
        QCOMPARE(describe(restarted.latestDiff(QStringLiteral("p1")).value().entries), expected);
        QVERIFY(restarted.loadLatestDiff(QStringLiteral("p3"))); // no scan: nothing to load
        // A signal that must not come cannot be waited for, so the event loop runs for 50 ms to
        // give a wrong one the chance to arrive.
        QTest::qWait(50);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(recompared.size(), 0);
    }

    // Old scans are dropped in two steps: beyond kKeptScans the record itself goes, and already
    // beyond kKeptSnapshots the list of its miners goes.
    void keepsTheLastScansOfEachFarm()
    {
        HistoryDatabase db;
        QVERIFY(db.isValid());
        MachineLogDao *logDao = db.logs.get();
        ScanHistoryDao *historyDao = db.history.get();
        logDao->saveBatchMachineLog(
            {statusRow(QStringLiteral("p1"), QStringLiteral("10.0.0.1"), QStringLiteral("aa:01"), QStringLiteral("d1")),
             statusRow(QStringLiteral("p2"), QStringLiteral("10.9.0.1"), QStringLiteral("aa:99"),
                       QStringLiteral("d9"))});
        // Recorded before all the scans of p1, so this is the oldest scan of all. It would be the
        // first to go if the limits were counted over all farms together.
        const qint64 other = historyDao->recordScan(QStringLiteral("p2"), 0, 1, 1).id;
        QList<qint64> ids;
        // Three scans more than are kept, so ids.at(0) to ids.at(2) have to disappear and
        // ids.at(3) becomes the oldest one left.
        for (int i = 0; i < ScanHistoryDao::kKeptScans + 3; ++i)
            ids.append(historyDao->recordScan(QStringLiteral("p1"), i, i + 1, 1).id);

        // The limit of 100 is passed so that the size shows how many were kept. The newest scan
        // comes first.
        const QList<ScanRecord> kept = historyDao->lastScans(QStringLiteral("p1"), 100);
        QCOMPARE(kept.size(), ScanHistoryDao::kKeptScans);
        QCOMPARE(kept.first().id, ids.last());
        QCOMPARE(kept.last().id, ids.at(3));
        // One miner answered in each scan, so the size is 1 for the newest kKeptSnapshots scans
        // and 0 for the ones before them.
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(historyDao->minersOf(ids.at(i)).size(), i >= ids.size() - ScanHistoryDao::kKeptSnapshots ? 1 : 0);
        QCOMPARE(historyDao->minersOf(other).size(), 1);
        // Counted in the table itself, so rows left behind by dropped snapshots would show. The
        // one extra row belongs to the scan of p2.
        QSqlQuery rows = HiDBManager::instance(QStringLiteral("machine_log_table"))
                             ->exec(QStringLiteral("SELECT COUNT(*) FROM tb_scan_miner"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), ScanHistoryDao::kKeptSnapshots + 1);
    }
};

QTEST_GUILESS_MAIN(TestScanDiff)
#include "test_scan_diff.moc"
