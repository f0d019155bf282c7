/*
 * Checks the text helpers of HiUtils: temperatures converted from string to string, two spellings
 * of a UUID, and timestamps written as local time. The temperature tests are data driven: Qt Test
 * runs a _data() slot first, then calls the slot of the same name once for each row, which fetches
 * its columns by name. A failed conversion shows as an empty result plus a log line, so that test
 * alone sets up a sandbox to read the log from.
 */
#include "settings_sandbox.h"

#include "utils/hi_utils.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestHiUtilsFormat : public QObject {
    Q_OBJECT

private slots:
    void temperatures_data()
    {
        // Names and types here have to match the QFETCH calls in temperatures(), as a mismatch
        // shows only at run time. Both results start from the same input, so a row is no round
        // trip: 35 gives 35 × 9/5 + 32 = 95.00 one way and (35 − 32) × 5/9 = 1.67 the other.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("fahrenheit"); // celsiusToFahrenheit(input)
        QTest::addColumn<QString>("celsius");    // fahrenheitToCelsius(input)
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("35") << "35"
                            << "95.00"
                            << "1.67";
        QTest::newRow("100") << "100"
                             << "212.00"
                             << "37.78";
        QTest::newRow("-40 is the same on both scales") << "-40"
                                                        << "-40.00"
                                                        << "-40.00";
        QTest::newRow("decimals") << "37.5"
                                  << "99.50"
                                  << "3.06";
        QTest::newRow("zero") << "0"
                              << "32.00"
                              << "-17.78";
        QTest::newRow("32") << "32"
                            << "89.60"
                            << "0.00";
        // -17.7779 × 9/5 + 32 is about -0.0002, which plain two-decimal formatting would print as
        // "-0.00"; the sign has to go.
        QTest::newRow("tiny negative rounds to plain zero") << "-17.7779"
                                                            << "0.00"
                                                            << "-27.65";
        QTest::newRow("exponent") << "1e2"
                                  << "212.00"
                                  << "37.78";
        QTest::newRow("surrounding blanks") << " 20 "
                                            << "68.00"
                                            << "-6.67";
    }
    void temperatures()
    {
        QFETCH(QString, input);
        QFETCH(QString, fahrenheit);
        QFETCH(QString, celsius);
        QCOMPARE(HiUtils::celsiusToFahrenheit(input), fahrenheit);
        QCOMPARE(HiUtils::fahrenheitToCelsius(input), celsius);
    }

    void notANumberGivesEmptyAndALogLine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("word") << "abc";
        QTest::newRow("unit suffix") << "35°C";
        QTest::newRow("comma") << "1,5";
        QTest::newRow("infinity") << "inf";
        QTest::newRow("nan") << "nan";
    }
    void notANumberGivesEmptyAndALogLine()
    {
        QFETCH(QString, input);
        // Local to the slot, so each row gets its own, and it has to exist before the conversions
        // that write to the log.
        SettingsSandbox box; // private log file
        QCOMPARE(HiUtils::celsiusToFahrenheit(input), QString());
        QCOMPARE(HiUtils::fahrenheitToCelsius(input), QString());
        const QStringList lines = box.logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per failed conversion, in call order. QCOMPARE leaves the slot when it fails,
        // so the indexing below stays within the list.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains(QStringLiteral("] [celsiusToFahrenheit]摄氏度转换华氏度 出现异常 - ")));
        QVERIFY(lines[1].contains(QStringLiteral("] [fahrenheitToCelsius]华氏度转换摄氏度 出现异常 - ")));
        QVERIFY(lines[0].contains(input));
    }

    void ids()
    {
        // The fixed 4 is the version digit of a random UUID and [89ab] its variant digit; 12 + 1 +
        // 3 + 1 + 15 makes 32 digits without dashes.
        const QRegularExpression hex(QStringLiteral("^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$"));
        const QRegularExpression dashed(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 100; ++i) {
            const QString a = HiUtils::uuidHex();
            const QString b = HiUtils::uuid36();
            QVERIFY2(hex.match(a).hasMatch(), qPrintable(a));
            QVERIFY2(dashed.match(b).hasMatch(), qPrintable(b));
            seen << a << b;
        }
        // Two ids a round for 100 rounds: a single repeat would leave the set smaller than 200.
        QCOMPARE(seen.size(), 200);
    }

    void timestampsInLocalTime()
    {
        // Built without a time zone, so it is local time and the expected text holds wherever the
        // test runs. Adding 999 ms stays within the same second, which shows that milliseconds are
        // cut off, not rounded.
        const QDateTime local(QDate(2024, 3, 9), QTime(7, 5, 3));
        QCOMPARE(HiUtils::formatTimestamp(local.toMSecsSinceEpoch()), QStringLiteral("2024-03-09 07:05:03"));
        QCOMPARE(HiUtils::formatTimestamp(local.toMSecsSinceEpoch() + 999), QStringLiteral("2024-03-09 07:05:03"));
    }
};

QTEST_GUILESS_MAIN(TestHiUtilsFormat)
#include "test_hi_utils_format.moc"
