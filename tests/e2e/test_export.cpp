/*
 * Drives the CSV export through the real window and reads the written file back, comparing it with
 * the database rows the table is built from. One start-up scan fills the database, and the tests
 * then share that window, farm and output directory, so a setting or search left behind by one
 * test is seen by the next. Table exports go from a submitted search through a click on the export
 * button, a save dialog answered in advance and the exporter's finished signal to a small CSV
 * parser. File name suggestions are checked on their own, without the window.
 */
#include "app_window_fixture.h"

#include "db/machine_log_dao.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "model/custom_columns_model.h"
#include "model/pool_model.h"
#include "model/trigger_model.h"
#include "mvvm/pc_home/export/home_export.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/run_summaries.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "utils/hi_utils.h"
#include "widget/snack_bar.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.96.0.1-45");
// Its pool address is a formula a spreadsheet would run, and it is not the farm's pool.
const QString kFormulaPool = QStringLiteral("127.96.0.7");
// The commas and quotes inside the formula also make the writer quote this cell and double its
// inner quotes, so the same value tests both escaping and formula handling.
const QString kFormula = QStringLiteral("=HYPERLINK(\"http://x\",\"y\")");
const QString kOtherPool = QStringLiteral("127.96.0.30");

// RFC 4180 as a spreadsheet reads it.
QList<QStringList> parseCsv(const QString &text)
{
    // A record is stored only when its CRLF is reached, so text after the last CRLF is dropped and
    // a file lacking the final line end comes out one record short. Empty text gives no records.
    QList<QStringList> records;
    QStringList record;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted cell stands for one quote: "a""b" is read as a"b. At
            // the end of the text mid() returns an empty string, so a final quote takes the
            // closing branch.
            if (c == QLatin1Char('"') && text.mid(i + 1, 1) == QLatin1String("\"")) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << cell;
            // Outside quotes only the pair CRLF ends a record; a lone CR or LF falls through to
            // the last branch and stays in the cell, where a comparison will show it.
            cell.clear();
        } else if (c == QLatin1Char('\r') && text.mid(i, 2) == QLatin1String("\r\n")) {
            record << cell;
            records << record;
            record.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return records;
}

} // namespace

// The CSV export of the real window over a farm of 45 miners on 127.96.0.x, two of them with
// a pool abnormality (listed first by the table).
class TestExport final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *m_page = nullptr;
    QTemporaryDir m_out;

    PcHomeController *home() const { return m_app.home(); }
    MachineLogDao *dao() const { return DbService::to()->machineLogDao(); }

    // The table's own query for the search: every row, in order.
    QStringList tableIps(const QString &search) const
    {
        // One page of 100000 rows holds the whole result here, which gives the expected order
        // without paging. A row without an IP still adds an empty string, so the count stays true.
        QStringList ips;
        for (const MachineLogModel &row : dao()->getMachineLogList(1, 100000, search))
            ips << row.ip.value_or(QString());
        return ips;
    }

    // Runs an export to a new file answered in the save dialog; the file's records.
    QList<QStringList> exportVia(const std::function<void()> &start, const QString &name)
    {
        const QString path = m_out.filePath(name);
        // The answer has to be in place before start(), because the click opens the save dialog.
        // The spy is also connected first, so that a finish during start() is recorded.
        m_app.dialogs()->answerSaveFile(path);
        QSignalSpy done(m_page->exporter(), &HomeExport::finished);
        start();
        // wait() reports only signals that arrive while it runs; isEmpty() accepts one that was
        // already recorded. Each failure in this method returns an empty list, which callers
        // notice by the missing header record.
        if (!done.wait(kLimitMs) && done.isEmpty())
            return {};
        if (!done.first().at(0).toBool())
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        // These three bytes are the UTF-8 byte order mark, which tells a spreadsheet the encoding.
        // A file without it counts as a failed export.
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return {};
        return parseCsv(QString::fromUtf8(bytes.mid(3)));
    }

    QList<QStringList> exportTable(const QString &search, const QString &name)
    {
        home()->onSubmitted(search); // the export writes what the table shows
        return exportVia([this] { QTest::mouseClick(m_page->headerRow()->exportButton(), Qt::LeftButton); }, name);
    }

    // Cells of one column without the header, which is record 0. value() gives an empty string for
    // a record that is too short, so a missing cell shows up as a difference instead of stopping
    // the run.
    static QStringList column(const QList<QStringList> &records, int index)
    {
        QStringList cells;
        for (int r = 1; r < records.size(); ++r)
            cells << records.at(r).value(index);
        return cells;
    }

private slots:
    // The order matters: miners get their odd pools before the farm starts, and the pool, trigger
    // and network segment are stored before the scan whose rows the other tests read.
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        QVERIFY(m_app.prepareProfile());
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        m_farm->updateState(kFormulaPool, [](MinerState &s) { s.pools[0].url = kFormula; });
        m_farm->updateState(kOtherPool, [](MinerState &s) { s.pools[0].url = QStringLiteral("stratum+tcp://o:1"); });
        m_farm->start();
        QVERIFY(m_app.openServices());
        PlaceService *places = PlaceService::to();
        const FarmOptions &farm = m_farm->options();
        // The known pool copies the worker and addresses from the farm's own options, so the 43
        // untouched miners match it and only the two changed above stand out.
        places->pools()->addPool(PoolModel{QStringLiteral("pool-a"), QStringLiteral("A"), farm.poolWorker,
                                           farm.poolUrls.at(0), farm.poolUrls.at(1), farm.poolUrls.at(2),
                                           QStringLiteral("x")});
        places->triggers()->addTrigger(TriggerModel{QStringLiteral("t-pool"), places->currentPlaceId(),
                                                    QStringLiteral("1"), QStringLiteral("A"), std::nullopt, true});
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 45);
        places->scanSettings()->changeThreadDelay(0);
        QVERIFY(m_page = m_app.showWindow());
        m_app.scan(kLimitMs);
        QCOMPARE(dao()->selectCount(), 45);
    }

    void cleanupTestCase()
    {
        // The window and its services go first, while the miners they talk to still exist.
        m_app.close();
        m_farm.reset();
    }

    void suggestsFarmAndDate_data()
    {
        QTest::addColumn<QString>("farm");
        QTest::addColumn<QString>("offered");
        QTest::newRow("unsafe characters")
            << QStringLiteral("North/Hall: 2") << QStringLiteral("North_Hall_ 2-2024-03-05.csv");
        QTest::newRow("dots only") << QStringLiteral("..") << QStringLiteral("Tallow-2024-03-05.csv");
        // A file name has at most 255 bytes: a long farm name is cut, never inside a character.
        QTest::newRow("10,000 letters") << QString(10000, QLatin1Char('N'))
                                        << QString(120, QLatin1Char('N')) + QStringLiteral("-2024-03-05.csv");
        // The limit is counted in UTF-8 bytes: this character takes 3, so 40 of them fill the same
        // 120 bytes as the 120 letters above. The date and extension add 15, giving 135 in all.
        QTest::newRow("wide characters") << QString(5000, QChar(0x5317))
                                         << QString(40, QChar(0x5317)) + QStringLiteral("-2024-03-05.csv");
        // Each of these takes 4 bytes in UTF-8 and two QChars, so 30 fit into 120 bytes; a cut
        // between the two halves would leave an invalid character.
        QTest::newRow("surrogate pairs") << QString::fromUcs4(std::u32string(3000, U'\U0001F525').c_str())
                                         << QString::fromUcs4(std::u32string(30, U'\U0001F525').c_str()) +
                                                QStringLiteral("-2024-03-05.csv");
        // The first 120 bytes are 119 letters and one blank; the blank at the cut is removed,
        // leaving 119 letters before the date.
        QTest::newRow("cut before blanks") << QString(119, QLatin1Char('a')) + QStringLiteral("  tail")
                                           << QString(119, QLatin1Char('a')) + QStringLiteral("-2024-03-05.csv");
    }
    void suggestsFarmAndDate()
    {
        QFETCH(QString, farm);
        QFETCH(QString, offered);
        const QString name = HomeExport::suggestedFileName(farm, QDate(2024, 3, 5));
        QCOMPARE(name, offered);
        QVERIFY(name.toUtf8().size() <= 255);
    }

    // Every row matching the search, once, in the table's order, whatever page shows.
    void everyMatchingRowAcrossPages_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("rows");
        QTest::newRow("all rows, three pages") << QString() << 45;
        // A plain search matches part of an address: the one ending in .1 and those from .10 to
        // .19, which makes 11.
        QTest::newRow("contains") << QStringLiteral("127.96.0.1") << 11;
        // Commas turn the search into a list of whole addresses; as a plain search, the one ending
        // in .3 would also bring .30 to .39.
        QTest::newRow("exact list") << QStringLiteral("127.96.0.3,127.96.0.30,127.96.0.7") << 3;
        // Without matches the file still holds its header record, so the check for empty records
        // passes and the column has no cells.
        QTest::newRow("nothing") << QStringLiteral("10.9.9.9") << 0;
    }

    void everyMatchingRowAcrossPages()
    {
        QFETCH(QString, search);
        QFETCH(int, rows);
        // The 45 rows span three pages only at this page size; a larger one would let an export of
        // just the visible page pass.
        QCOMPARE(home()->rowsPerPage(), 15);
        const QList<QStringList> records =
            exportTable(search, QStringLiteral("table-%1.csv").arg(QTest::currentDataTag()));
        QVERIFY(!records.isEmpty());
        const int ipColumn = int(records.first().indexOf(QStringLiteral("IP")));
        QVERIFY(ipColumn >= 0);
        const QStringList ips = column(records, ipColumn);
        QCOMPARE(ips.size(), rows);
        QCOMPARE(ips, tableIps(search));
        if (search.isEmpty()) {
            // Abnormal rows first, as the table lists them.
            QCOMPARE(QSet<QString>(ips.cbegin(), ips.cbegin() + 2), (QSet<QString>{kFormulaPool, kOtherPool}));
            // The size check above has already ensured 45 entries; 45 different addresses then
            // mean that no row was repeated at a page boundary.
            QCOMPARE(QSet<QString>(ips.cbegin(), ips.cend()).size(), 45);
        }
        // The grid's page is left as it was.
        QVERIFY(home()->dataSource()->rowCount() <= 15);
    }

    // The miner's text reaches the file as text a spreadsheet never runs.
    void formulaFromAMinerStaysText()
    {
        const QList<QStringList> records = exportTable(kFormulaPool + QLatin1Char(','), QStringLiteral("formula.csv"));
        QCOMPARE(records.size(), 2);
        const int poolColumn = int(records.first().indexOf(QStringLiteral("Pool")));
        QVERIFY(poolColumn >= 0);
        // The leading apostrophe keeps a spreadsheet from reading the equals sign as the start of
        // a formula. The rest must come back unchanged after unquoting.
        QCOMPARE(records.at(1).at(poolColumn), QLatin1Char('\'') + kFormula);
    }

    // The chosen columns in their order, the chosen unit, the headers in the chosen language.
    void chosenColumnsUnitAndLanguage()
    {
        CustomColumnsModel choice = home()->customColumns();
        choice.setColumnShown(QStringLiteral("dna"), false);
        choice.setColumnShown(QStringLiteral("ghsavg"), false);
        home()->onChangeCustomColumns(choice);
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 2);
        AppLocale::apply(QStringLiteral("zh"));

        const QList<QStringList> records =
            exportTable(QStringLiteral("127.96.0.2,127.96.0.3"), QStringLiteral("zh.csv"));
        using Col = PcTableDataSource::Column;
        // Built while Chinese is still active, since headerText() follows the current language.
        const QStringList expected{QStringLiteral("IP"),
                                   PcTableDataSource::headerText(Col::Temp) + QStringLiteral("(°F)"),
                                   PcTableDataSource::headerText(Col::Tmax) + QStringLiteral("(°F)"),
                                   PcTableDataSource::headerText(Col::Tavg) + QStringLiteral("(°F)")};

        // Language, unit and columns are put back before the first check, because a failing
        // QCOMPARE returns at once and would leave them changed for the tests that follow.
        AppLocale::apply(QStringLiteral("en"));
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 1);
        choice.setColumnShown(QStringLiteral("dna"), true);
        choice.setColumnShown(QStringLiteral("ghsavg"), true);
        home()->onChangeCustomColumns(choice);

        QCOMPARE(records.size(), 3);
        const QStringList header = records.first();
        QCOMPARE(header.mid(0, 4), expected);
        // The expected headers come from the same function the program uses, so they would agree
        // even if the language had not changed; this literal proves that it did.
        QCOMPARE(expected.at(1), QStringLiteral("温度(°F)"));
        QVERIFY(!header.contains(QStringLiteral("DNA")));
        QVERIFY(!header.contains(QStringLiteral("一小时平均算力")));
        // The two columns hidden above account for two of the three; one more of the table's
        // columns has no place in this file.
        QCOMPARE(header.size(), PcTableDataSource::ColumnCount - 3);
        const std::optional<MachineLogModel> stored =
            dao()->getMachineLogList(1, 1, QStringLiteral("127.96.0.2,")).value(0);
        QVERIFY(stored && stored->tmax);
        // Column 2 is Tmax, after IP and Temp. The database keeps Celsius, so the cell must equal
        // the converted stored value.
        QCOMPARE(records.at(1).at(2), HiUtils::celsiusToFahrenheit(*stored->tmax));
    }

    // The summary's second action writes its failed miners, one left the table included.
    void failureListOfASummary()
    {
        // Outside the scanned range, so the database has no row for it.
        const QString gone = QStringLiteral("127.96.9.9");
        home()->summaries()->showCounts({QStringLiteral("127.96.0.4")},
                                        {QStringLiteral("127.96.0.1"), kOtherPool, gone});
        SnackBar *bar = m_page->sheets()->snackBar();
        QVERIFY(bar && bar->secondActionButton());
        const QList<QStringList> records = exportVia(
            [bar] { QTest::mouseClick(bar->secondActionButton(), Qt::LeftButton); }, QStringLiteral("failed.csv"));
        QCOMPARE(records.size(), 4);
        const int ipColumn = int(records.first().indexOf(QStringLiteral("IP")));
        // Table order (the abnormal one first), the one without a row at the end.
        QCOMPARE(column(records, ipColumn), (QStringList{kOtherPool, QStringLiteral("127.96.0.1"), gone}));
        QVERIFY(!records.at(1).at(records.first().indexOf(QStringLiteral("Pool"))).isEmpty());
        // Joining all cells gives just the address, so every other cell of this record is empty.
        QCOMPARE(records.at(3).join(QString()), gone);
    }

    void cancelledOrUnwritableLeavesNoFile()
    {
        QSignalSpy done(m_page->exporter(), &HomeExport::finished);
        m_app.dialogs()->answerSaveFile(std::nullopt);
        QTest::mouseClick(m_page->headerRow()->exportButton(), Qt::LeftButton);
        // Cancelling is not a failed export: finished stays silent, which is why the same spy must
        // count exactly 1 after the second attempt.
        QCOMPARE(done.count(), 0);

        // The directory is never created, so the file cannot be opened for writing.
        const QString path = m_out.filePath(QStringLiteral("missing-dir/table.csv"));
        const qsizetype asked = m_app.dialogs()->questions().size();
        m_app.dialogs()->answerSaveFile(path);
        QTest::mouseClick(m_page->headerRow()->exportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kLimitMs);
        QCOMPARE(done.first().at(0).toBool(), false);
        QVERIFY(!QFile::exists(path));
        const ScriptedDialogs::Question alert = m_app.dialogs()->questions().last();
        // The second attempt asks twice: the save dialog, then the alert about the failure.
        QCOMPARE(m_app.dialogs()->questions().size(), asked + 2);
        QCOMPARE(alert.kind, ScriptedDialogs::Kind::Alert);
        QCOMPARE(alert.title, QStringLiteral("Export failed"));
        QVERIFY(alert.message.contains(QDir::toNativeSeparators(path)));
    }
};

// Qt Test runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase, so moving a test changes the state it starts from.
QTEST_MAIN(TestExport)
#include "test_export.moc"
