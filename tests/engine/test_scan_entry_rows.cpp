/*
 * Feeds hand-written miner replies to the scan entry parser and checks the rows that end up in the
 * machine log. parse() joins an address and its replies into one entry text and has a
 * ScanEntryParser read it back; the tests then save the records through the store's logDao and
 * check what it returns. The replies go in a fixed order: status report, version, pools, IP. Each
 * data row gets a fresh FarmStore, so row counts start from nothing and the log text belongs to
 * that row alone.
 */
#include "engine/abnormal_classifier.h"
#include "engine/scan_entry_parser.h"
#include "farm_store.h"

#include <QTest>

namespace {

// The address parse() uses by default, and the one the log line about an odd reply has to name.
const QString kIp = QStringLiteral("127.92.0.7");

// An empty dnaItem leaves the report without a DNA item, while "DNA[]" gives one with no content;
// the tests cover both. The GHSspd value is checked again in oddReplyCostsOnlyItsOwnFields().
QString estats(const QString &dnaItem)
{
    return QStringLiteral("STATUS=S,When=1700000000,Code=70,Msg=estats|ID=AVA100,Elapsed=100,Ver[1366-21042601] ") +
           dnaItem + QStringLiteral(" Elapsed[100] Fan1[3000] GHSspd[98000.5] SoftOFF[0]|");
}

// The data rows below make their odd replies by replacing exact pieces of this text and of kPools,
// such as "1366" with its quotes or the word true. If a piece changes here, the replacement finds
// nothing and the row tests a good reply.
const QString kVersion = QStringLiteral("{\"STATUS\":[{\"STATUS\":\"S\"}],\"VERSION\":[{\"CGMiner\":\"4.11.1\","
                                        "\"MODEL\":\"1366\",\"MAC\":\"02ab\"}]}");
const QString kPools = QStringLiteral("{\"STATUS\":[{\"STATUS\":\"S\"}],\"POOLS\":[{\"POOL\":0,\"URL\":\"u0\","
                                      "\"User\":\"w\",\"Accepted\":12,\"Stratum Active\":true}]}");
// The words are read by position: the first becomes ipProtocol, the third mask and the fourth
// gateway, as the shortened IP items below show.
const QString kIpReply = QStringLiteral("STATUS=S,Code=119,Msg=IP[S 10.0.0.9 255.255.0.0 10.0.0.1 10.0.0.1]|");

} // namespace

// How the replies of one miner become its row in the status table, when a miner answers in
// ways the happy path does not expect.
class TestScanEntryRows : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;

    // Uses the current place of m_store, so it works only between init() and cleanup().
    std::optional<MachineLogModel> parse(const QStringList &replies, const QString &ip = kIp) const
    {
        const ScanEntryParser parser(m_store->places->currentPlaceId(), AbnormalClassifier());
        return parser.parse(ScanEntryParser::entryText(ip, replies));
    }

private slots:
    void init() { m_store = std::make_unique<FarmStore>(); }
    void cleanup() { m_store.reset(); }

    // Two miners at two addresses scanned in the same run: each keeps its row, whatever DNA
    // they report (two miners may share one).
    void everyAddressKeepsItsRow_data()
    {
        QTest::addColumn<QString>("firstDna");
        QTest::addColumn<QString>("secondDna");
        QTest::addColumn<int>("rows");
        QTest::newRow("neither reports a DNA") << QString() << QString() << 2;
        QTest::newRow("empty DNA items") << QStringLiteral("DNA[]") << QStringLiteral("DNA[]") << 2;
        QTest::newRow("one without DNA") << QString() << QStringLiteral("DNA[020100001a2b3c4d]") << 2;
        QTest::newRow("same DNA")
            << QStringLiteral("DNA[020100001a2b3c4d]") << QStringLiteral("DNA[020100001a2b3c4d]") << 2;
    }
    void everyAddressKeepsItsRow()
    {
        QFETCH(QString, firstDna);
        QFETCH(QString, secondDna);
        QFETCH(int, rows);
        const QList<MachineLogModel> saved{
            *parse({estats(firstDna), kVersion, kPools, kIpReply}, QStringLiteral("127.92.0.1")),
            *parse({estats(secondDna), kVersion, kPools, kIpReply}, QStringLiteral("127.92.0.2"))};
        m_store->logDao->saveBatchMachineLog(saved);
        QCOMPARE(m_store->logDao->selectCount(), rows);
        // A later scan of the same farm does not multiply the rows either.
        m_store->logDao->cleanMachineLog();
        // Saving the same two records again must give 2 rows, not 4.
        m_store->logDao->saveBatchMachineLog(saved);
        QCOMPARE(m_store->logDao->selectCount(), rows);
    }

    // One odd reply besides a good status report: the row is stored with everything else
    // that could be read, the odd field is left empty, and the log names the miner and the field.
    void oddReplyCostsOnlyItsOwnFields_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("pools");
        QTest::addColumn<QString>("ipReply");
        // These keys are the names used by MachineLogModel::toJson(). An empty emptyKey or logged
        // means that the row makes no such check.
        QTest::addColumn<QString>("emptyKey");
        QTest::addColumn<QString>("keptKey");
        QTest::addColumn<QString>("keptValue");
        QTest::addColumn<QString>("logged");

        // The cut falls just after the opening quote and first letter of "MODEL". The CGMiner
        // value before it is complete, but the text is no longer valid JSON, so cgminer stays
        // empty as well.
        QTest::newRow("version truncated") << kVersion.left(60) << kPools << kIpReply << "cgminer"
                                           << "pool1Url"
                                           << "u0"
                                           << "version";
        // Without its quotes the model becomes a JSON number. Only type is lost; mac, from the
        // same object, is kept. The QString copy is needed because replace() changes the string it
        // is called on.
        QTest::newRow("version number for a text")
            << QString(kVersion).replace(QStringLiteral("\"1366\""), QStringLiteral("1366")) << kPools << kIpReply
            << "type"
            << "mac"
            << "02ab"
            << "VERSION.MODEL";
        // The doubled backslash puts the escape into the JSON text itself, where it names half of
        // a surrogate pair. Nothing is asserted about mac here, only that the pools are still
        // read.
        QTest::newRow("version lone surrogate")
            << QString(kVersion).replace(QStringLiteral("\"02ab\""), QStringLiteral("\"02\\udc00\"")) << kPools
            << kIpReply << ""
            << "pool1Url"
            << "u0"
            << "";
        // fromUtf8() turns the two invalid bytes into replacement characters, so the parser gets
        // valid text with an odd model in it, and mac must still be read.
        QTest::newRow("version invalid UTF-8")
            << QString::fromUtf8("{\"VERSION\":[{\"MODEL\":\"13\xff\xfe\",\"MAC\":\"02ab\"}]}") << kPools << kIpReply
            << ""
            << "mac"
            << "02ab"
            << "";
        QTest::newRow("pools not JSON") << kVersion << QStringLiteral("{") << kIpReply << "pool1Url"
                                        << "type"
                                        << "1366"
                                        << "pools";
        // A text where a boolean is expected empties this one field; the accepted count of the
        // same pool is kept.
        QTest::newRow("Stratum Active yes")
            << kVersion << QString(kPools).replace(QStringLiteral("true"), QStringLiteral("\"yes\"")) << kIpReply
            << "pool1StratumActive"
            << "pool1Accepted"
            << "12"
            << "Stratum Active";
        // The 7 takes index 0 and moves the real pool to index 1. The log names the bad entry by
        // its index, and the real pool still fills pool1Url.
        QTest::newRow("pool entry not an object")
            << kVersion << QString(kPools).replace(QStringLiteral("\"POOLS\":["), QStringLiteral("\"POOLS\":[7,"))
            << kIpReply << ""
            << "pool1Url"
            << "u0"
            << "POOLS[0]";
        // With three words the mask is present and the fourth, the gateway, is missing.
        QTest::newRow("IP item of three words") << kVersion << kPools << "IP[D 10.0.0.4 255.0.0.0]"
                                                << "gateway"
                                                << "mask"
                                                << "255.0.0.0"
                                                << "gateway";
        QTest::newRow("IP item of one word") << kVersion << kPools << "Msg=IP[DHCP]|"
                                             << "mask"
                                             << "ipProtocol"
                                             << "DHCP"
                                             << "mask";
    }
    void oddReplyCostsOnlyItsOwnFields()
    {
        QFETCH(QString, version);
        QFETCH(QString, pools);
        QFETCH(QString, ipReply);
        QFETCH(QString, emptyKey);
        QFETCH(QString, keptKey);
        QFETCH(QString, keptValue);
        QFETCH(QString, logged);

        const std::optional<MachineLogModel> record =
            parse({estats(QStringLiteral("DNA[020100001a2b3c4d]")), version, pools, ipReply});
        QVERIFY(record);
        // The record goes through the store and back, so the checks see what was saved and not
        // just what was parsed.
        m_store->logDao->saveBatchMachineLog({*record});
        const QList<MachineLogModel> rows = m_store->logDao->getMachineLogList(1);
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.first().toJson();
        QCOMPARE(row.value(QStringLiteral("ip")).toString(), kIp);
        // Checked for each row: the status report is sound in all of them and must not suffer from
        // another reply.
        QCOMPARE(row.value(QStringLiteral("ghsspd")).toString(), QStringLiteral("98000.5")); // the status report
        QCOMPARE(row.value(keptKey).toString(), keptValue);
        if (!emptyKey.isEmpty())
            QVERIFY2(row.value(emptyKey).toString().isEmpty(), qPrintable(row.value(emptyKey).toString()));
        if (!logged.isEmpty()) {
            const QStringList lines = m_store->box->logText().split(QLatin1Char('\n'));
            bool named = false;
            // The address and the field have to be in the same log line; finding them in two
            // different lines is not enough.
            for (const QString &line : lines)
                named = named || (line.contains(kIp) && line.contains(logged));
            // On failure the last 2000 characters of the log are printed.
            QVERIFY2(named, qPrintable(m_store->box->logText().right(2000)));
        }
    }
};

// Runs without a GUI application, as nothing here uses widgets.
QTEST_GUILESS_MAIN(TestScanEntryRows)
#include "test_scan_entry_rows.moc"
