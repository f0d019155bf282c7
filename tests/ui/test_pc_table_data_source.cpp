/*
 * Checks what the table model of the home grid makes of stored miner records: cell texts, abnormal
 * marks, paging, search, headers, column facts and sorting. The tests write records through the
 * DAO, let the model load a page from the same database, and read the cells back through the item
 * roles. Each run of a test function gets its own sandbox, database, DAO and model from init(),
 * and cleanup() takes them down in the opposite order. Functions ending in _data fill a table of
 * cases, and the partner without the suffix runs once per row of it. A model tester stays attached
 * throughout, so a wrong index or signal fails whichever test caused it.
 */
#include "db/hi_db_error.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "i18n/app_locale.h"
#include "model/machine_log_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "settings_sandbox.h"
#include "utils/hi_cache.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using DS = PcTableDataSource;

namespace {

// A record of place p1 with the given fields on top of an address and a DNA.
MachineLogModel record(const QString &ip, const QVariantMap &fields = {}, const QString &placeId = QStringLiteral("p1"))
{
    // The DNA is the row's natural key: one per miner and place, so rows of two places can coexist.
    QVariantMap map{{"placeId", placeId},
                    {"ip", ip},
                    {"dna", placeId == QLatin1String("p1") ? QStringLiteral("dna-") + ip
                                                           : QStringLiteral("dna-%1-%2").arg(placeId, ip)}};
    // The extra fields go in last and insert() replaces an existing key, so a test can also
    // override the address, the DNA or the place set above.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        map.insert(it.key(), it.value());
    return MachineLogModel::fromJson(map);
}

// Text columns of the test tables: "<null>" stands for an absent value.
QVariant nullable(const QString &text)
{
    // The marker is needed because an empty string is a case of its own in the same tables and a
    // QString column would blur the two.
    return text == QLatin1String("<null>") ? QVariant() : QVariant(text);
}

} // namespace

class TestPcTableDataSource : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;
    // The model receives this as a raw pointer in init(), so the DAO has to outlive m_source.
    std::unique_ptr<MachineLogDao> m_dao;
    // Not owned: it comes from HiDBManager::instance(), and init() fetches it again for each run
    // because cleanup() closes all managers.
    HiDBManager *m_db = nullptr;
    std::unique_ptr<DS> m_source;
    // Watches m_source by pointer and therefore has to be destroyed before it.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Writes to the database; the test then loads a page to bring the rows into the model.
    void save(const QList<MachineLogModel> &records) { m_dao->saveBatchMachineLog(records); }

    QStringList shownIps() const
    {
        // Reads the display text, so an abnormal row appears here as its plain address, without
        // the "-pool" or "-temp" ending that cellValues() returns for the same cell.
        QStringList out;
        for (int r = 0; r < m_source->rowCount(); ++r)
            out << m_source->index(r, DS::Ip).data().toString();
        return out;
    }

    QStringList cellValues(int column) const
    {
        // Reads the edit role, which is the value the cell holds before any formatting for
        // display.
        QStringList out;
        for (int r = 0; r < m_source->rowCount(); ++r)
            out << m_source->index(r, column).data(Qt::EditRole).toString();
        return out;
    }

    void setUnit(int unit)
    {
        // Only a negative number means "store nothing". 0, 3 and 7 are written like any other
        // value, because the tables use them as unknown units.
        if (unit >= 0)
            HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), unit);
    }

private slots:
    // The expected texts, such as "Yes" or "Normal Mode", are the English ones.
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void init()
    {
        // The order counts: the sandbox supplies the directory, the directory is set before the
        // database manager is requested, and the DAO needs that manager.
        m_sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(m_sandbox->isValid());
        HiDBManager::setStorageDirectory(m_sandbox->path());
        m_db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        m_dao = std::make_unique<MachineLogDao>(m_db);
        // Ties the queries to place p1; records saved for p2 must then stay out of the results.
        m_dao->setPlaceIdProvider([] { return QStringLiteral("p1"); });
        m_source = std::make_unique<DS>();
        m_source->setMachineLogDao(m_dao.get());
        // QtTest mode reports a broken model rule as a failure of the running test.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_source.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void cleanup()
    {
        // Each object goes before the one it points to: tester, model, DAO. The databases are
        // closed before the sandbox that holds their directory goes away.
        m_tester.reset();
        m_source.reset();
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_sandbox.reset();
        // The language applies to the whole process. A failed check leaves its test function at
        // once, so a test that switched to Chinese might never reach its own switch back.
        AppLocale::apply(QStringLiteral("en"));
    }

    // One stored record, one column, the text the grid shows. unit -1 stores no unit.
    void formatsCells_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown");

        const QVariantMap threePools{{"pool1Url", "stratum+tcp://one:3333"},
                                     {"pool2Url", "stratum+tcp://two:3333"},
                                     {"pool3Url", "stratum+tcp://three:3333"}};
        // All three pools have a URL in these cases, so the flags alone decide which one is shown.
        // The flags map is taken by value and can be extended freely.
        auto withPools = [&](QVariantMap flags) {
            for (auto it = threePools.cbegin(); it != threePools.cend(); ++it)
                flags.insert(it.key(), it.value());
            return flags;
        };

        // The id is 1 because each data row starts with a new database holding this single record.
        QTest::newRow("id") << QVariantMap{} << -1 << int(DS::Id) << "1";
        QTest::newRow("ip") << QVariantMap{} << -1 << int(DS::Ip) << "10.0.0.1";
        QTest::newRow("ghsavg") << QVariantMap{{"ghsavg", "13500.12"}} << -1 << int(DS::Ghsavg) << "13,500.12";
        QTest::newRow("temp, no unit stored") << QVariantMap{{"temp", "65 70 68"}} << -1 << int(DS::Temp) << "65 70 68";
        QTest::newRow("temp, celsius") << QVariantMap{{"temp", "65 70 68"}} << 1 << int(DS::Temp) << "65 70 68";
        // Each piece is converted on its own and written with two decimals: 65 * 9 / 5 + 32 =
        // 149.00, 70 gives 158.00 and 68 gives 154.40. Celsius texts pass through unchanged.
        QTest::newRow("temp, fahrenheit")
            << QVariantMap{{"temp", "65 70 68"}} << 2 << int(DS::Temp) << "149.00 158.00 154.40";
        QTest::newRow("temp, fahrenheit, empty") << QVariantMap{{"temp", ""}} << 2 << int(DS::Temp) << "";
        QTest::newRow("temp, fahrenheit, absent") << QVariantMap{} << 2 << int(DS::Temp) << "";
        // A piece that is no number becomes empty while its separating blank stays, hence the
        // blank at the end of the expected text.
        QTest::newRow("temp, fahrenheit, piece not a number")
            << QVariantMap{{"temp", "65 n/a"}} << 2 << int(DS::Temp) << "149.00 ";
        // A unit other than 1 or 2 empties the cell instead of falling back to Celsius. The tavg
        // and mtmax cases below expect the same.
        QTest::newRow("temp, unknown unit") << QVariantMap{{"temp", "65"}} << 3 << int(DS::Temp) << "";
        QTest::newRow("temp, celsius, absent") << QVariantMap{} << 1 << int(DS::Temp) << "";
        QTest::newRow("tmax, fahrenheit") << QVariantMap{{"tmax", "80"}} << 2 << int(DS::Tmax) << "176.00";
        // The two scales meet at -40: -40 * 9 / 5 + 32 = -40. The sign has to survive, and only
        // the decimals show that the value was converted.
        QTest::newRow("tavg, fahrenheit") << QVariantMap{{"tavg", "-40"}} << 2 << int(DS::Tavg) << "-40.00";
        QTest::newRow("tavg, unknown unit") << QVariantMap{{"tavg", "40"}} << 0 << int(DS::Tavg) << "";
        QTest::newRow("mtmax, fahrenheit") << QVariantMap{{"mtmax", "100"}} << 2 << int(DS::Mtmax) << "212.00";
        QTest::newRow("mtmax, unknown unit") << QVariantMap{{"mtmax", "100"}} << 7 << int(DS::Mtmax) << "";
        // The pools are tried in the order 1, 2, 3 and the first active one is shown, so pool 2
        // hides pool 3 here.
        QTest::newRow("pool 2 active") << withPools({{"pool2StratumActive", 1}, {"pool3StratumActive", 1}}) << -1
                                       << int(DS::Pool) << "stratum+tcp://two:3333";
        QTest::newRow("pool 1 wins") << withPools({{"pool1StratumActive", 1}, {"pool3StratumActive", 1}}) << -1
                                     << int(DS::Pool) << "stratum+tcp://one:3333";
        QTest::newRow("pool 3 active") << withPools({{"pool1StratumActive", 0}, {"pool3StratumActive", 1}}) << -1
                                       << int(DS::Pool) << "stratum+tcp://three:3333";
        // Only the flag value 1 means active; the 2 given for the second pool does not count,
        // although that pool has a URL.
        QTest::newRow("no pool active") << withPools({{"pool1StratumActive", 0}, {"pool2StratumActive", 2}}) << -1
                                        << int(DS::Pool) << "";
        QTest::newRow("active pool without url") << QVariantMap{{"pool1StratumActive", 1}} << -1 << int(DS::Pool) << "";
        QTest::newRow("protocol D") << QVariantMap{{"ipProtocol", "D"}} << -1 << int(DS::Protocol) << "Yes";
        QTest::newRow("protocol S") << QVariantMap{{"ipProtocol", "S"}} << -1 << int(DS::Protocol) << "No";
        QTest::newRow("protocol d, exact match only")
            << QVariantMap{{"ipProtocol", "d"}} << -1 << int(DS::Protocol) << "";
        QTest::newRow("protocol absent") << QVariantMap{} << -1 << int(DS::Protocol) << "";
        QTest::newRow("workmode 0") << QVariantMap{{"workmode", "0"}} << -1 << int(DS::Workmode) << "Normal Mode";
        QTest::newRow("workmode 1") << QVariantMap{{"workmode", "1"}} << -1 << int(DS::Workmode)
                                    << "High Performance Mode";
        QTest::newRow("workmode 2") << QVariantMap{{"workmode", "2"}} << -1 << int(DS::Workmode) << "Power Mode";
        // Only 0, 1 and 2 have a name; another value is shown as it was stored.
        QTest::newRow("workmode 3 passes") << QVariantMap{{"workmode", "3"}} << -1 << int(DS::Workmode) << "3";
        QTest::newRow("workmode absent") << QVariantMap{} << -1 << int(DS::Workmode) << "";
        QTest::newRow("dna") << QVariantMap{} << -1 << int(DS::Dna) << "dna-10.0.0.1";
        QTest::newRow("type") << QVariantMap{{"type", "K7"}} << -1 << int(DS::Type) << "K7";
        QTest::newRow("elapsed") << QVariantMap{{"elapsed", "3600"}} << -1 << int(DS::Elapsed) << "3600";
        QTest::newRow("status") << QVariantMap{{"status", "Working"}} << -1 << int(DS::Status) << "Working";
        QTest::newRow("fanr") << QVariantMap{{"fanr", "57%"}} << -1 << int(DS::Fanr) << "57%";
        QTest::newRow("fanstatus") << QVariantMap{{"fanstatus", "OK"}} << -1 << int(DS::Fanstatus) << "OK";
        QTest::newRow("fanstatus absent") << QVariantMap{} << -1 << int(DS::Fanstatus) << "";
        QTest::newRow("ps") << QVariantMap{{"ps", "0 1200 2400"}} << -1 << int(DS::Ps) << "0 1200 2400";
        QTest::newRow("ver") << QVariantMap{{"ver", "2.1.0"}} << -1 << int(DS::Ver) << "2.1.0";
        QTest::newRow("bootby") << QVariantMap{{"bootby", "0x01"}} << -1 << int(DS::Bootby) << "0x01";
        QTest::newRow("mask") << QVariantMap{{"mask", "255.255.255.0"}} << -1 << int(DS::Mask) << "255.255.255.0";
        QTest::newRow("gateway") << QVariantMap{{"gateway", "10.0.0.254"}} << -1 << int(DS::Gateway) << "10.0.0.254";
        // A missing scan time gives an empty cell, not the date that a zero timestamp would format
        // to.
        QTest::newRow("updateAt absent") << QVariantMap{} << -1 << int(DS::UpdateAt) << "";
    }

    void formatsCells()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(int, unit);
        QFETCH(int, column);
        QFETCH(QString, shown);

        // The unit is stored before the page loads, so the load already finds it.
        setUnit(unit);
        save({record(QStringLiteral("10.0.0.1"), fields)});
        m_source->fetchInitialData(1, 15);
        QCOMPARE(m_source->rowCount(), 1);
        // Pins the number of columns. The row compared below must have the same length, because
        // rows are also indexed directly by column, as in at(DS::Ip).
        QCOMPARE(m_source->columnCount(), 22);
        QCOMPARE(m_source->index(0, column).data().toString(), shown);
        QCOMPARE(m_source->rows().first().size(), 22);
    }

    void showsScanTimeInLocalTime()
    {
        // This is 2023-11-14 22:13:20 UTC. The expected text is computed in the machine's own time
        // zone, so the test does not depend on where it runs.
        const qint64 ms = 1700000000000;
        save({record(QStringLiteral("10.0.0.1"), {{"updateAt", ms}})});
        m_source->fetchInitialData(1, 15);
        const QModelIndex cell = m_source->index(0, DS::UpdateAt);
        const QString local = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(cell.data().toString(), local);
        QCOMPARE(cell.data(Qt::EditRole).toLongLong(), ms); // the cell keeps the number
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), local);
        QCOMPARE(m_source->index(0, DS::Id).data(Qt::EditRole).toLongLong(), 1);
    }

    void unreadableUnitEmptiesTemperatures()
    {
        // Puts a word where the model expects a whole number. The load must still succeed: the
        // temperature goes empty, the hashrate beside it is shown, and the problem ends up in the
        // log.
        HiCache::getInstance()->setString(QString(HiCache::tempUnitKey), QStringLiteral("celsius"));
        save({record(QStringLiteral("10.0.0.1"), {{"temp", "65"}, {"ghsavg", "1"}})});
        m_source->fetchInitialData(1, 15);
        QCOMPARE(m_source->index(0, DS::Temp).data().toString(), QString());
        QCOMPARE(m_source->index(0, DS::Ghsavg).data().toString(), QStringLiteral("1"));
        QVERIFY(m_sandbox->logText().contains(QStringLiteral("解析温度出现异常: ")));
    }

    void marksAbnormalIp_data()
    {
        QTest::addColumn<QString>("execType");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("abnormality");
        QTest::addColumn<QString>("toolTip");

        const QString poolTip = QStringLiteral("Mining pool error, please check the mining pool settings");
        const QString tempTip = QStringLiteral("Temperature abnormal, please check the device’s ambient temperature");
        QTest::newRow("absent") << "<null>"
                                << "10.0.0.5" << int(DS::Abnormality::None) << "";
        QTest::newRow("empty") << ""
                               << "10.0.0.5" << int(DS::Abnormality::None) << "";
        QTest::newRow("pool") << "1"
                              << "10.0.0.5-pool" << int(DS::Abnormality::Pool) << poolTip;
        QTest::newRow("temperature") << "2"
                                     << "10.0.0.5-temp" << int(DS::Abnormality::Temp) << tempTip;
        // Both codes in one text: the pool error is reported whichever of the two comes first, so
        // "12" and "21" give the same mark.
        QTest::newRow("both, pool wins") << "12"
                                         << "10.0.0.5-pool" << int(DS::Abnormality::Pool) << poolTip;
        QTest::newRow("both, other order") << "21"
                                           << "10.0.0.5-pool" << int(DS::Abnormality::Pool) << poolTip;
        // A code other than 1 and 2 leaves the row unmarked, just like an absent or empty one.
        QTest::newRow("unknown code") << "3"
                                      << "10.0.0.5" << int(DS::Abnormality::None) << "";
    }

    void marksAbnormalIp()
    {
        QFETCH(QString, execType);
        QFETCH(QString, cell);
        QFETCH(int, abnormality);
        QFETCH(QString, toolTip);

        save({record(QStringLiteral("10.0.0.5"), {{"execType", nullable(execType)}})});
        m_source->fetchInitialData(1, 15);
        const QModelIndex ip = m_source->index(0, DS::Ip);
        const bool abnormal = abnormality != int(DS::Abnormality::None);
        // The mark is part of the stored cell value and is hidden only from the display text. Code
        // that takes an address from the edit role has to strip the ending first.
        QCOMPARE(ip.data(Qt::EditRole).toString(), cell);
        QCOMPARE(ip.data().toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(ip.data(DS::AbnormalityRole).toInt(), abnormality);
        QCOMPARE(ip.data(DS::IsAbnormalRole).toBool(), abnormal);
        QCOMPARE(ip.data(Qt::ToolTipRole).toString(), toolTip);
        QCOMPARE(ip.data(Qt::BackgroundRole).isValid(), abnormal);
        // Without a mark the role holds no colour, so there is nothing to compare.
        if (abnormal)
            QCOMPARE(ip.data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0x84, 0x25));
        // Only the IP cell is coloured; every cell knows the row's bare address.
        QVERIFY(!m_source->index(0, DS::Status).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m_source->index(0, DS::Gateway).data(DS::BareIpRole).toString(), QStringLiteral("10.0.0.5"));
        // bareIp() also accepts a row whose address has already been stripped, and returns that
        // address unchanged.
        QCOMPARE(DS::bareIp(DS::withBareIp(m_source->rows().first())), QStringLiteral("10.0.0.5"));
        QCOMPARE(DS::withBareIp(m_source->rows().first()).at(DS::Ip).toString(), QStringLiteral("10.0.0.5"));
    }

    void pagesThroughTheTableAbnormalFirst()
    {
        // Twenty records of p1, of which number 7 has a pool error and number 15 a temperature
        // error. That is one full page of 15 and a second page of 5.
        QList<MachineLogModel> records;
        for (int i = 1; i <= 20; ++i) {
            QVariantMap fields;
            if (i == 7)
                fields.insert(QStringLiteral("execType"), QStringLiteral("1"));
            if (i == 15)
                fields.insert(QStringLiteral("execType"), QStringLiteral("2"));
            records << record(QStringLiteral("10.0.0.%1").arg(i), fields);
        }
        records << record(QStringLiteral("10.0.9.1"), {}, QStringLiteral("p2")); // another place
        save(records);

        // The spies are created after saving and before the first load, so each count below
        // belongs to the loads alone.
        QSignalSpy resets(m_source.get(), &QAbstractItemModel::modelReset);
        QSignalSpy cellChanges(m_source.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy loaded(m_source.get(), &DS::loaded);

        m_source->fetchInitialData(1, 15);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(loaded.count(), 1);
        // A load replaces the rows in one model reset and does not announce changed cells as well.
        QCOMPARE(cellChanges.count(), 0);
        // The two abnormal rows come first, then the rest in the order they were saved. Page one
        // therefore holds 7, 15, 1 to 6 and 8 to 14, which makes 15 rows and leaves 16 to 20 for
        // page two.
        QCOMPARE(cellValues(DS::Ip).mid(0, 3), (QStringList{"10.0.0.7-pool", "10.0.0.15-temp", "10.0.0.1"}));
        QCOMPARE(m_source->rowCount(), 15);
        QVERIFY(m_sandbox->logText().contains(QStringLiteral("PcTableDataSource 数据源刷新 : count = 15")));

        m_source->loadPage(2, 15);
        QCOMPARE(resets.count(), 2);
        // Exactly five rows: the record of p2 would be a sixth one here if the query did not
        // filter by place.
        QCOMPARE(shownIps(), (QStringList{"10.0.0.16", "10.0.0.17", "10.0.0.18", "10.0.0.19", "10.0.0.20"}));

        m_source->loadPage(0, 15); // below 1: the first page
        QCOMPARE(m_source->rowCount(), 15);
        QCOMPARE(shownIps().first(), QStringLiteral("10.0.0.7"));

        // A page past the end is no error. It empties the model and still counts as a reset, the
        // fourth after four loads.
        m_source->loadPage(3, 15);
        QCOMPARE(m_source->rowCount(), 0);
        QCOMPARE(resets.count(), 4);
    }

    void searches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("absent") << "<null>" << QStringList{"10.0.0.5", "10.0.0.6", "110.0.0.1", "10.0.1.5"};
        QTest::newRow("empty") << "" << QStringList{"10.0.0.5", "10.0.0.6", "110.0.0.1", "10.0.1.5"};
        QTest::newRow("part of an address") << "10.0.0" << QStringList{"10.0.0.5", "10.0.0.6", "110.0.0.1"};
        QTest::newRow("list") << "10.0.0.5,10.0.0.6" << QStringList{"10.0.0.5", "10.0.0.6"};
        QTest::newRow("list, blanks trimmed") << "10.0.0.5, 10.0.0.6" << QStringList{"10.0.0.5", "10.0.0.6"};
        QTest::newRow("list, exact only") << "10.0.0,10.0.1.5" << QStringList{"10.0.1.5"};
        QTest::newRow("no match") << "192.168" << QStringList{};
        // The quote has to reach the query as plain text. Ending an SQL string there would make
        // the query fail instead of finding nothing.
        QTest::newRow("quote") << "10.0'0" << QStringList{};
    }

    void searches()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        // The last record repeats an address under p2. Its DNA differs, so it is stored as a row
        // of its own and must not appear in any result.
        save({record("10.0.0.5"), record("10.0.0.6"), record("110.0.0.1"), record("10.0.1.5"),
              record("10.0.0.5", {}, QStringLiteral("p2"))});
        const QVariant text = nullable(search);
        // Keeps "no search" and "empty search" apart on the way to loadPage(); both are expected
        // to list all miners of the place.
        m_source->loadPage(1, 15, text.isNull() ? std::nullopt : std::optional<QString>(text.toString()));
        QCOMPARE(shownIps(), found);
    }

    void failedQueryKeepsRows()
    {
        save({record("10.0.0.5"), record("10.0.0.6")});
        m_source->fetchInitialData(1, 15);
        QSignalSpy resets(m_source.get(), &QAbstractItemModel::modelReset);
        // With the table gone, each later query fails. Both ways of loading must pass the
        // HiDbError on to the caller and leave the two loaded rows in place without signalling a
        // reset.
        m_db->exec(QStringLiteral("DROP TABLE tb_machine_log"));
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_source->loadPage(1, 15));
        QVERIFY_THROWS_EXCEPTION(HiDbError, m_source->fetchInitialData(1, 15));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(shownIps(), (QStringList{"10.0.0.5", "10.0.0.6"}));
    }

    void headersFollowLanguageAndUnit()
    {
        save({record("10.0.0.5", {{"execType", "1"}})});
        m_source->fetchInitialData(1, 15);
        // Asks the model anew on each call, so the same lambda shows the header before and after a
        // switch.
        auto header = [this](int column) { return m_source->headerData(column, Qt::Horizontal).toString(); };
        QCOMPARE(header(DS::Ghsavg), QStringLiteral("Hash avg (GH/s)"));
        QCOMPARE(header(DS::Temp), QStringLiteral("Temp( °C )"));
        QCOMPARE(header(DS::Protocol), QStringLiteral("DHCP"));
        QVERIFY(m_source->headerData(DS::Ip, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

        QSignalSpy headers(m_source.get(), &QAbstractItemModel::headerDataChanged);
        QSignalSpy cells(m_source.get(), &QAbstractItemModel::dataChanged);
        // Switching the language must reach views that are already open. Cells are announced too,
        // since tooltips are translated; the number of signals is left open, hence "at least one".
        AppLocale::apply(QStringLiteral("zh"));
        QVERIFY(headers.count() >= 1);
        QVERIFY(cells.count() >= 1);
        QCOMPARE(header(DS::Ghsavg), QStringLiteral("平均算力 (GH/s)"));
        QCOMPARE(header(DS::Tmax), QStringLiteral("最高温度( °C )"));
        QCOMPARE(header(DS::Dna), QStringLiteral("DNA"));
        QCOMPARE(header(DS::Ip), QStringLiteral("IP"));
        // The page was loaded under English and not loaded again, so the tooltip has to follow the
        // current language by itself.
        QCOMPARE(m_source->index(0, DS::Ip).data(Qt::ToolTipRole).toString(), QStringLiteral("矿池异常告警，请查看"));

        headers.clear();
        m_source->setTempUnitLabel(DS::tempUnitLabelFromSettings());
        QCOMPARE(headers.count(), 0); // nothing stored: still °C
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 3);
        // The changed label is read from the settings and handed to the model, which announces the
        // headers once. Setting the same label above announced nothing.
        m_source->setTempUnitLabel(DS::tempUnitLabelFromSettings());
        QCOMPARE(headers.count(), 1);
        QCOMPARE(header(DS::Mtmax), QStringLiteral("最大芯片温度( °F )"));
        AppLocale::apply(QStringLiteral("en"));
        // The unit label is kept apart from the translated title and survives the change of
        // language.
        QCOMPARE(header(DS::Temp), QStringLiteral("Temp( °F )"));
    }

    void columnMetadata()
    {
        QCOMPARE(DS::columnName(DS::UpdateAt), QStringLiteral("updateAt"));
        // The reverse of columnName(); an unknown name gives -1, which callers must check before
        // using it as a column.
        QCOMPARE(DS::columnOf(QStringLiteral("fanstatus")), int(DS::Fanstatus));
        QCOMPARE(DS::columnOf(QStringLiteral("nope")), -1);
        QStringList sortable;
        // Goes through all columns, so one that becomes sortable by accident fails the comparison
        // as well. The expected names stand in column order.
        for (int c = 0; c < DS::ColumnCount; ++c) {
            if (DS::isSortable(c))
                sortable << DS::columnName(c);
        }
        QCOMPARE(sortable, (QStringList{"id", "ip", "ghsavg", "temp", "tmax", "tavg", "elapsed", "updateAt", "mtmax"}));
        QCOMPARE(DS::minimumWidth(DS::UpdateAt), 190);
        QCOMPARE(DS::minimumWidth(DS::Pool), 0);
    }

    void sortsTheLoadedPage()
    {
        // The values are chosen so that numbers and texts sort differently: 800 < 9000 < 10000 as
        // numbers, but "10000" < "800" < "9000" as text. The last record has no hashrate.
        save({record("10.0.0.9", {{"updateAt", qint64(9000)}, {"ghsavg", "900"}}),
              record("10.0.0.10", {{"updateAt", qint64(10000)}, {"ghsavg", "1000"}}),
              record("10.0.0.8", {{"ghsavg", "80"}}), // no scan time
              record("10.0.0.7", {{"updateAt", qint64(800)}, {"execType", "2"}})});
        m_source->fetchInitialData(1, 15);
        QCOMPARE(shownIps(), (QStringList{"10.0.0.7", "10.0.0.9", "10.0.0.10", "10.0.0.8"}));

        // Views keep their selection in persistent indexes, so sort() has to move these along with
        // the rows.
        const QPersistentModelIndex tracked = m_source->index(1, DS::Ip); // 10.0.0.9
        m_source->sort(DS::UpdateAt, Qt::AscendingOrder);                 // numbers; an empty cell last in either order
        QCOMPARE(shownIps(), (QStringList{"10.0.0.7", "10.0.0.9", "10.0.0.10", "10.0.0.8"}));
        QCOMPARE(tracked.data().toString(), QStringLiteral("10.0.0.9"));
        m_source->sort(DS::UpdateAt, Qt::DescendingOrder);
        QCOMPARE(shownIps(), (QStringList{"10.0.0.10", "10.0.0.9", "10.0.0.7", "10.0.0.8"}));
        m_source->sort(DS::Ghsavg, Qt::AscendingOrder); // hashrates as numbers: 80 < 900 < 1000
        QCOMPARE(shownIps(), (QStringList{"10.0.0.8", "10.0.0.9", "10.0.0.10", "10.0.0.7"}));
        QCOMPARE(m_source->sortColumn(), int(DS::Ghsavg));
        m_source->sort(DS::Ip, Qt::AscendingOrder); // addresses part by part
        QCOMPARE(shownIps(), (QStringList{"10.0.0.7", "10.0.0.8", "10.0.0.9", "10.0.0.10"}));

        QSignalSpy layouts(m_source.get(), &QAbstractItemModel::layoutChanged);
        // A request for such a column is ignored: no layout change is signalled and the rows stay
        // as they are.
        m_source->sort(DS::Pool, Qt::DescendingOrder); // not sortable
        QCOMPARE(layouts.count(), 0);

        // Loading drops the chosen sorting, and sortColumn() returns to -1.
        m_source->loadPage(1, 15); // a load shows the query's order again
        QCOMPARE(m_source->sortColumn(), -1);
        QCOMPARE(shownIps().first(), QStringLiteral("10.0.0.7"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestPcTableDataSource)
#include "test_pc_table_data_source.moc"
