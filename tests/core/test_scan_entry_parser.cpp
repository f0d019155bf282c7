/*
 * Checks both directions of ScanEntryParser: entryText turns an ip and its replies into a text,
 * and readEntry must give the same ip and replies back. A second test feeds readEntry hand-written
 * texts, so the reader is also judged without the writer. QtTest runs each _data slot first, then
 * calls the slot of the same name once per row, with QFETCH picking the columns.
 */
#include "engine/scan_entry_parser.h"
#include "utils/hi_error.h"

#include <QTest>

// Address entries travel from the scan workers as JSON texts; the reader must give back
// exactly what was written, whatever the replies hold.
class TestScanEntryParser : public QObject {
    Q_OBJECT

private slots:
    void entriesReadBackExactly_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("no reply") << QStringList{QStringLiteral("未响应")};
        QTest::newRow("plain replies") << QStringList{QStringLiteral("STATUS=S,When=1|Ver[1366-xx]"), QString(),
                                                      QStringLiteral("{\"POOLS\":[]}"), QString()};
        QTest::newRow("quotes, backslashes, slashes")
            << QStringList{QStringLiteral("a\"b\\c/d"), QStringLiteral("\\\\\"\"")};
        QTest::newRow("control characters")
            << QStringList{QStringLiteral("line\nbreak\ttab\r\b\f") + QChar(1) + QChar(0x1f)};
        QTest::newRow("non-ASCII") << QStringList{QStringLiteral("温度 °C ✓ ") + QString::fromUcs4(U"\U0001F600")};
        QTest::newRow("empty texts") << QStringList{QString(), QString(), QString(), QString()};
    }

    void entriesReadBackExactly()
    {
        QFETCH(QStringList, values);
        const QString ip = QStringLiteral("127.0.0.1");
        const ScanEntryParser::Entry entry = ScanEntryParser::readEntry(ScanEntryParser::entryText(ip, values));
        QCOMPARE(entry.ip, ip);
        QCOMPARE(entry.values, values);
    }

    void otherSpellingsOfAnEntryAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values"); // empty: the text is refused
        QTest::newRow("blanks") << " { \"key\" : \"h\" , \"value\" : [ \"a\" , \"\\u00e9\" ] } "
                                << QStringList{"a", "é"};
        QTest::newRow("keys swapped") << "{\"value\":[\"a\"],\"key\":\"h\"}" << QStringList{"a"};
        // Valid JSON, yet refused: with an empty list as the mark of refusal, this row expects an
        // exception and not an entry without replies.
        QTest::newRow("no replies") << "{\"key\":\"h\",\"value\":[]}" << QStringList{};
        QTest::newRow("reply not a text") << "{\"key\":\"h\",\"value\":[1]}" << QStringList{};
        QTest::newRow("no key") << "{\"value\":[\"a\"]}" << QStringList{};
        QTest::newRow("cut short") << "{\"key\":\"h\",\"value\":[\"a" << QStringList{};
        QTest::newRow("not JSON") << "key=h" << QStringList{};
    }

    void otherSpellingsOfAnEntryAreRead()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        // Returning here matters, as the second readEntry call below would throw out of the slot.
        if (values.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(HiError, ScanEntryParser::readEntry(text));
            return;
        }
        const ScanEntryParser::Entry entry = ScanEntryParser::readEntry(text);
        // The key is not a column, so each accepted row has to use "h".
        QCOMPARE(entry.ip, QStringLiteral("h"));
        QCOMPARE(entry.values, values);
    }
};

QTEST_GUILESS_MAIN(TestScanEntryParser)
#include "test_scan_entry_parser.moc"
