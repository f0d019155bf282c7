/*
 * Runs a farm of simulated miners and talks to them over real TCP sockets, comparing the bytes
 * received with the state the farm holds for that address. One farm serves the whole run; a test
 * sets a miner's state or behaviour through it, sends one command per connection, checks the reply
 * and then often reads the state back. The tables cover status reports, JSON replies, setting
 * commands, firmware upload and deliberate misbehaviour on the wire. The last tests check delays,
 * the parsing of address ranges and the refusal of ranges the farm cannot serve.
 */
#include "address_range.h"
#include "miner_farm.h"
#include "minersim_error.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

// QTest keeps table cells by meta type, so types used as columns are declared to it; the macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(MinerBehavior)
Q_DECLARE_METATYPE(MinerBehavior::ItemSeparator)
Q_DECLARE_METATYPE(MinerBehavior::ModeAck)

namespace {

// Miners differ by address and share this one port.
constexpr quint16 kPort = 4028;

// What one connection gave: the raw bytes with their NULs, and whether the miner's side ended it.
struct Wire {
    QByteArray bytes;
    // Stays false both when the miner keeps the connection open and when no connection was made,
    // so a test for false should look at the bytes too.
    bool closed = false;
};

// The miner's side of the wire, byte for byte (NULs included), read with Qt's own socket.
Wire exchange(const QString &host, const QByteArray &command, int waitMs = 3000)
{
    // A failed connect returns this as it is: no bytes and not closed.
    Wire wire;
    QTcpSocket socket;
    socket.connectToHost(host, kPort);
    if (!socket.waitForConnected(2000))
        return wire;
    socket.write(command);
    socket.waitForBytesWritten(2000);
    // One deadline covers the whole reply, so a miner sending in small pieces cannot stretch the
    // wait.
    const QDeadlineTimer deadline(waitMs);
    // Ends as soon as the miner closes. A miner that keeps the connection open costs the full
    // waitMs.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // Time may run out between the loop's test and this call, so the wait is held to at least
        // 1 ms.
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        wire.bytes += socket.readAll();
    }
    // If the miner had closed before the loop was entered, the loop body did not run and the reply
    // is still in the socket's buffer; this picks it up.
    wire.bytes += socket.readAll();
    wire.closed = socket.state() != QAbstractSocket::ConnectedState;
    return wire;
}

QString text(const Wire &wire)
{
    // Removes the NULs wherever they stand, so patterns can end in $ right after the last visible
    // character. Tests about terminators look at the raw bytes instead.
    return QString::fromUtf8(wire.bytes).remove(QChar(0));
}

// The items of the first status section, in order.
QList<std::pair<QString, QString>> firstSectionItems(const QString &reply, QString *section)
{
    // Seven is the length of "MM ID0=", so the section starts at its first item.
    const qsizetype start = reply.indexOf(QStringLiteral("MM ID0=")) + 7;
    // With several boards the next section's header ends this one; with a single board there is
    // none, and the count item that follows is the end.
    qsizetype end = reply.indexOf(QStringLiteral(",MM ID1="), start);
    if (end < 0)
        end = reply.indexOf(QStringLiteral(",MM Count="), start);
    *section = reply.mid(start, end - start);
    QList<std::pair<QString, QString>> items;
    // A value may be empty or hold blanks but no brackets. "Fan1[3000]" gives the pair Fan1 and
    // 3000.
    static const QRegularExpression item(QStringLiteral("([A-Za-z0-9_]+)\\[([^\\[\\]]*)\\]"));
    for (auto it = item.globalMatch(*section); it.hasNext();) {
        const auto m = it.next();
        items.append({m.captured(1), m.captured(2)});
    }
    return items;
}

// Returns the first match in the reply. A missing tag and an empty value both give an empty text,
// so this cannot prove that a tag is present.
QString itemValue(const QString &reply, const QString &tag)
{
    // The lookbehind asks for a blank, "]" or "=" before the tag. Without it HW would also match
    // the end of "DHW[". The tag goes into the pattern unescaped, which is fine for plain letters
    // and digits.
    const QRegularExpression re(QStringLiteral("(?<=[ \\]=])") + tag + QStringLiteral("\\[([^\\[\\]]*)\\]"));
    return re.match(reply).captured(1);
}

// Flattens the settings into a map so that ascsetChangesTheMiner can compare them in one loop. A
// setting that is not listed here is not watched for side effects.
QVariantMap summary(const MinerState &s)
{
    QVariantMap m{
        {QStringLiteral("led"), s.led},
        {QStringLiteral("sleeping"), s.sleeping},
        {QStringLiteral("rebootCount"), s.rebootCount},
        {QStringLiteral("workMode"), s.workMode},
        {QStringLiteral("powerLevel"), s.powerLevel},
        {QStringLiteral("dhcp"), s.network.dhcp},
        {QStringLiteral("ip"), s.network.ip},
        {QStringLiteral("mask"), s.network.mask},
        {QStringLiteral("gateway"), s.network.gateway},
        {QStringLiteral("dns1"), s.network.dns1},
        {QStringLiteral("dns2"), s.network.dns2},
    };
    for (int i = 0; i < s.pools.size(); ++i) {
        // Names count from 1 while the list counts from 0, so pools[1] appears as pool2Url,
        // pool2User and pool2Password.
        const QString p = QStringLiteral("pool%1").arg(i + 1);
        m.insert(p + QStringLiteral("Url"), s.pools[i].url);
        m.insert(p + QStringLiteral("User"), s.pools[i].user);
        m.insert(p + QStringLiteral("Password"), s.pools[i].password);
    }
    return m;
}

// The header is hex text already and the payload is bytes, so just the payload is converted: ten
// bytes add twenty characters.
QByteArray chunkCommand(const char *headerHex, const QByteArray &payload)
{
    return QByteArray("ascset|0,upgrade,") + headerHex + payload.toHex();
}

// Tags that a section must contain. Their order is not checked, and the report is expected to hold
// further items between them.
const QStringList kStatusTags{
    QStringLiteral("Ver"),         QStringLiteral("DNA"),      QStringLiteral("MEMFREE"),  QStringLiteral("NETFAIL"),
    QStringLiteral("SYSTEMSTATU"), QStringLiteral("Elapsed"),  QStringLiteral("BOOTBY"),   QStringLiteral("LW"),
    QStringLiteral("MH"),          QStringLiteral("DHW"),      QStringLiteral("HW"),       QStringLiteral("DH"),
    QStringLiteral("Temp"),        QStringLiteral("TMax"),     QStringLiteral("TAvg"),     QStringLiteral("Fan1"),
    QStringLiteral("Fan2"),        QStringLiteral("Fan3"),     QStringLiteral("Fan4"),     QStringLiteral("FanR"),
    QStringLiteral("Vo"),          QStringLiteral("PS"),       QStringLiteral("PLL0"),     QStringLiteral("PLL1"),
    QStringLiteral("PLL2"),        QStringLiteral("GHSspd"),   QStringLiteral("DHspd"),    QStringLiteral("GHSmm"),
    QStringLiteral("GHSavg"),      QStringLiteral("WU"),       QStringLiteral("Freq"),     QStringLiteral("Led"),
    QStringLiteral("MGHS"),        QStringLiteral("MTmax"),    QStringLiteral("MTavg"),    QStringLiteral("TA"),
    QStringLiteral("Core"),        QStringLiteral("PING"),     QStringLiteral("POWS"),     QStringLiteral("EEPROM"),
    QStringLiteral("HASHS"),       QStringLiteral("POOLS"),    QStringLiteral("SoftOFF"),  QStringLiteral("ECHU"),
    QStringLiteral("ECMM"),        QStringLiteral("SF0"),      QStringLiteral("SF1"),      QStringLiteral("SF2"),
    QStringLiteral("PVT_T0"),      QStringLiteral("PVT_T1"),   QStringLiteral("PVT_T2"),   QStringLiteral("PVT_V0"),
    QStringLiteral("PVT_V1"),      QStringLiteral("PVT_V2"),   QStringLiteral("MW"),       QStringLiteral("MW0"),
    QStringLiteral("MW1"),         QStringLiteral("MW2"),      QStringLiteral("CRC"),      QStringLiteral("FACOPTS0"),
    QStringLiteral("FACOPTS1"),    QStringLiteral("FACOPTS2"), QStringLiteral("ATAOPTS0"), QStringLiteral("ATAOPTS1"),
    QStringLiteral("ATAOPTS2"),    QStringLiteral("ADJ"),      QStringLiteral("COP"),      QStringLiteral("MPO"),
    QStringLiteral("MVL"),         QStringLiteral("ATABD0"),   QStringLiteral("ATABD1"),   QStringLiteral("ATABD2"),
    QStringLiteral("WORKMODE")};

// The exact keys of a pool entry: both sides are sorted before comparing, so order is free but an
// extra or missing key fails.
const QStringList kPoolKeys{QStringLiteral("POOL"),
                            QStringLiteral("URL"),
                            QStringLiteral("Status"),
                            QStringLiteral("Priority"),
                            QStringLiteral("Quota"),
                            QStringLiteral("Long Poll"),
                            QStringLiteral("Getworks"),
                            QStringLiteral("Accepted"),
                            QStringLiteral("Rejected"),
                            QStringLiteral("Works"),
                            QStringLiteral("Discarded"),
                            QStringLiteral("Stale"),
                            QStringLiteral("Get Failures"),
                            QStringLiteral("Remote Failures"),
                            QStringLiteral("User"),
                            QStringLiteral("Last Share Time"),
                            QStringLiteral("Diff1 Shares"),
                            QStringLiteral("Proxy Type"),
                            QStringLiteral("Proxy"),
                            QStringLiteral("Difficulty Accepted"),
                            QStringLiteral("Difficulty Rejected"),
                            QStringLiteral("Difficulty Stale"),
                            QStringLiteral("Last Share Difficulty"),
                            QStringLiteral("Work Difficulty"),
                            QStringLiteral("Has Stratum"),
                            QStringLiteral("Stratum Active"),
                            QStringLiteral("Stratum URL"),
                            QStringLiteral("Stratum Difficulty"),
                            QStringLiteral("Has Vmask"),
                            QStringLiteral("Has GBT"),
                            QStringLiteral("Best Share"),
                            QStringLiteral("Pool Rejected%"),
                            QStringLiteral("Pool Stale%"),
                            QStringLiteral("Bad Work"),
                            QStringLiteral("Current Block Height"),
                            QStringLiteral("Current Block Version")};

} // namespace

// The simulated farm on 127.0.92.0/24 (a block of its own among the test programs).
// Every test that changes a miner takes a miner of its own.
class TestMinerSim : public QObject {
    Q_OBJECT

    std::unique_ptr<MinerFarm> m_farm;
    // Changed miners are taken from 100 upward, leaving the low addresses for tests that leave
    // their miner's settings alone. The farm ends at 200, which gives 101 fresh miners; tests and
    // table rows added later draw on the same supply.
    int m_nextMiner = 100;

    QString freshMiner() { return QStringLiteral("127.0.92.%1").arg(m_nextMiner++); }

private slots:
    void initTestCase()
    {
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(QStringLiteral("127.0.92.1-200"));
        // The exchange helper blocks the test thread without running its event loop, so the farm
        // has to answer from outside this thread.
        m_farm->start();
    }
    void cleanupTestCase() { m_farm.reset(); }

    void statusReportShape_data()
    {
        using S = MinerBehavior::ItemSeparator;
        // The first column sets the behaviour, the last is the text then expected between two
        // items.
        QTest::addColumn<S>("separator");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("separatorText");
        QTest::newRow("one blank") << S::OneBlank << 1 << QStringLiteral(" ");
        QTest::newRow("two blanks") << S::TwoBlanks << 1 << QStringLiteral("  ");
        QTest::newRow("no blank") << S::None << 1 << QString();
        QTest::newRow("four boards") << S::OneBlank << 4 << QStringLiteral(" ");
    }
    void statusReportShape()
    {
        QFETCH(MinerBehavior::ItemSeparator, separator);
        QFETCH(int, sections);
        QFETCH(QString, separatorText);
        const QString address = freshMiner();
        m_farm->updateBehavior(address, [&](MinerBehavior &b) {
            b.separator = separator;
            b.statusSections = sections;
        });
        const Wire wire = exchange(address, "estats");
        QVERIFY(wire.closed);
        // The length is given because a view built from the literal alone would stop at its NUL.
        QVERIFY(wire.bytes.endsWith(QByteArrayView("|\0", 2)));
        // Together with the check above, this means that the one NUL is the terminator.
        QCOMPARE(wire.bytes.count('\0'), 1);
        // The size has to stay realistic: one section lies between 5000 and 10240 bytes, several
        // may reach 51200.
        QVERIFY(wire.bytes.size() >= 5000 && wire.bytes.size() <= (sections == 1 ? 10240 : 51200));
        const QString reply = text(wire);
        QVERIFY2(QRegularExpression(QStringLiteral("^STATUS=S,When=\\d+,Code=70,Msg=CGMiner stats,Description=cgminer "
                                                   "4\\.11\\.1\\|STATS=0,ID=\\w+,Elapsed=\\d+,Calls=0,"))
                     .match(reply)
                     .hasMatch(),
                 qPrintable(reply.left(200)));
        QVERIFY(reply.contains(QStringLiteral(",MM Count=%1,").arg(sections)));
        // Sections count from 0, so four boards must reach MM ID3.
        QVERIFY(reply.contains(QStringLiteral("MM ID%1=").arg(sections - 1)));

        QString section;
        const auto items = firstSectionItems(reply, &section);
        QStringList joined;
        QMap<QString, QString> values;
        for (const auto &[tag, value] : items) {
            joined.append(tag + QLatin1Char('[') + value + QLatin1Char(']'));
            // A tag may occur more than once. The joined list keeps each occurrence for the
            // comparison below, while the map keeps the first value.
            if (!values.contains(tag))
                values.insert(tag, value);
        }
        // The section is nothing but its items and their separators.
        QCOMPARE(joined.join(separatorText), section);
        for (const QString &tag : kStatusTags)
            QVERIFY2(values.contains(tag), qPrintable(tag));
        QVERIFY(items.size() > kStatusTags.size()); // unread items sit between the read ones

        const MinerState state = m_farm->state(address);
        QCOMPARE(values[QStringLiteral("DNA")], state.dna);
        QCOMPARE(values[QStringLiteral("Ver")], state.firmwareVersion);
        QCOMPARE(values[QStringLiteral("Temp")], QString::number(state.ambientTemp));
        QCOMPARE(values[QStringLiteral("WORKMODE")], QString::number(state.workMode));
        // The blank at the end belongs to the value.
        QCOMPARE(values[QStringLiteral("SYSTEMSTATU")], QStringLiteral("Work: In Work, Hash Board: 3 "));
        QVERIFY(values[QStringLiteral("DH")].endsWith(QLatin1Char('%')));
        // The loop over the tags has already shown that this one exists, so empty here means
        // present with no value; the map's operator[] alone could not tell.
        QVERIFY(values[QStringLiteral("FACOPTS0")].isEmpty());
        const QString pvt = values[QStringLiteral("PVT_T0")];
        // These lists are padded: a blank in front and runs of blanks between entries.
        QVERIFY(pvt.startsWith(QLatin1Char(' ')) && pvt.contains(QStringLiteral("  ")));
        // Without SkipEmptyParts the padding would count as entries and the minimum of 100 would
        // prove little.
        QVERIFY(pvt.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 100);
    }

    void statusReportFollowsTheState()
    {
        const QString a = freshMiner(), b = freshMiner();
        const QString before = text(exchange(a, "estats"));
        // Two miners must not share a DNA, or they could not be told apart.
        QVERIFY(itemValue(before, QStringLiteral("DNA")) !=
                itemValue(text(exchange(b, "estats")), QStringLiteral("DNA")));
        m_farm->updateState(a, [](MinerState &s) {
            s.ambientTemp = 47;
            s.led = true;
            s.sleeping = true;
            // The list counts from 0 and the tags from 1, so this is the fan reported as Fan2.
            s.fanRpm[1] = 0;
        });
        const QString after = text(exchange(a, "estats"));
        QCOMPARE(itemValue(after, QStringLiteral("Temp")), QStringLiteral("47"));
        QCOMPARE(itemValue(after, QStringLiteral("Led")), QStringLiteral("1"));
        QCOMPARE(itemValue(after, QStringLiteral("SoftOFF")), QStringLiteral("1"));
        // The test set no hash rate and no status text; both have to follow from the changed
        // state.
        QCOMPARE(itemValue(after, QStringLiteral("GHSavg")), QStringLiteral("0.00"));
        QCOMPARE(itemValue(after, QStringLiteral("Fan2")), QStringLiteral("0"));
        QVERIFY(itemValue(after, QStringLiteral("SYSTEMSTATU")).contains(QStringLiteral("Idle")));
    }

    void jsonReplies()
    {
        const QString address = freshMiner();
        const MinerState state = m_farm->state(address);
        const Wire versionWire = exchange(address, R"({"command":"version"})");
        // A JSON reply ends in a NUL as well, but without the "|" that closes a text reply.
        QVERIFY(versionWire.bytes.endsWith(QByteArrayView("}\0", 2)));
        // The NUL is cut off first because QJsonDocument refuses anything after the document.
        const QJsonObject version = QJsonDocument::fromJson(versionWire.bytes.chopped(1)).object();
        const QJsonObject status = version[QStringLiteral("STATUS")].toArray().at(0).toObject();
        QCOMPARE(status[QStringLiteral("STATUS")].toString(), QStringLiteral("S"));
        QCOMPARE(status[QStringLiteral("Code")].toInt(), 22);
        QCOMPARE(version[QStringLiteral("id")].toInt(), 1);
        const QJsonObject v = version[QStringLiteral("VERSION")].toArray().at(0).toObject();
        QCOMPARE(v.size(), 12);
        // Version values are text throughout, even those that look like numbers; the model reading
        // them refuses bare numbers.
        for (auto it = v.begin(); it != v.end(); ++it)
            QVERIFY2(it.value().isString(), qPrintable(it.key()));
        QCOMPARE(v[QStringLiteral("DNA")].toString(), state.dna);
        QCOMPARE(v[QStringLiteral("MODEL")].toString(), state.model);

        const Wire poolsWire = exchange(address, R"({"command":"pools"})");
        // Checked in the raw bytes because a parsed number no longer tells 2048.0 from 2048, a
        // difference the pool model keeps.
        QVERIFY(QRegularExpression(QStringLiteral("\"Difficulty Accepted\":\\d+\\.\\d+,"))
                    .match(QString::fromUtf8(poolsWire.bytes))
                    .hasMatch());
        const QJsonArray pools =
            QJsonDocument::fromJson(poolsWire.bytes.chopped(1)).object()[QStringLiteral("POOLS")].toArray();
        QCOMPARE(pools.size(), 3);
        for (int i = 0; i < pools.size(); ++i) {
            const QJsonObject p = pools[i].toObject();
            QStringList keys = p.keys();
            QStringList expected = kPoolKeys;
            keys.sort();
            expected.sort();
            QCOMPARE(keys, expected);
            // The default of -1 makes a missing or non-numeric POOL fail for the first entry too,
            // where the usual default of 0 would pass.
            QCOMPARE(p[QStringLiteral("POOL")].toDouble(-1), double(i));
            QVERIFY(p[QStringLiteral("Accepted")].isDouble());
            QVERIFY(p[QStringLiteral("Stratum Active")].isBool());
            QCOMPARE(p[QStringLiteral("URL")].toString(), state.pools[i].url);
            QCOMPARE(p[QStringLiteral("User")].toString(), state.pools[i].user);
        }

        // Leaves out the middle slot. The remaining entries must keep their own numbers, 0 and 2,
        // and not be renumbered 0 and 1.
        m_farm->updateBehavior(address, [](MinerBehavior &b) { b.poolSlots = QList<int>{0, 2}; });
        const QJsonObject some =
            QJsonDocument::fromJson(exchange(address, R"({"command":"pools"})").bytes.chopped(1)).object();
        const QJsonArray listed = some[QStringLiteral("POOLS")].toArray();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].toObject()[QStringLiteral("POOL")].toInt(), 0);
        QCOMPARE(listed[1].toObject()[QStringLiteral("POOL")].toInt(), 2);
    }

    void errorReplies_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("unknown text command")
            << QByteArray("hello")
            << QStringLiteral("^STATUS=E,When=\\d+,Code=14,Msg=Invalid command,Description=cgminer 4.11.1\\|$");
        // The error takes the form of the request: a JSON command gets a JSON error, a text
        // command a text one.
        QTest::newRow("unknown JSON command")
            << QByteArray(R"({"command":"frob"})")
            << QStringLiteral("^\\{\"STATUS\":\\[\\{\"STATUS\":\"E\",\"When\":\\d+,\"Code\":14,");
        // Two refusals with different codes: 120 for an option the device does not know, 107 for a
        // device other than 0.
        QTest::newRow("unknown ascset option")
            << QByteArray("ascset|0,frob,1") << QStringLiteral("^STATUS=E,.*Code=120,");
        QTest::newRow("other device") << QByteArray("ascset|3,led,1-1") << QStringLiteral("^STATUS=E,.*Code=107,");
    }
    void errorReplies()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, pattern);
        // A shared miner will do, since none of these commands changes a setting.
        const QString reply = text(exchange(QStringLiteral("127.0.92.1"), command));
        QVERIFY2(QRegularExpression(pattern).match(reply).hasMatch(), qPrintable(reply));
    }

    void ascsetChangesTheMiner_data()
    {
        // The addresses are drawn while the table is built, so each row owns a miner that still
        // has an empty history.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("lastReply"); // pattern
        QTest::addColumn<QVariantMap>("expected");
        const QString ok =
            QStringLiteral("^STATUS=S,When=\\d+,Code=119,Msg=ASC 0 set OK,Description=cgminer 4.11.1\\|$");
        // Left open at the end because the reason that follows depends on the command.
        const QString refused = QStringLiteral("^STATUS=E,When=\\d+,Code=120,Msg=ASC 0 set failed: ");
        QTest::newRow("LED on") << freshMiner() << QStringList{QStringLiteral("ascset|0,led,1-1")} << ok
                                << QVariantMap{{QStringLiteral("led"), true}};
        // The second command asks instead of setting: it must report LED[1] from the first and
        // leave the light on.
        QTest::newRow("LED query") << freshMiner()
                                   << QStringList{QStringLiteral("ascset|0,led,1-1"),
                                                  QStringLiteral("ascset|0,led,0-5")}
                                   << QStringLiteral("^STATUS=I,When=\\d+,Code=118,Msg=ASC 0 set info: LED\\[1\\],")
                                   << QVariantMap{{QStringLiteral("led"), true}};
        QTest::newRow("LED off") << freshMiner()
                                 << QStringList{QStringLiteral("ascset|0,led,1-1"), QStringLiteral("ascset|0,led,1-0")}
                                 << ok << QVariantMap{{QStringLiteral("led"), false}};
        QTest::newRow("sleep") << freshMiner() << QStringList{QStringLiteral("ascset|0,softoff")}
                               << QStringLiteral("^STATUS=I,.*Msg=ASC 0 set info: success softoff:\\d{10},")
                               << QVariantMap{{QStringLiteral("sleeping"), true}};
        // Rebooting ends the sleep that the first command began, and the counter goes from 0 to 1.
        QTest::newRow("reboot wakes")
            << freshMiner() << QStringList{QStringLiteral("ascset|0,softoff"), QStringLiteral("ascset|0,reboot,1")}
            << ok << QVariantMap{{QStringLiteral("sleeping"), false}, {QStringLiteral("rebootCount"), 1}};
        QTest::newRow("power mode and level")
            << freshMiner()
            << QStringList{QStringLiteral("ascset|0,workmode,2"), QStringLiteral("ascset|0,power-level-set,3")}
            << QStringLiteral("success")
            << QVariantMap{{QStringLiteral("workMode"), 2}, {QStringLiteral("powerLevel"), 3}};
        // The same level command as in the row above, but in work mode 0 it is refused and the
        // level stays 0.
        QTest::newRow("level outside power mode")
            << freshMiner()
            << QStringList{QStringLiteral("ascset|0,workmode,0"), QStringLiteral("ascset|0,power-level-set,3")}
            << refused << QVariantMap{{QStringLiteral("workMode"), 0}, {QStringLiteral("powerLevel"), 0}};
        // The address is recorded in the state but not moved to: the query that follows still
        // reaches the miner where it was and reads the new values back.
        QTest::newRow("static address")
            << freshMiner()
            << QStringList{QStringLiteral("ascset|0,ip,static,10.0.0.7,255.255.0.0,10.0.0.1"),
                           QStringLiteral("ascset|0,ip")}
            << QStringLiteral("Msg=ASC 0 set info: IP\\[S 10\\.0\\.0\\.7 255\\.255\\.0\\.0 10\\.0\\.0\\.1 ")
            << QVariantMap{{QStringLiteral("dhcp"), false},
                           {QStringLiteral("ip"), QStringLiteral("10.0.0.7")},
                           {QStringLiteral("mask"), QStringLiteral("255.255.0.0")},
                           {QStringLiteral("gateway"), QStringLiteral("10.0.0.1")}};
        // Switching to DHCP flips the flag and keeps the address, mask and gateway set before.
        QTest::newRow("back to DHCP") << freshMiner()
                                      << QStringList{QStringLiteral("ascset|0,ip,static,10.0.0.7,255.255.0.0,10.0.0.1"),
                                                     QStringLiteral("ascset|0,ip,dhcp")}
                                      << ok
                                      << QVariantMap{{QStringLiteral("dhcp"), true},
                                                     {QStringLiteral("ip"), QStringLiteral("10.0.0.7")},
                                                     {QStringLiteral("mask"), QStringLiteral("255.255.0.0")},
                                                     {QStringLiteral("gateway"), QStringLiteral("10.0.0.1")}};
        // The address has three octets. The empty map means that no setting at all may change.
        QTest::newRow("bad static address")
            << freshMiner() << QStringList{QStringLiteral("ascset|0,ip,static,10.0.0,255.255.0.0,10.0.0.1")} << refused
            << QVariantMap{};
        QTest::newRow("DNS") << freshMiner() << QStringList{QStringLiteral("ascset|0,dns,1.1.1.1,9.9.9.9")} << ok
                             << QVariantMap{{QStringLiteral("dns1"), QStringLiteral("1.1.1.1")},
                                            {QStringLiteral("dns2"), QStringLiteral("9.9.9.9")}};
        // Pool index 1 is the second pool, pool2 in the summary, though the reply calls it pool1.
        // What follows the user name is the password, commas included. The entry for pool1User
        // shows that the first pool keeps its user.
        QTest::newRow("pool")
            << freshMiner()
            << QStringList{QStringLiteral(
                   "ascset|0,setpool,root,root,1,stratum+tcp://p.example.com:3333,w1.127x0x92x9,pw,with,commas")}
            << QStringLiteral("^STATUS=I,.*Msg=ASC 0 set info: success setpool\npool1 url: "
                              "stratum\\+tcp://p\\.example\\.com:3333\npool1 user: w1\\.127x0x92x9\n,")
            << QVariantMap{{QStringLiteral("pool2Url"), QStringLiteral("stratum+tcp://p.example.com:3333")},
                           {QStringLiteral("pool2User"), QStringLiteral("w1.127x0x92x9")},
                           {QStringLiteral("pool2Password"), QStringLiteral("pw,with,commas")},
                           {QStringLiteral("pool1User"), QStringLiteral("farm01")}};
        // The second of the two administrator fields is wrong, so the pool must keep its old user.
        QTest::newRow("pool, wrong administrator")
            << freshMiner()
            << QStringList{QStringLiteral("ascset|0,setpool,root,guess,1,stratum+tcp://p.example.com:3333,w1,pw")}
            << refused << QVariantMap{{QStringLiteral("pool2User"), QStringLiteral("farm01")}};
        // An empty URL is accepted: it clears the third pool's URL, while user and password are
        // still stored.
        QTest::newRow("empty pool URL") << freshMiner()
                                        << QStringList{QStringLiteral("ascset|0,setpool,root,root,2,,w1,pw")}
                                        << QStringLiteral("success setpool")
                                        << QVariantMap{{QStringLiteral("pool3Url"), QString()},
                                                       {QStringLiteral("pool3User"), QStringLiteral("w1")},
                                                       {QStringLiteral("pool3Password"), QStringLiteral("pw")}};
    }
    void ascsetChangesTheMiner()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, commands);
        QFETCH(QString, lastReply);
        QFETCH(QVariantMap, expected);
        const QVariantMap before = summary(m_farm->state(address));
        QString reply;
        // One connection per command. Earlier replies are overwritten, so the pattern applies to
        // the last one.
        for (const QString &command : commands)
            reply = text(exchange(address, command.toUtf8()));
        QVERIFY2(QRegularExpression(lastReply).match(reply).hasMatch(), qPrintable(reply));
        const QVariantMap after = summary(m_farm->state(address));
        // A key missing from the expected map falls back to its value from before the commands, so
        // an unintended change to another setting fails the row.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(it.value(), expected.value(it.key(), before.value(it.key())));
        // Each command is recorded as sent and in order, including the refused ones.
        QCOMPARE(m_farm->state(address).history, commands);
    }

    void modeChangeAcknowledgement_data()
    {
        using A = MinerBehavior::ModeAck;
        QTest::addColumn<A>("ack");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("success") << A::Success << false
                                 << QStringLiteral("^STATUS=I,.*Code=118,Msg=ASC 0 set info: success workmode:1,");
        QTest::newRow("plain OK") << A::PlainOk << false << QStringLiteral("^STATUS=S,.*Code=119,Msg=ASC 0 set OK,");
        QTest::newRow("info") << A::Info << false
                              << QStringLiteral("^STATUS=I,.*Code=118,Msg=ASC 0 set info: WORKMODE\\[1\\],");
        // The refusal must win over the configured way of acknowledging.
        QTest::newRow("refused") << A::Success << true << QStringLiteral("^STATUS=E,");
    }
    void modeChangeAcknowledgement()
    {
        QFETCH(MinerBehavior::ModeAck, ack);
        QFETCH(bool, refuse);
        QFETCH(QString, pattern);
        const QString address = freshMiner();
        // Starts from mode 0 so that the switch to 1 shows, and a refused change can be seen to
        // leave 0.
        m_farm->updateState(address, [](MinerState &s) { s.workMode = 0; });
        m_farm->updateBehavior(address, [&](MinerBehavior &b) {
            b.modeAck = ack;
            b.refuseModeChange = refuse;
        });
        const QString reply = text(exchange(address, "ascset|0,workmode,1"));
        QVERIFY2(QRegularExpression(pattern).match(reply).hasMatch(), qPrintable(reply));
        // Just one of the three acknowledgements contains the word "success", although the mode
        // changes in all three; a client cannot rely on that word.
        QCOMPARE(reply.contains(QStringLiteral("success")), ack == MinerBehavior::ModeAck::Success && !refuse);
        QCOMPARE(m_farm->state(address).workMode, refuse ? 0 : 1);
    }

    void firmwareIsReassembled_data()
    {
        QTest::addColumn<bool>("reject");
        QTest::newRow("accepted") << false;
        QTest::newRow("rejected") << true;
    }
    void firmwareIsReassembled()
    {
        QFETCH(bool, reject);
        const QString address = freshMiner();
        m_farm->updateBehavior(address, [&](MinerBehavior &b) { b.rejectLastFirmwareChunk = reject; });
        // Each byte differs from its neighbour, and the two halves start differently: byte 0 is 3
        // and byte 1300 is 143 (9103 modulo 256). Swapped, shifted or repeated chunks therefore
        // show in the comparison below.
        QByteArray file(2600, '\0');
        for (int i = 0; i < file.size(); ++i)
            file[i] = char(i * 7 + 3);
        // Headers of a 2600-byte file, upload id 1: chunks at 0 and 1300, sequence 2 and 3.
        const QByteArray first =
            chunkCommand("021e0200000000000100000059594d4d44446e6e280a00000000000014050000", file.left(1300));
        const QByteArray second =
            chunkCommand("021e0300000000000100000059594d4d44446e6e280a00001405000014050000", file.mid(1300));
        QVERIFY(text(exchange(address, first)).contains(QStringLiteral("Code=119")));
        QVERIFY(text(exchange(address, first)).contains(QStringLiteral("Code=119"))); // a retried chunk is harmless
        // Still 1300 after sending the first chunk twice: the repeat is not added on top.
        QCOMPARE(m_farm->state(address).firmwareReceived, 1300);
        const QString last = text(exchange(address, second));
        QCOMPARE(last.contains(QStringLiteral("failed")), reject);
        QCOMPARE(last.contains(QStringLiteral("success")), !reject);
        const MinerState state = m_farm->state(address);
        // The file is put together in full in both rows. Rejection shows in the last reply and in
        // firmwareAccepted, not in missing data.
        QCOMPARE(state.firmware, file);
        QVERIFY(state.firmwareComplete);
        QCOMPARE(state.firmwareAccepted, !reject);
        QCOMPARE(state.firmwareUid, 1u);
        // Counts the commands sent, not the distinct chunks: the first one twice and the second
        // once.
        QCOMPARE(state.count(QStringLiteral("ascset|0,upgrade")), 3);
        // Written out, the last command would be 17 characters of prefix, 64 of header and 2600 of
        // payload.
        QVERIFY(state.history.last().size() < 200); // chunks are abbreviated in the history
    }

    void badFirmwareChunkIsRefused_data()
    {
        QTest::addColumn<QByteArray>("command");
        // Ten bytes, which is the size the headers below announce. Each of those rows spoils one
        // thing, so a refusal points to that one check.
        const QByteArray payload(10, 'x');
        QTest::newRow("api version 3") << chunkCommand(
            "031e0200000000000100000059594d4d44446e6e0a000000000000000a000000", payload);
        QTest::newRow("header length 31")
            << chunkCommand("021f0200000000000100000059594d4d44446e6e0a000000000000000a000000", payload);
        // The header announces ten bytes and nine arrive.
        QTest::newRow("payload shorter than said")
            << chunkCommand("021e0200000000000100000059594d4d44446e6e0a000000000000000a000000", payload.left(9));
        // The chunk claims offset 5, so its ten bytes would end at 15 in a file of 10.
        QTest::newRow("beyond the file") << chunkCommand(
            "021e0200000000000100000059594d4d44446e6e0a000000050000000a000000", payload);
        // 84 characters match 64 of header plus 20 of payload, so the length is right and the
        // digits alone are wrong. QByteArray::fromHex skips such characters silently instead of
        // reporting them.
        QTest::newRow("not hex") << QByteArray("ascset|0,upgrade,") + QByteArray(84, 'z');
    }
    void badFirmwareChunkIsRefused()
    {
        QFETCH(QByteArray, command);
        const QString address = freshMiner();
        const QString reply = text(exchange(address, command));
        QVERIFY2(reply.startsWith(QStringLiteral("STATUS=E,")) && reply.contains(QStringLiteral("upgrade")),
                 qPrintable(reply));
        // A refused chunk must leave nothing behind, not even a partial count.
        QCOMPARE(m_farm->state(address).firmwareReceived, 0);
    }

    void misbehaviourOnTheWire_data()
    {
        using R = MinerBehavior::ReplyMode;
        QTest::addColumn<MinerBehavior>("behavior");
        QTest::addColumn<QString>("expected"); // "*" any full reply
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("nuls");
        // One object is reused for all rows; each row stores a copy, so later changes do not reach
        // back.
        MinerBehavior b;
        b.replyMode = R::OneCharacter;
        QTest::newRow("one character") << b << QStringLiteral("S") << true << 0;
        b.replyMode = R::CloseWithoutReply;
        QTest::newRow("close without reply") << b << QString() << true << 0;
        b.replyMode = R::Silent;
        QTest::newRow("silent") << b << QString() << false << 0;
        // Back to the defaults, or the silent mode would carry over into the rows that expect a
        // full reply.
        b = {};
        b.keepOpen = true;
        QTest::newRow("keep open") << b << QStringLiteral("*") << false << 1;
        b = {};
        b.nulInside = true;
        // Three NULs within the text and the usual one at the end.
        QTest::newRow("NULs inside") << b << QStringLiteral("*") << true << 4;
        b = {};
        b.chunks = 5;
        // Sending in five pieces must not show in the result: still one NUL, at the very end.
        QTest::newRow("chunked") << b << QStringLiteral("*") << true << 1;
    }
    void misbehaviourOnTheWire()
    {
        QFETCH(MinerBehavior, behavior);
        QFETCH(QString, expected);
        QFETCH(bool, closed);
        QFETCH(int, nuls);
        const QString address = freshMiner();
        m_farm->setBehavior(address, behavior);
        // Rows that leave the connection open last until the deadline, so the wait is cut to 600
        // ms. The command is a query and changes nothing.
        const Wire wire = exchange(address, "ascset|0,led,0-5", 600);
        QCOMPARE(wire.closed, closed);
        QCOMPARE(int(wire.bytes.count('\0')), nuls);
        if (expected == QLatin1String("*")) {
            QVERIFY(wire.bytes.endsWith('\0'));
            // Searched with the NULs removed, since in one row they stand inside the text.
            QVERIFY2(text(wire).contains(QStringLiteral("LED[0]")), wire.bytes.constData());
        } else {
            QCOMPARE(QString::fromUtf8(wire.bytes), expected);
        }
    }

    void answersOnlyTheNthAttempt()
    {
        const QString address = freshMiner();
        m_farm->updateBehavior(address, [](MinerBehavior &b) { b.answerOnAttempt = 3; });
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const Wire wire = exchange(address, "estats");
            // An unanswered attempt is an orderly close with no bytes, not a refused connection.
            QVERIFY(wire.closed && wire.bytes.isEmpty());
        }
        QVERIFY(text(exchange(address, "estats")).startsWith(QStringLiteral("STATUS=S")));
        // The two unanswered attempts are counted as well, so the history shows how often a client
        // tried.
        QCOMPARE(m_farm->state(address).count(QStringLiteral("estats")), 3);
    }

    // Delays are timers: many connections wait at the same time.
    void delaysRunInParallel()
    {
        // Holds for the whole farm. Status reports have to wait 400 ms, while the version query
        // just below must still be answered sooner.
        m_farm->setDelays(400, 0);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!exchange(QStringLiteral("127.0.92.2"), R"({"command":"version"})").bytes.isEmpty());
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));

        const int threads = 16;
        // Sized before the threads start: each writes its own element, so no lock is needed as
        // long as the vector does not grow.
        std::vector<int> sizes(threads);
        std::vector<std::thread> workers;
        clock.restart();
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&sizes, t] {
                // The index is captured by value because the loop goes on changing t while the
                // threads run. Each call creates its socket inside the thread that uses it.
                sizes[size_t(t)] = int(exchange(QStringLiteral("127.0.92.%1").arg(t + 1), "estats").bytes.size());
            });
        for (std::thread &w : workers)
            w.join();
        const qint64 elapsed = clock.elapsed();
        // Reset before the checks that follow, because a failing one leaves the function and would
        // keep the later tests slow.
        m_farm->setDelays(0, 0);
        for (int size : sizes)
            QVERIFY(size > 5000);
        // The lower bound shows that the delay took place, the upper one that the 16 waits
        // overlapped.
        QVERIFY2(elapsed >= 400 && elapsed < 2500, qPrintable(QString::number(elapsed))); // one by one: 6.4 s
    }

    void addressRanges_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("count"); // -1: refused
        QTest::newRow("one address") << QStringLiteral("127.0.1.5") << 1;
        QTest::newRow("last octet range") << QStringLiteral("127.0.1.1-200") << 200;
        // Six addresses up to 255 and six from 0 to 5 of the next block make 12; octets 0 and 255
        // count like the others.
        QTest::newRow("whole addresses") << QStringLiteral("127.0.1.250-127.0.2.5") << 12;
        QTest::newRow("private network") << QStringLiteral("10.0.0.1") << -1;
        QTest::newRow("private range") << QStringLiteral("192.168.1.1-20") << -1;
        // A valid first address is not enough: the range must also end in the permitted block.
        QTest::newRow("leaves loopback") << QStringLiteral("127.255.255.250-128.0.0.5") << -1;
        QTest::newRow("any address") << QStringLiteral("0.0.0.0") << -1;
        // 255 addresses from 1 to 255, plus the 0 of the next block.
        QTest::newRow("benchmarking range") << QStringLiteral("198.18.0.1-198.18.1.0") << 256;
        QTest::newRow("benchmarking top") << QStringLiteral("198.19.255.200-255") << 56;
        // This row and the next lie one address outside either end of the permitted block, whose
        // second octet is 18 or 19.
        QTest::newRow("below benchmarking") << QStringLiteral("198.17.255.255") << -1;
        QTest::newRow("above benchmarking") << QStringLiteral("198.20.0.0") << -1;
        QTest::newRow("leaves benchmarking") << QStringLiteral("198.19.255.250-198.20.0.5") << -1;
        QTest::newRow("bad octet") << QStringLiteral("127.0.1.300") << -1;
        // A range running backwards is an error, not an empty list.
        QTest::newRow("reversed") << QStringLiteral("127.0.1.9-1") << -1;
        QTest::newRow("not an address") << QStringLiteral("farm") << -1;
        // Entirely loopback, so the size alone is refused: 2 x 65536 + 1 = 131073 addresses.
        QTest::newRow("too large") << QStringLiteral("127.0.0.0-127.2.0.0") << -1;
    }
    void addressRanges()
    {
        QFETCH(QString, range);
        QFETCH(int, count);
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(MinerSimError, AddressRange::parse(range));
            // The farm must refuse the same texts as the parser. The valid ranges are parsed but
            // not added, so the miner count stays as it was.
            QVERIFY_THROWS_EXCEPTION(MinerSimError, m_farm->addMiners(range));
        } else {
            QCOMPARE(AddressRange::parse(range).size(), count);
        }
    }

    void refusesWhatItCannotServe()
    {
        // Written out instead of using the macro because the message is checked too; QFAIL returns
        // from the test and is not caught below.
        try {
            m_farm->addMiners(QStringLiteral("192.168.1.1-20"));
            QFAIL("a private range was accepted");
        } catch (const MinerSimError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("loopback")), e.what());
        }
        // This address already belongs to a miner, so it can be neither added again nor turned
        // into a blackhole.
        QVERIFY_THROWS_EXCEPTION(MinerSimError, m_farm->addMiners(QStringLiteral("127.0.92.5")));
        QVERIFY_THROWS_EXCEPTION(MinerSimError, m_farm->addBlackholes(QStringLiteral("127.0.92.5")));
        // Accepted by the range check, but this namespace has no such address: nothing binds.
        QVERIFY_THROWS_EXCEPTION(MinerSimError, m_farm->addMiners(QStringLiteral("198.18.250.1-9")));
        // With a limit this high the next range might really be opened, and the refusal expected
        // below would not come.
        if (MinerFarm::raiseOpenFileLimit() > 60000)
            QSKIP("the open-files limit is large enough for a whole range");
        try {
            // 65536 addresses pass the range check, but each needs a listener of its own, so the
            // lack of descriptors has to be reported.
            m_farm->addMiners(QStringLiteral("127.1.0.0-127.1.255.255"));
            QFAIL("65536 listeners were accepted");
        } catch (const MinerSimError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("file descriptors")), e.what());
        }
        // Just the 200 miners added in initTestCase remain, so a refused range must be undone as a
        // whole, including listeners it had already opened.
        QCOMPARE(m_farm->minerAddresses().size(), 200); // nothing of the refused ranges stayed
    }
};

QTEST_GUILESS_MAIN(TestMinerSim)
#include "test_minersim.moc"
