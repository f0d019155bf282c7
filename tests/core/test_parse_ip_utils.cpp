/*
 * Pins down how ParseIpUtils turns an address text into a list of ScanIpModel rows. Accepted forms
 * are a single address, a range in the fourth octet, ranges in the third and fourth together, and
 * a span between two whole addresses. Anything else, including reversed or oversized ranges, must
 * give an empty list, not a partial one. The three exposed patterns are also tested on their own
 * for matching the complete text.
 */
#include "utils/parse_ip_utils.h"

#include <QTest>

class TestParseIpUtils : public QObject {
    Q_OBJECT

    static QStringList ips(const QList<ScanIpModel> &rows)
    {
        // A row without an address becomes a visible marker, so the list comparison fails with a
        // readable difference instead of reading an empty optional.
        QStringList out;
        for (const ScanIpModel &r : rows)
            out << r.ip.value_or(QStringLiteral("<absent>"));
        return out;
    }

private slots:
    void expansion_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("single") << "10.10.1.5" << QStringList{"10.10.1.5"};
        // A resolver reads a leading zero as octal (010 is 8): the addresses are written plainly.
        QTest::newRow("single drops leading zeros") << "010.010.001.005" << QStringList{"10.10.1.5"};
        QTest::newRow("fourth range") << "10.10.1.250-255" << QStringList{"10.10.1.250", "10.10.1.251", "10.10.1.252",
                                                                          "10.10.1.253", "10.10.1.254", "10.10.1.255"};
        QTest::newRow("fourth range of one") << "10.10.1.7-7" << QStringList{"10.10.1.7"};
        QTest::newRow("fourth range drops its zeros")
            << "10.10.1.05-07" << QStringList{"10.10.1.5", "10.10.1.6", "10.10.1.7"};
        QTest::newRow("prefix drops its zeros") << "010.10.001.5-6" << QStringList{"10.10.1.5", "10.10.1.6"};
        // The fourth octet runs through its whole range before the third advances: 1.8, 1.9, then
        // 2.8, 2.9. The comparison is sensitive to this order.
        QTest::newRow("third and fourth, third slowest")
            << "10.10.1-2.8-9" << QStringList{"10.10.1.8", "10.10.1.9", "10.10.2.8", "10.10.2.9"};
        QTest::newRow("third range with zeros")
            << "10.10.01-02.005-006" << QStringList{"10.10.1.5", "10.10.1.6", "10.10.2.5", "10.10.2.6"};
        QTest::newRow("third range of one") << "192.168.3-3.0-1" << QStringList{"192.168.3.0", "192.168.3.1"};
        // This form counts through addresses as one number, so 40.255 is followed by 41.0.
        // Contrast the two-range form, where the fourth octet restarts at its own lower bound.
        QTest::newRow("whole addresses across the third octet")
            << "127.0.40.254-127.0.41.1" << QStringList{"127.0.40.254", "127.0.40.255", "127.0.41.0", "127.0.41.1"};
        QTest::newRow("whole addresses of one") << "10.10.1.5-10.10.1.5" << QStringList{"10.10.1.5"};
        QTest::newRow("whole addresses drop their zeros")
            << "010.10.1.255-10.10.002.000" << QStringList{"10.10.1.255", "10.10.2.0"};
    }
    void expansion()
    {
        QFETCH(QString, segment);
        QFETCH(QStringList, expected);
        const QList<ScanIpModel> rows = ParseIpUtils::parseIpSegment(segment, QStringLiteral("place-1"));
        QCOMPARE(ips(rows), expected);
        for (const ScanIpModel &r : rows) {
            QCOMPARE(r.ipSegment, segment);
            QCOMPARE(r.placeId, QStringLiteral("place-1"));
            QCOMPARE(r.port, 4028);
            // Parsing fills in just the address, segment, place and port; these fields must remain
            // unset.
            QVERIFY(!r.id && !r.targetIp && !r.mask && !r.gateway);
        }
    }

    void unrecognisedOrEmpty_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::newRow("fourth backwards") << "10.10.1.9-5";
        // The fourth range is valid here, so one reversed range is enough to reject the whole
        // text.
        QTest::newRow("third backwards") << "10.10.5-1.0-255";
        QTest::newRow("fourth backwards in form 3") << "10.10.1-2.9-5";
        QTest::newRow("octet 256") << "10.10.1.256";
        QTest::newRow("range end 256") << "10.10.1.0-256";
        QTest::newRow("asterisk") << "10.10.1.*";
        QTest::newRow("leading blank") << " 10.10.1.5";
        QTest::newRow("trailing blank") << "10.10.1.5 ";
        // In a regular expression a plain $ also matches before a final line feed, so this row
        // guards the strict end of the text.
        QTest::newRow("trailing line feed") << "10.10.1.5\n";
        QTest::newRow("blank inside range") << "10.10.1.1 - 5";
        QTest::newRow("range in first octet") << "10-11.10.1.5";
        QTest::newRow("range in second octet") << "10.10-11.1.5";
        QTest::newRow("trailing dot") << "10.10.1.5.";
        QTest::newRow("five octets") << "1.2.3.4.5";
        QTest::newRow("three octets") << "10.10.1";
        QTest::newRow("four digits") << "10.10.1.0001";
        QTest::newRow("open range") << "10.10.1.5-";
        // A range in the third octet is accepted only together with one in the fourth; "1-2.5-5"
        // would be the way to write this.
        QTest::newRow("third range without fourth range") << "10.10.1-2.5";
        // The first character is a Unicode digit outside ASCII 0-9 and must not pass as a 1.
        QTest::newRow("full-width digit") << QStringLiteral("１0.10.1.5");
        QTest::newRow("empty") << "";
        QTest::newRow("whole addresses backwards") << "10.10.2.1-10.10.1.255";
        QTest::newRow("whole addresses over 65536") << "10.10.0.0-10.11.0.0";
        QTest::newRow("whole addresses, octet 256") << "10.10.1.1-10.10.1.256";
    }
    void unrecognisedOrEmpty()
    {
        QFETCH(QString, segment);
        QVERIFY(ParseIpUtils::parseIpSegment(segment).isEmpty());
    }

    void placeIdDefaultsToNone()
    {
        const QList<ScanIpModel> rows = ParseIpUtils::parseIpSegment(QStringLiteral("10.10.1.1-3"));
        QCOMPARE(rows.size(), 3);
        // With the second argument left out, the place is the literal text "None", not an empty
        // string.
        for (const ScanIpModel &r : rows)
            QCOMPARE(r.placeId, QStringLiteral("None"));
    }

    void largestExpansionIsCompleteAndAscending()
    {
        const QString segment = QStringLiteral("10.10.0-255.0-255");
        const QList<ScanIpModel> rows = ParseIpUtils::parseIpSegment(segment, QStringLiteral("p"));
        // 256 values in the third octet times 256 in the fourth give 65536 rows, the full size a
        // two-range segment can reach.
        QCOMPARE(rows.size(), 65536);
        for (int i = 0; i < rows.size(); ++i) {
            // Quotient and remainder rebuild the expected address from the index: row 257 gives 1
            // and 1, so 10.10.1.1.
            const QString want = QStringLiteral("10.10.%1.%2").arg(i / 256).arg(i % 256);
            // Testing with a plain if builds the message just for the first wrong row, which then
            // ends the test.
            if (rows.at(i).ip != want || rows.at(i).ipSegment != segment)
                QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(rows.at(i).toString())));
        }
    }

    // At most one pattern may match a given text, so a caller can tell the forms apart by which
    // one does.
    void patternsMatchWholeTextOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("type1");
        QTest::addColumn<bool>("type2");
        QTest::addColumn<bool>("type3");
        QTest::newRow("address") << "192.168.3.1" << true << false << false;
        QTest::newRow("fourth range") << "192.168.3.1-10" << false << true << false;
        QTest::newRow("two ranges") << "192.168.1-3.1-10" << false << false << true;
        // Both line feed rows take a text accepted above and add one character, which must turn
        // the match off in all three patterns.
        QTest::newRow("address with line feed") << "192.168.3.1\n" << false << false << false;
        QTest::newRow("range with line feed") << "192.168.3.1-10\n" << false << false << false;
    }
    void patternsMatchWholeTextOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, type1);
        QFETCH(bool, type2);
        QFETCH(bool, type3);
        QCOMPARE(ParseIpUtils::ipType1().match(text).hasMatch(), type1);
        QCOMPARE(ParseIpUtils::ipType2().match(text).hasMatch(), type2);
        QCOMPARE(ParseIpUtils::ipType3().match(text).hasMatch(), type3);
    }
};

QTEST_GUILESS_MAIN(TestParseIpUtils)
#include "test_parse_ip_utils.moc"
