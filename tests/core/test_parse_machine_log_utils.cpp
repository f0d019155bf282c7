/*
 * Checks the parser for machine replies from the outside: a reply text goes in, and the resulting
 * model is compared field by field through its JSON form. Generated samples cover whole replies,
 * while small hand-written rows pin down single rules such as where a tag may start or which
 * values are refused. The parser also writes to a log in the working directory, so tests run
 * inside a temporary directory and some read that log back. The last test compares the scanner,
 * run on several threads, with the regular expressions.
 */
#include "utils/parse_machine_log_utils.h"

#include "estats_samples.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

using namespace EstatsSamples;

class TestParseMachineLogUtils : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds the directory from before init() until cleanup() puts it back, so that the process
    // does not stay inside the temporary directory.
    QString m_oldCwd;

    // Returns the log as its non-empty lines, so the final line break adds no extra entry and
    // tests can compare the size with the number of messages. A log that was not created gives an
    // empty list, like a log without text.
    static QStringList logLines()
    {
        QFile f(QStringLiteral("./log_file1.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A missing key and an empty string both come out as an empty string here. Where that
    // difference matters, as in emptyReply(), the map itself has to be examined.
    static QString field(const MachineLogModel &m, const QString &key) { return m.toJson().value(key).toString(); }

private slots:
    // The parser logs into the working directory: keep that out of the source tree.
    void init()
    {
        m_oldCwd = QDir::currentPath();
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        // The temporary directory is shared by all tests and data rows of this class, so lines
        // from an earlier row would spoil the counts made on the log.
        QFile::remove(QStringLiteral("./log_file1.txt"));
    }
    void cleanup() { QDir::setCurrent(m_oldCwd); }

    void realisticReplies_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("separator");
        // The u suffix makes the seed an unsigned int, since the type of a streamed value must
        // match the column type exactly.
        QTest::newRow("one blank") << 1u << 1 << int(Separator::OneBlank);
        QTest::newRow("two blanks") << 2u << 1 << int(Separator::TwoBlanks);
        QTest::newRow("no separator") << 3u << 1 << int(Separator::None);
        QTest::newRow("three sections") << 4u << 3 << int(Separator::OneBlank);
        QTest::newRow("six sections") << 5u << 6 << int(Separator::TwoBlanks);
    }
    void realisticReplies()
    {
        QFETCH(quint32, seed);
        QFETCH(int, sections);
        QFETCH(int, separator);
        const Sample sample = realisticSample(seed, {sections, Separator(separator), 0});
        // The size limits hold for one section; the rows with three or six sections are left out
        // of this check.
        if (sections == 1)
            QVERIFY2(sample.reply.size() >= 5000 && sample.reply.size() <= 10000,
                     qPrintable(QString::number(sample.reply.size())));

        const MachineLogModel m = ParseMachineLogUtils::parse(sample.reply);
        const QStringList keys = ParseMachineLogUtils::fieldKeys();
        QCOMPARE(keys.size(), 76);
        for (const QString &key : keys) {
            // parse() turns the seconds into a clock text, so the raw number from the sample would
            // not match. The field is checked for content further down.
            if (key == QLatin1String("elapsed"))
                continue;
            // The key stands on both sides so that a failure in this loop names the field and not
            // just two values.
            QCOMPARE(qPrintable(key + "=" + field(m, key)), qPrintable(key + "=" + sample.expected.value(key)));
        }
        // HW counts only after a blank, so replies written without separators leave hw empty while
        // the other fields are still found.
        QCOMPARE(m.hw->isEmpty(), Separator(separator) == Separator::None);
        // An item with nothing in its brackets gives a set, non-null, empty string. The three
        // conditions tell this apart from an unset field and from a null string.
        QVERIFY(m.facopts0 && !m.facopts0->isNull() && m.facopts0->isEmpty());
        QVERIFY(!m.elapsed->isEmpty());
        // The type is the part of ver before the first dash. section() would return the whole text
        // if there were no dash, whereas parse() gives an empty type then, so this comparison
        // needs a sample with a dash.
        QCOMPARE(*m.type, sample.expected.value("ver").section('-', 0, 0));
        // The words follow the fan numbers, so the first belongs to fan 1. Comparing just the
        // start leaves room for further fans.
        QVERIFY(m.fanstatus->startsWith(*m.fan1 == QLatin1String("0") ? "FAILED NORMAL" : "NORMAL NORMAL"));
        // Values that parse() does not take from the reply stay unset, which differs from the
        // empty strings given to fields that were not found.
        QVERIFY(!m.id && !m.ip && !m.placeId && !m.pool1Url && !m.pool1StratumActive && !m.execType);
    }

    // One field of parse() for a reply; derived fields included.
    void fieldValues_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString ver = "Ver[1366-xx-23081801_8decc26_fc106ca]";
        QTest::newRow("ver") << ver << "ver"
                             << "1366-xx-23081801_8decc26_fc106ca";
        QTest::newRow("type from ver") << ver << "type"
                                       << "1366";
        QTest::newRow("type without dash") << "Ver[abc]"
                                           << "type"
                                           << "";
        QTest::newRow("type with leading dash") << "Ver[-abc]"
                                                << "type"
                                                << "";
        // 9956 = 2 * 3600 + 45 * 60 + 56, hence 02:45:56.
        QTest::newRow("elapsed hours") << "Elapsed[9956]"
                                       << "elapsed"
                                       << "02:45:56";
        // Below one hour the hours part is left out: 59 gives minutes and seconds only, while 3600
        // is the first value with three parts.
        QTest::newRow("elapsed seconds") << "Elapsed[59]"
                                         << "elapsed"
                                         << "00:59";
        QTest::newRow("elapsed one hour") << "Elapsed[3600]"
                                          << "elapsed"
                                          << "01:00:00";
        // 360000 / 3600 = 100: hours neither wrap into days nor get cut to two digits.
        QTest::newRow("elapsed 100 hours") << "Elapsed[360000]"
                                           << "elapsed"
                                           << "100:00:00";
        QTest::newRow("elapsed zero") << "Elapsed[0]"
                                      << "elapsed"
                                      << "00:00";
        QTest::newRow("elapsed not a number") << "Elapsed[12h]"
                                              << "elapsed"
                                              << "";
        // Twenty nines exceed even an unsigned 64-bit integer, so the conversion fails and the
        // field is empty, as for text that is no number.
        QTest::newRow("elapsed too large") << "Elapsed[99999999999999999999]"
                                           << "elapsed"
                                           << "";
        QTest::newRow("two fans") << "Fan1[4147] Fan2[4100]"
                                  << "fanstatus"
                                  << "NORMAL NORMAL";
        QTest::newRow("stopped fan") << "Fan1[0] Fan2[4100]"
                                     << "fanstatus"
                                     << "FAILED NORMAL";
        // Fans missing from the reply get no word, so fans 2 and 4 give two words and not four. A
        // negative speed counts as failed, like zero.
        QTest::newRow("fans 2 and 4") << "Fan2[-1] Fan4[7]"
                                      << "fanstatus"
                                      << "FAILED NORMAL";
        // One unreadable speed empties the whole status; the good fan beside it is not reported
        // alone.
        QTest::newRow("fan not a number") << "Fan1[abc] Fan2[4100]"
                                          << "fanstatus"
                                          << "";
        QTest::newRow("no fans") << "Temp[20]"
                                 << "fanstatus"
                                 << "";
        QTest::newRow("dhw") << "DHW[1] HW[0]"
                             << "dhw"
                             << "1";
        QTest::newRow("hw after blank") << "DHW[1] HW[0]"
                                        << "hw"
                                        << "0";
        // The start of the text does not count as a blank, so an HW item in first place is not
        // found.
        QTest::newRow("hw at start") << "HW[5] DHW[1]"
                                     << "hw"
                                     << "";
        QTest::newRow("hw without blank") << "DHW[1]HW[0]"
                                          << "hw"
                                          << "";
        // The bracket must follow the tag directly, so DH does not match inside DHW and the search
        // goes on to the second item.
        QTest::newRow("dh not dhw") << "DHW[1] DH[0.736%]"
                                    << "dh"
                                    << "0.736%";
        QTest::newRow("status") << "STATUS=S,When=9963,Code=70"
                                << "status"
                                << "S";
        QTest::newRow("when") << "STATUS=S,When=9963,Code=70"
                              << "when"
                              << "9963";
        QTest::newRow("code") << "STATUS=S,When=9963,Code=70"
                              << "code"
                              << "70";
        // A lower-case letter is no match, and the search continues with the next STATUS instead
        // of giving up.
        QTest::newRow("status lower case") << "STATUS=s,STATUS=E"
                                           << "status"
                                           << "E";
        // The first When has no digit and is passed over; the second gives its leading digits and
        // stops at the letter.
        QTest::newRow("when not digits") << "When=x,When=12a"
                                         << "when"
                                         << "12";
        // These are full-width digits, which Unicode counts as digits; the field accepts ASCII
        // digits only.
        QTest::newRow("code wide digits") << "Code=１２"
                                          << "code"
                                          << "";
        QTest::newRow("blanks and comma") << "SYSTEMSTATU[Work: In Work, Hash Board: 3 ]"
                                          << "systemstatu"
                                          << "Work: In Work, Hash Board: 3 ";
        QTest::newRow("leading blanks kept") << "PVT_T0[ 59  58  55]"
                                             << "pvtT0"
                                             << " 59  58  55";
        // Empty brackets do not end the search: a later item of the same tag with content supplies
        // the value.
        QTest::newRow("empty bracket skipped") << "FACOPTS0[] STATE[1] FACOPTS0[on]"
                                               << "facopts0"
                                               << "on";
        // A value may not contain an opening bracket, so the first DNA item fails and the second
        // one is used.
        QTest::newRow("nested bracket skipped") << "DNA[ab[cd] DNA[ef]"
                                                << "dna"
                                                << "ef";
        QTest::newRow("unclosed") << "DNA[abc"
                                  << "dna"
                                  << "";
        // Unlike HW, this tag needs nothing before it: the MW[ at the end of MMW[ matches first
        // and yields 7, not 8.
        QTest::newRow("tag ending a longer word") << "MMW[7] MW[8]"
                                                  << "mw"
                                                  << "7";
        QTest::newRow("exact case") << "led[1] LED[1]"
                                    << "led"
                                    << "";
        QTest::newRow("Led") << "LED[0] Led[1]"
                             << "led"
                             << "1";
        QTest::newRow("first section wins") << "MM ID0=Temp[20] MM ID1=Temp[30]"
                                            << "temp"
                                            << "20";
        QTest::newRow("unicode value") << "DNA[温度 😀]"
                                       << "dna"
                                       << "温度 😀";
        QTest::newRow("line break in value") << "DNA[a\nb]"
                                             << "dna"
                                             << "a\nb";
        // A lone UTF-16 half cannot come from a decoded reply; it must not blank the record.
        QTest::newRow("stray surrogate") << QString("DNA[x] ") + QChar(0xD800) << "dna"
                                         << "x";
    }
    void fieldValues()
    {
        QFETCH(QString, reply);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(field(ParseMachineLogUtils::parse(reply), key), expected);
    }

    void badNumbersAreLogged()
    {
        ParseMachineLogUtils::parse(QStringLiteral("Elapsed[12h] Fan1[abc]"));
        const QStringList lines = logLines();
        // Each failed conversion writes one line, the elapsed time before the fan speeds, so the
        // index tells which message is which.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("] 当前参数: 12h ")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("abc")), qPrintable(lines[1]));
    }

    void emptyReply()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const MachineLogModel m = ParseMachineLogUtils::parse(QString());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const QVariantMap map = m.toJson();
        for (const QString &key : ParseMachineLogUtils::fieldKeys()) {
            QVERIFY2(map.value(key).typeId() == QMetaType::QString, qPrintable(key));
            // isEmpty() is true for a null string as well, so isNull() is tested separately:
            // fields must hold a real empty string.
            QVERIFY2(!map.value(key).toString().isNull() && map.value(key).toString().isEmpty(), qPrintable(key));
        }
        QCOMPARE(m.type, std::optional<QString>(QString()));
        QCOMPARE(m.fanstatus, std::optional<QString>(QString()));
        // The update time is taken during parse(), so it must lie between the two clock readings
        // around the call.
        QVERIFY(m.updateAt && *m.updateAt >= before && *m.updateAt <= after);
        QVERIFY(!m.id && !m.ip && !m.cgminer && !m.execType);

        const QStringList lines = logLines();
        // The missing elapsed time is still converted and logged as an empty value; missing fans
        // add no line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("] 当前参数: ")), qPrintable(lines[0]));
    }

    void ledAndIpPatterns_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("led");
        QTest::addColumn<QString>("ip");
        // parseLedStatus() looks for LED in capitals, whereas the led field of parse() takes Led.
        // The next row shows that neither spelling stands in for the other.
        QTest::newRow("LED") << "STATUS=S,Msg=ASC 0 set OK|LED[1]"
                             << "1"
                             << "";
        QTest::newRow("only Led") << "Led[1]"
                                  << ""
                                  << "";
        QTest::newRow("empty then set") << "LED[] LED[0]"
                                        << "0"
                                        << "";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        QTest::newRow("ip item") << "IP[S 10.0.0.20 255.255.255.0 10.0.0.1] DHCP[x]"
                                 << ""
                                 << "S 10.0.0.20 255.255.255.0 10.0.0.1";
    }
    void ledAndIpPatterns()
    {
        QFETCH(QString, reply);
        QFETCH(QString, led);
        QFETCH(QString, ip);
        QCOMPARE(ParseMachineLogUtils::parseLedStatus(reply), led);
        // captured(0) is the whole match, so the pattern has to keep the tag and the brackets
        // outside it. Without a match it is a null string, which compares equal to the empty one.
        QCOMPARE(ParseMachineLogUtils::ipRegex().match(reply).captured(0), ip);
    }

    // The shared tables are built on first use by whichever thread comes first.
    void parsesFromManyThreads()
    {
        QList<QString> replies;
        // Seeds 100 to 131 with one, two and three sections in turn, so the threads work on
        // replies of different lengths.
        for (quint32 seed = 0; seed < 32; ++seed)
            replies << realisticSample(100 + seed, {1 + int(seed % 3), Separator::OneBlank, 20}).reply;
        // blockingMapped() waits for all results and keeps the input order, so result i belongs to
        // reply i.
        const QList<QStringList> parallel = QtConcurrent::blockingMapped(
            replies, [](const QString &r) { return ParseMachineLogUtils::extractFields(r); });
        for (int i = 0; i < replies.size(); ++i)
            QCOMPARE(parallel[i], ParseMachineLogUtils::extractFieldsByRegex(replies[i]));
    }
};

// The tests need only a core application without a GUI. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestParseMachineLogUtils)
#include "test_parse_machine_log_utils.moc"
