/*
 * Tests the trend history from end to end: status rows become compact samples, samples are
 * appended per scan, folded from a recent table into longer storage, queried as miner and farm
 * series, thinned for charts and pruned by age. Each test gets its own database in a fresh sandbox
 * directory, and the store is built on that connection and released before it. Most tests call the
 * store directly, while the pruner test needs a running event loop because its work is done in
 * timer slices.
 */
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/machine_log_schema.h"
#include "db/trend_downsampler.h"
#include "db/trend_pruner.h"
#include "db/trend_retention.h"
#include "db/trend_store.h"
#include "settings_sandbox.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

constexpr qint64 kDay = 86400;
// An arbitrary but fixed start time in seconds; the tests place their scans relative to it, so no
// result depends on the clock.
constexpr qint64 kT0 = 1'790'000'000;

// Takes the stored integer units, hundredths of GH/s and tenths of a degree. For example 10000001
// and 701 come back from a query as 100000.01 and 70.1.
TrendSample sample(const QString &identity, const QString &place, qint64 centiGhs, int deciC)
{
    TrendSample s;
    s.identity = identity;
    s.placeId = place;
    s.centiGhs = centiGhs;
    s.deciCelsius = deciC;
    s.fanRpm = 6000;
    s.state = TrendSample::Working;
    s.poolSlot = 1;
    return s;
}

// A null mac or dna leaves that member unset, while an empty text sets it to a blank value. The
// identity tests need both cases.
MachineLogModel statusRow(const char *mac, const char *dna, const char *ghsspd, const char *tmax)
{
    MachineLogModel row;
    row.placeId = QStringLiteral("p1");
    if (mac)
        row.mac = QString::fromLatin1(mac);
    if (dna)
        row.dna = QString::fromLatin1(dna);
    row.ghsspd = QString::fromLatin1(ghsspd);
    row.tmax = QString::fromLatin1(tmax);
    return row;
}

} // namespace

// These declarations let the two types be used as test data columns.
Q_DECLARE_METATYPE(MachineLogModel)
Q_DECLARE_METATYPE(std::optional<TrendSample>)

class TestTrendStore : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;
    // Not owned by the test: the pointer comes from HiDBManager and must not be used after
    // closeAll in cleanup.
    HiDBManager *m_db = nullptr;
    std::unique_ptr<TrendStore> m_store;

    // Returns -1 when the query yields no row, so a failed statement cannot pass for a count of 0.
    qint64 count(const QString &sql)
    {
        QSqlQuery q = m_db->exec(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(m_sandbox->isValid());
        // The directory has to be set before the instance is requested, so that the database is
        // opened inside the sandbox.
        HiDBManager::setStorageDirectory(m_sandbox->path());
        m_db = HiDBManager::instance(QStringLiteral("machine_log_table"), &MachineLogSchema::schema());
        m_store = std::make_unique<TrendStore>(m_db);
    }

    void cleanup()
    {
        // The order matters: the store works on the connection, the connection on a file in the
        // sandbox. So the store goes first, then the connections are closed, and the directory is
        // removed last.
        m_store.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_sandbox.reset();
    }

    // What a status row becomes; nonsense figures are dropped, never stored as garbage.
    void sampleFromStatusRow_data()
    {
        QTest::addColumn<MachineLogModel>("row");
        QTest::addColumn<std::optional<TrendSample>>("expected");

        // The MAC carries blanks and capitals on purpose; as identity it is trimmed and put in
        // lower case, so different spellings lead to the same miner.
        MachineLogModel full = statusRow(" C4:0A:1B:00:AA:5E ", "DNA1", "102395.44", "81");
        full.fan1 = QStringLiteral("5400");
        full.fan3 = QStringLiteral("6120");
        full.fan2 = QStringLiteral("");
        full.softoff = QStringLiteral("0");
        full.pool1StratumActive = 0;
        full.pool2StratumActive = 1;
        TrendSample fullSample;
        fullSample.identity = QStringLiteral("c4:0a:1b:00:aa:5e");
        fullSample.placeId = QStringLiteral("p1");
        // 102395.44 GH/s times 100 gives 10239544, and 81 degrees times 10 gives 810.
        fullSample.centiGhs = 10239544;
        fullSample.deciCelsius = 810;
        // The highest fan reading wins: 6120 out of 5400 and 6120, with the empty fan2 ignored.
        fullSample.fanRpm = 6120;
        fullSample.state = TrendSample::Working;
        // Pool 1 is inactive and pool 2 active, so the slot is 2; slots count from 1.
        fullSample.poolSlot = 2;
        QTest::newRow("every figure") << full << std::optional<TrendSample>(fullSample);

        // An empty MAC falls back to the DNA. The hashrate "0" is a real reading and is kept as 0,
        // not treated as absent.
        MachineLogModel byDna = statusRow("", "0201000032000017", "0", "72.56");
        byDna.softoff = QStringLiteral("1");
        TrendSample dnaSample;
        dnaSample.identity = QStringLiteral("0201000032000017");
        dnaSample.placeId = QStringLiteral("p1");
        dnaSample.centiGhs = 0;
        // 72.56 times 10 is 725.6, which is rounded to 726 and not cut to 725.
        dnaSample.deciCelsius = 726;
        dnaSample.state = TrendSample::Sleeping;
        QTest::newRow("no MAC: the DNA") << byDna << std::optional<TrendSample>(dnaSample);

        // Every figure is unusable in its own way: a huge negative, a number too large for the
        // field, nan, a negative fan speed and an unreadable state. Each is dropped separately,
        // and the sample itself survives with its identity and place.
        MachineLogModel hostile = statusRow(nullptr, "D", "-1e308", "99999999999999999999999");
        hostile.fan1 = QStringLiteral("nan");
        hostile.fan2 = QStringLiteral("-300");
        hostile.softoff = QStringLiteral("x");
        TrendSample bare;
        bare.identity = QStringLiteral("D");
        bare.placeId = QStringLiteral("p1");
        QTest::newRow("nonsense figures left absent") << hostile << std::optional<TrendSample>(bare);
        // "12 GH" must not be read as 12: trailing text makes the whole figure invalid. An
        // infinite temperature is dropped as well.
        QTest::newRow("garbage hashrate")
            << statusRow(nullptr, "D", "12 GH", "inf") << std::optional<TrendSample>(bare);

        // The MAC is blank after trimming and there is no DNA, so the row gives no sample at all.
        QTest::newRow("no identity") << statusRow(" ", nullptr, "1", "1") << std::optional<TrendSample>();
    }

    void sampleFromStatusRow()
    {
        QFETCH(MachineLogModel, row);
        QFETCH(std::optional<TrendSample>, expected);
        QCOMPARE(TrendStore::sampleFrom(row), expected);
    }

    // Samples go in per scan; a range query gives one miner's own samples in time order with
    // the figures back in their units; the farm totals add up per place.
    void appendAndRangeQuery()
    {
        for (int scan = 0; scan < 4; ++scan) {
            const qint64 t = kT0 + scan * 900;
            // Miner aa appears twice in each scan, the second time with figures of 1. The first
            // entry is the one kept, as the values read back below show.
            QList<TrendSample> samples{sample(QStringLiteral("aa"), QStringLiteral("p1"), 10000000 + scan, 700 + scan),
                                       sample(QStringLiteral("bb"), QStringLiteral("p1"), 5000000, 650),
                                       sample(QStringLiteral("aa"), QStringLiteral("p1"), 1, 1), // listed twice
                                       sample(QStringLiteral("cc"), QStringLiteral("p2"), 2000000, 600)};
            samples[1].centiGhs.reset(); // a miner that reported no hashrate
            // Four entries go in and 3 are counted, because the repeated aa is not stored. cc
            // belongs to p2 and is stored all the same, although the scan was for p1.
            QCOMPARE(m_store->append(t, samples, QStringLiteral("p1")), 3);
        }
        // A scan of a place where nobody answered is a point of its farm chart.
        QCOMPARE(m_store->append(kT0 + 4 * 900, {}, QStringLiteral("p1")), 0);

        // The same answers while the samples wait in the recent table and once folded.
        const QList<TrendPoint> waiting = m_store->minerSeries(QStringLiteral("aa"), kT0, kT0 + kDay);
        QVERIFY(m_store->hasRecent());
        QVERIFY(!m_store->foldSlice()); // a slice takes one scan at most: three more wait
        m_store->foldAll();
        QVERIFY(!m_store->hasRecent());
        // Folding moves the samples but must not change what a reader gets, so the series is
        // compared with the one read beforehand.
        QCOMPARE(m_store->minerSeries(QStringLiteral("aa"), kT0, kT0 + kDay), waiting);
        QCOMPARE(waiting.size(), 4);

        // Both ends of the range are included: the scans at 900 and 1800 seconds are returned,
        // those at 0 and 2700 are not.
        const QList<TrendPoint> aa = m_store->minerSeries(QStringLiteral("aa"), kT0 + 900, kT0 + 2 * 900);
        QCOMPARE(aa.size(), 2);
        QCOMPARE(aa[0], (TrendPoint{kT0 + 900, 100000.01, 70.1}));
        QCOMPARE(aa[1], (TrendPoint{kT0 + 1800, 100000.02, 70.2}));
        const QList<TrendPoint> bb = m_store->minerSeries(QStringLiteral("bb"), kT0, kT0 + kDay);
        QCOMPARE(bb.size(), 4);
        // A missing hashrate stays missing and does not turn into 0, while the temperature of the
        // same sample is kept.
        QVERIFY(!bb[0].ghs.has_value());
        QCOMPARE(bb[0].celsius, std::optional<double>(65.0));
        QVERIFY(m_store->minerSeries(QStringLiteral("zz"), kT0, kT0 + kDay).isEmpty());

        const QList<FarmTrendPoint> p1 = m_store->farmSeries(QStringLiteral("p1"), kT0, kT0 + kDay);
        QCOMPARE(p1.size(), 5);
        // The total is aa's 100000.0 alone because bb reported no hashrate, yet bb still counts as
        // online, which makes 2. cc is left out because it belongs to p2.
        QCOMPARE(p1[0], (FarmTrendPoint{kT0, 100000.0, 2}));
        QCOMPARE(p1[4], (FarmTrendPoint{kT0 + 3600, 0, 0}));
        // The fifth, empty scan named only p1, so p2 gets no point from it.
        QCOMPARE(m_store->farmSeries(QStringLiteral("p2"), kT0, kT0 + kDay).size(), 4);
        QCOMPARE(m_store->sampleCount(), 12);
    }

    // The end of a scan: the status table's rows become samples, a miner without MAC is
    // found by its DNA, a row with neither is skipped.
    void recordScanReadsTheStatusTable()
    {
        MachineLogDao dao(m_db);
        // The third row has an empty MAC and an empty DNA, so its 300 GH/s must appear neither
        // among the samples nor in the farm total.
        dao.saveBatchMachineLog({statusRow("C4:00:00:00:00:01", "DNA-A", "100.50", "80"),
                                 statusRow(nullptr, "DNA-B", "200", "70"), statusRow("", "", "300", "60")});
        QCOMPARE(m_store->recordScan(kT0, QStringLiteral("p1")), 2);
        // The query uses the lower-case MAC, as that is the stored identity. A range with equal
        // ends finds the one scan, and value(0) falls back to a default point if the list is
        // empty, so the test fails without crashing.
        QCOMPARE(m_store->minerSeries(QStringLiteral("c4:00:00:00:00:01"), kT0, kT0).value(0).ghs,
                 std::optional<double>(100.5));
        QCOMPARE(m_store->minerSeries(QStringLiteral("DNA-B"), kT0, kT0).value(0).celsius, std::optional<double>(70));
        // 100.5 and 200 add up to 300.5 with 2 miners online.
        QCOMPARE(m_store->farmSeries(QStringLiteral("p1"), kT0, kT0).value(0), (FarmTrendPoint{kT0, 300.5, 2}));
    }

    // A week of 15-minute samples for the chart: at most maxPoints, in order, the mean
    // hashrate kept and a single heat peak not averaged away.
    void downsampling()
    {
        const qint64 from = kT0;
        const qint64 to = kT0 + 7 * kDay;
        // Both ends are included, so a week of 15-minute steps gives 7 * 96 + 1 = 673 points, with
        // the hashrate switching between 110 and 90.
        QList<TrendPoint> week;
        for (qint64 t = from; t <= to; t += 900)
            week.append(TrendPoint{t, week.size() % 2 ? 90.0 : 110.0, 70.0});
        // One single hot sample among readings of 70; averaged with one neighbour it would shrink
        // to 82.5.
        week[333].celsius = 95.0;
        // A point without any figure, as after a scan that brought nothing for this miner.
        week[10].ghs.reset();
        week[10].celsius.reset();
        const QList<TrendPoint> thin = TrendDownsampler::miner(week, from, to, 300);
        QVERIFY(thin.size() <= 300);
        // The lower bound catches thinning that goes too far and leaves the chart coarser than
        // allowed.
        QVERIFY(thin.size() >= 250);
        double maxCelsius = 0;
        int averaged = 0;
        for (qsizetype i = 0; i < thin.size(); ++i) {
            QVERIFY(thin[i].time >= from && thin[i].time <= to);
            if (i > 0)
                QVERIFY(thin[i].time > thin[i - 1].time);
            // No thinned point may lack a hashrate, so the empty sample has to share its group
            // with one that has figures.
            QVERIFY(thin[i].ghs && *thin[i].ghs >= 90.0 && *thin[i].ghs <= 110.0);
            // Adds 1 when the value lies strictly between 90 and 110. Merely picking samples would
            // leave nothing but 90 or 110, so a high count proves that values are averaged.
            averaged += *thin[i].ghs > 90.0 && *thin[i].ghs < 110.0;
            maxCelsius = std::max(maxCelsius, thin[i].celsius.value_or(0));
        }
        QCOMPARE(maxCelsius, 95.0);
        QVERIFY(averaged > 250);
        // Short series stay as they are; a farm series thins the same way.
        QCOMPARE(TrendDownsampler::miner(week.mid(0, 50), from, to, 300), week.mid(0, 50));
        QList<FarmTrendPoint> farm;
        for (qint64 t = from; t <= to; t += 900)
            farm.append(FarmTrendPoint{t, 1000.0, farm.size() % 2 ? 10.0 : 20.0});
        const QList<FarmTrendPoint> farmThin = TrendDownsampler::farm(farm, from, to, 100);
        QVERIFY(farmThin.size() <= 100);
        QCOMPARE(farmThin.first().ghs, 1000.0);
        // The online count alternates between 20 and 10, so a value strictly in between shows that
        // it is averaged too.
        QVERIFY(farmThin.first().online > 10.0 && farmThin.first().online < 20.0);
    }

    // Pruning removes what is older than the cutoff, also a miner with more old rows than one
    // statement deletes, and forgets miners and farm points left without samples.
    void pruningKeepsTheNewestDays()
    {
        // 10 days of 6-hourly scans for two miners; a third only in the first days.
        for (int scan = 0; scan < 40; ++scan) {
            QList<TrendSample> samples{sample(QStringLiteral("aa"), QStringLiteral("p1"), 100, 700),
                                       sample(QStringLiteral("bb"), QStringLiteral("p1"), 100, 700)};
            // Present in scans 0 to 7 only, all older than the cutoff, so nothing of this miner
            // remains after pruning.
            if (scan < 8)
                samples.append(sample(QStringLiteral("gone"), QStringLiteral("p1"), 100, 700));
            m_store->append(kT0 + scan * kDay / 4, samples, QStringLiteral("p1"));
        }
        // One miner with a long, dense past.
        QList<TrendSample> dense{sample(QStringLiteral("dense"), QStringLiteral("p2"), 1, 1)};
        // One-minute steps give this miner three times the rows that one statement removes, so
        // pruning has to come back to it several times.
        for (int i = 0; i < 3 * TrendStore::kPruneRowsPerMiner; ++i)
            m_store->append(kT0 + i * 60, dense);
        // Seven days are 28 steps of six hours, so the cutoff falls exactly on scan 28.
        const qint64 cutoff = kT0 + 7 * kDay;
        const qint64 before = m_store->sampleCount();
        const int deleted = m_store->pruneAll(cutoff);
        // aa and bb lose scans 0 to 27, 28 each; the short-lived miner loses 8 and the dense one
        // all its rows. The scan at the cutoff itself stays.
        QCOMPARE(deleted, 2 * 28 + 8 + 3 * TrendStore::kPruneRowsPerMiner);
        QCOMPARE(m_store->sampleCount(), before - deleted);
        // 40 scans less 28 leave 12, and the next check confirms that the oldest of them lies
        // exactly on the cutoff.
        QCOMPARE(m_store->minerSeries(QStringLiteral("aa"), 0, kT0 + 20 * kDay).size(), 12);
        QCOMPARE(m_store->minerSeries(QStringLiteral("aa"), 0, kT0 + 20 * kDay).first().time, cutoff);
        // Only aa and bb still have samples; the two others must be gone from the miner table as
        // well.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_trend_miner")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_trend_farm WHERE t < %1").arg(cutoff)), 0);
        QCOMPARE(m_store->farmSeries(QStringLiteral("p1"), 0, kT0 + 20 * kDay).size(), 12);
        // A forgotten miner that comes back is stored under a fresh id.
        QCOMPARE(m_store->append(kT0 + 11 * kDay, {sample(QStringLiteral("gone"), QStringLiteral("p1"), 5, 5)}), 1);
        // A single sample comes back, so the old ones do not reappear when the miner returns.
        QCOMPARE(m_store->minerSeries(QStringLiteral("gone"), 0, kT0 + 20 * kDay).size(), 1);
    }

    // The pruner runs a pass in timer slices, and not again within the hour.
    void prunerRunsInSlicesOncePerHour()
    {
        QList<TrendSample> many;
        // Five miners more than two slices can take, so one pass needs at least three.
        for (int m = 0; m < 2 * TrendStore::kPruneSliceMiners + 5; ++m)
            many.append(sample(QStringLiteral("m%1").arg(m), QStringLiteral("p1"), 1, 1));
        m_store->append(kT0, many);
        m_store->append(kT0 + kDay, many);
        TrendPruner *pruner = m_store->pruner();
        // The spies are attached before anything starts, so that no signal is missed.
        QSignalSpy finished(pruner, &TrendPruner::finished);
        QSignalSpy folded(pruner, &TrendPruner::folded);
        // Both scans (2 x 405 samples, several fold slices) are folded before the pass deletes.
        pruner->startFolding();
        // The cutoff lies one second after the first scan: the pass has to delete one sample per
        // miner and leave the second scan whole.
        QVERIFY(pruner->startIfDue(kT0 + kDay, kT0 + 1));
        QVERIFY(pruner->isRunning());
        QVERIFY(!pruner->startIfDue(kT0 + kDay, kT0 + 1)); // already running
        // This macro keeps the event loop running while it waits; without that the timer slices
        // would never get their turn.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(finished.first().at(1).toInt(), many.size());
        QCOMPARE(m_store->sampleCount(), many.size());
        QCOMPARE(folded.size(), 1);
        QVERIFY(!m_store->hasRecent());
        // One second before the interval is over the pass is refused, and exactly at the interval
        // it is accepted. The interval is measured from the previous pass's time argument, not
        // from the clock.
        QVERIFY(!pruner->startIfDue(kT0 + kDay + TrendPruner::kPassEverySecs - 1, kT0 + kDay));
        QVERIFY(pruner->startIfDue(kT0 + kDay + TrendPruner::kPassEverySecs, kT0 + kDay));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
    }

    void retentionDays_data()
    {
        QTest::addColumn<QString>("stored"); // "" = absent
        QTest::addColumn<int>("days");
        QTest::newRow("absent") << QString() << TrendRetention::kDefaultDays;
        QTest::newRow("in range") << QStringLiteral("7") << 7;
        QTest::newRow("upper bound") << QStringLiteral("365") << 365;
        // A stored value outside 1 to 365 falls back to the default and is not moved to the
        // nearest bound; the setter treats such values differently, as the end of the test shows.
        QTest::newRow("zero") << QStringLiteral("0") << TrendRetention::kDefaultDays;
        QTest::newRow("negative") << QStringLiteral("-3") << TrendRetention::kDefaultDays;
        QTest::newRow("too many") << QStringLiteral("366") << TrendRetention::kDefaultDays;
        QTest::newRow("not a number") << QStringLiteral("thirty") << TrendRetention::kDefaultDays;
    }

    void retentionDays()
    {
        QFETCH(QString, stored);
        QFETCH(int, days);
        // The null text of the first row means that nothing is written, so the key is truly
        // absent.
        if (!stored.isNull())
            HiCache::getInstance()->setString(QString(HiCache::trendRetentionDaysKey), stored);
        m_sandbox->restart(); // as read by the next start
        QCOMPARE(TrendRetention::days(), days);
        // The setter cuts 1000 down to the maximum and returns the value it kept, and a later read
        // gives the same value.
        QCOMPARE(TrendRetention::setDays(1000), TrendRetention::kMaxDays);
        QCOMPARE(TrendRetention::days(), TrendRetention::kMaxDays);
    }
};

QTEST_GUILESS_MAIN(TestTrendStore)
#include "test_trend_store.moc"
