/*
 * Feeds texts to the segment validator and checks its answer: no value for an acceptable segment,
 * one fixed message for the others. The rows cover single addresses, ranges in the third and
 * fourth octets, and ranges between two whole addresses, with their limits on order and size.
 */
#include "utils/hi_utils.h"

#include <QTest>

class TestValidatorSegment : public QObject {
    Q_OBJECT

private slots:
    void validate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("address") << "192.168.3.1" << true;
        QTest::newRow("address with zeros") << "010.10.1.5" << true;
        QTest::newRow("fourth range") << "10.10.1.0-255" << true;
        // Equal ends are allowed and name one address.
        QTest::newRow("fourth range of one") << "10.10.1.7-7" << true;
        QTest::newRow("two ranges") << "10.10.1-10.0-255" << true;
        QTest::newRow("largest") << "10.10.0-255.0-255" << true;
        QTest::newRow("whole addresses") << "127.0.40.1-127.0.41.200" << true;
        QTest::newRow("whole addresses, largest") << "10.10.0.0-10.10.255.255" << true;
        QTest::newRow("whole addresses over 65536") << "10.10.0.0-10.11.0.0" << false;
        // The fourth octet rises from 1 to 255 but the third falls from 2 to 1, so whole addresses
        // must be compared, not just the last octets.
        QTest::newRow("whole addresses backwards") << "10.10.2.1-10.10.1.255" << false;

        // Right shape but no address at all: refused instead of storing an empty segment.
        QTest::newRow("fourth backwards") << "10.10.1.9-5" << false;
        QTest::newRow("third backwards") << "10.10.5-1.0-255" << false;
        QTest::newRow("fourth backwards in form 3") << "10.10.1-2.9-5" << false;

        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading blank") << " 10.10.1.5" << false;
        QTest::newRow("trailing blank") << "10.10.1.5 " << false;
        // A regular expression ending in $ can still match before a final line feed, so this case
        // needs its own row.
        QTest::newRow("trailing line feed") << "10.10.1.5\n" << false;
        QTest::newRow("octet 256") << "10.10.1.256" << false;
        QTest::newRow("range to 256") << "10.10.1.0-256" << false;
        QTest::newRow("asterisk") << "10.10.1.*" << false;
        QTest::newRow("range in first octet") << "10-11.10.1.5" << false;
        QTest::newRow("trailing dot") << "10.10.1.5." << false;
        QTest::newRow("five octets") << "1.2.3.4.5" << false;
        QTest::newRow("cidr") << "10.10.1.0/24" << false;
        QTest::newRow("host name") << "miner.local" << false;
    }
    void validate()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QString> message = HiUtils::validatorSegment(text);
        if (valid)
            QVERIFY2(!message, qPrintable(message.value_or(QString())));
        else
            QCOMPARE(message, QStringLiteral("网段不合法请检查格式"));
    }
};

QTEST_GUILESS_MAIN(TestValidatorSegment)
#include "test_validator_segment.moc"
