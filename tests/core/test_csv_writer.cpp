/*
 * Checks CsvWriter at three levels: a single cell, a record of cells ending in CRLF, and a whole
 * UTF-8 document. Two separate rules meet in a cell: quoting for commas, quotes and line breaks,
 * and a leading apostrophe for text a spreadsheet would run as a formula. The last test reads a
 * record back with a small parser of its own, so quoting is also judged by its effect and not only
 * by expected strings.
 */
#include "utils/csv_writer.h"

#include <QTest>

// What a spreadsheet reads back from our CSV cells and documents.
class TestCsvWriter final : public QObject {
    Q_OBJECT

private slots:
    void cell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");

        QTest::newRow("plain") << QStringLiteral("10.0.0.5") << QStringLiteral("10.0.0.5");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
        QTest::newRow("quotes doubled") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
        QTest::newRow("line feed") << QStringLiteral("one\ntwo") << QStringLiteral("\"one\ntwo\"");
        QTest::newRow("crlf inside") << QStringLiteral("one\r\ntwo") << QStringLiteral("\"one\r\ntwo\"");
        QTest::newRow("chinese") << QStringLiteral("矿池异常") << QStringLiteral("矿池异常");
        QTest::newRow("chinese with comma") << QStringLiteral("北区,一号") << QStringLiteral("\"北区,一号\"");
        // Formula-looking cells show as text and are never run.
        QTest::newRow("equals") << QStringLiteral("=1+2") << QStringLiteral("'=1+2");
        QTest::newRow("plus text") << QStringLiteral("+cmd") << QStringLiteral("'+cmd");
        QTest::newRow("minus formula") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        // A leading tab gets the guard but no quotes, since a tab does not separate cells here.
        // The carriage return in the next row needs both.
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
        QTest::newRow("dde pool url") << QStringLiteral("=cmd|' /C calc'!A0") << QStringLiteral("'=cmd|' /C calc'!A0");
        // The guard is put in front first and the result is then quoted, so the apostrophe sits
        // inside the outer quotes.
        QTest::newRow("formula with quotes and comma") << QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")
                                                       << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
        // A minus with no digits is not a number, so it is guarded, unlike -3.5 below.
        QTest::newRow("lone minus") << QStringLiteral("-") << QStringLiteral("'-");
        // Numbers stay numbers, negative ones included.
        QTest::newRow("negative number") << QStringLiteral("-3.5") << QStringLiteral("-3.5");
        QTest::newRow("signed number") << QStringLiteral("+2") << QStringLiteral("+2");
        QTest::newRow("exponent") << QStringLiteral("-1.5e3") << QStringLiteral("-1.5e3");
        QTest::newRow("temperatures") << QStringLiteral("65 66 70") << QStringLiteral("65 66 70");
        // Only the first character decides about the guard; an equals sign further in is harmless
        // text.
        QTest::newRow("equals later") << QStringLiteral("a=b") << QStringLiteral("a=b");
    }

    void cell()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(CsvWriter::cell(text), written);
    }

    void recordEndsWithCrlfAndKeepsEmptyCells()
    {
        // Four cells need three commas, and the empty last cell shows as a comma directly before
        // the line end.
        QCOMPARE(CsvWriter::record({QStringLiteral("a"), QString(), QStringLiteral("b,c"), QString()}),
                 QStringLiteral("a,,\"b,c\",\r\n"));
    }

    void documentIsUtf8WithByteOrderMark()
    {
        const QByteArray bytes = CsvWriter::document(
            {{QStringLiteral("IP"), QStringLiteral("温度(°C)")}, {QStringLiteral("10.0.0.1"), QStringLiteral("-5")}},
            true);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The byte order mark takes three bytes, hence mid(3). The cell -5 stays unguarded as a
        // number.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), QStringLiteral("IP,温度(°C)\r\n10.0.0.1,-5\r\n"));
        // Without the second argument no mark is written.
        QVERIFY(!CsvWriter::document({{QStringLiteral("x")}}).startsWith("\xEF\xBB\xBF"));
    }

    // Read back as RFC 4180 says, every cell comes out as written in (less the guard).
    void quotedCellsReadBackWhole()
    {
        const QStringList cells{QStringLiteral("a\"b"), QStringLiteral("x,y"), QStringLiteral("l1\r\nl2"), QString()};
        const QString line = CsvWriter::record(cells);
        QStringList read;
        QString current;
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted) {
                // Inside quotes a doubled quote stands for one character. This case must come
                // before the closing quote, and the extra ++i steps over the second of the pair.
                if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else if (c == QLatin1Char('"')) {
                    quoted = false;
                } else {
                    current += c;
                }
            } else if (c == QLatin1Char('"')) {
                quoted = true;
            } else if (c == QLatin1Char(',')) {
                read << current;
                current.clear();
            } else if (c == QLatin1Char('\r') && line.mid(i, 2) == QLatin1String("\r\n")) {
                // A CRLF outside quotes ends the record, so the last cell is stored here, even
                // when empty. The one inside "l1\r\nl2" was taken by the quoted branch.
                read << current;
                break;
            } else {
                current += c;
            }
        }
        // The null cell comes back as an empty string; QString treats the two as equal.
        QCOMPARE(read, cells);
    }
};

// No application object is created, as these tests use neither events nor timers.
QTEST_APPLESS_MAIN(TestCsvWriter)
#include "test_csv_writer.moc"
