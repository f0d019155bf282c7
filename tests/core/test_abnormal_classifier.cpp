/*
 * Checks AbnormalClassifier by the digit string it returns for one miner record. Short text specs
 * are turned into triggers, and the classifier is built from them and two fixed pool
 * configurations. It is then given a record with pool addresses and temperature, plus the three
 * pool users as separate arguments. A pool trigger can add "1" for the users and another "1" for
 * the addresses, a temperature trigger can add "2", and the digits follow the order of the
 * triggers. The last test calls the static address comparison directly and reads the log kept by
 * the sandbox that init() renews for each test.
 */
#include "settings_sandbox.h"

#include "engine/abnormal_classifier.h"

#include <QTest>

#include <memory>

using OptText = std::optional<QString>;
// Makes the optional text usable as a test column type, so that addColumn and QFETCH can carry an
// absent temperature as well as an empty one.
Q_DECLARE_METATYPE(OptText)

namespace {

// Pool configuration "A": worker w1, pools p1, p2, p3. "NoPool3": the same without pool 3.
QList<PoolModel> pools()
{
    // Triggers refer to a configuration by its second field, the name, and not by the id in front
    // of it: "pool:A" finds the first entry. The second entry leaves its last two fields absent,
    // which is different from an empty text.
    return {PoolModel{QStringLiteral("id-a"), QStringLiteral("A"), QStringLiteral("w1"), QStringLiteral("p1"),
                      QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("secret")},
            PoolModel{QStringLiteral("id-b"), QStringLiteral("NoPool3"), QStringLiteral("w1"), QStringLiteral("p1"),
                      QStringLiteral("p2"), std::nullopt, std::nullopt}};
}

// "pool:A" -> a pool trigger naming A; "temp:1:35" -> a temperature trigger, code 1, 35 °C.
QList<TriggerModel> triggers(const QStringList &specs)
{
    // The spec is split at the colons, so "temp:1:35" gives the parts temp, 1 and 35. A pool spec
    // needs two parts and a temp spec three, because at() does not accept an index past the end.
    QList<TriggerModel> list;
    for (const QString &spec : specs) {
        const QStringList p = spec.split(QLatin1Char(':'));
        TriggerModel t;
        // The id is the spec itself, so two equal specs in one list would share an id.
        t.id = spec;
        t.placeId = QStringLiteral("place");
        t.enable = true;
        if (p.at(0) == QLatin1String("pool")) {
            t.attribute = QStringLiteral("1");
            t.triggerValue = p.at(1);
        } else if (p.at(0) == QLatin1String("temp")) {
            t.attribute = QStringLiteral("2");
            t.triggerCondition = p.at(1);
            t.triggerValue = p.at(2);
        } else {
            // Any other first part becomes the attribute unchanged, with no value or condition.
            // The row "other attribute" uses this to pass attribute 3.
            t.attribute = p.at(0);
        }
        list.append(t);
    }
    return list;
}

// A null pointer gives an absent value, while "" gives a present but empty text. The rows "no Temp
// item" and "empty Temp item" depend on this difference.
OptText txt(const char *text)
{
    return text ? OptText(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

// One table-driven test covers the classification, and one direct test covers the address
// comparison and its log line. The sandbox is rebuilt around each of them, so log text from one
// test cannot satisfy or break a check in the next.
class TestAbnormalClassifier : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;

private slots:
    void init() { m_box = std::make_unique<SettingsSandbox>(); }
    void cleanup() { m_box.reset(); }

    void parseException_data()
    {
        // The first column holds specs for triggers(), the next two hold one entry for each of the
        // three pool slots, and the last is the digit string expected from parseException().
        QTest::addColumn<QStringList>("triggers");
        QTest::addColumn<QStringList>("users");     // "-" = absent
        QTest::addColumn<QStringList>("addresses"); // "-" = absent
        QTest::addColumn<OptText>("temp");
        QTest::addColumn<QString>("expected");

        const QStringList ok{QStringLiteral("w1"), QStringLiteral("w1"), QStringLiteral("w1")};
        // The configured addresses in rotated order: addresses are compared as a group, not slot
        // by slot, so this list has to match p1, p2, p3.
        const QStringList okPools{QStringLiteral("p3"), QStringLiteral("p1"), QStringLiteral("p2")};
        const QStringList pool{QStringLiteral("pool:A")};

        // The users are wrong and the temperature is high, yet the result is empty: without a
        // trigger nothing is judged.
        QTest::newRow("no trigger") << QStringList{} << QStringList{"x", "y", "z"} << okPools << txt("90") << "";
        QTest::newRow("pool ok, any order") << pool << ok << okPools << txt("25") << "";
        // One wrong user among three is enough for the digit. The number of wrong slots does not
        // matter, as three wrong users also give a single "1" in the row "both differ".
        QTest::newRow("third user differs") << pool << QStringList{"w1", "w1", "w2"} << okPools << txt("25") << "1";
        QTest::newRow("address differs") << pool << ok << QStringList{"p1", "p2", "px"} << txt("25") << "1";
        QTest::newRow("both differ") << pool << QStringList{"w2", "w2", "w2"} << QStringList{"p1", "p2", "px"}
                                     << txt("25") << "11";
        // "w1.10" begins with the configured worker "w1" but is still a mismatch, so a prefix
        // comparison would fail here.
        QTest::newRow("user is exact") << pool << QStringList{"w1.10", "w1.10", "w1.10"} << okPools << txt("25") << "1";
        QTest::newRow("address is exact") << pool << ok << QStringList{"P1", "p2", "p3"} << txt("25") << "1";
        // No configuration has this name, so the trigger adds nothing, even though neither users
        // nor addresses match anything.
        QTest::newRow("deleted configuration")
            << QStringList{"pool:Gone"} << QStringList{"x", "y", "z"} << QStringList{"a", "b", "c"} << txt("25") << "";
        // An absent user differs from "w1", and p2 is not among the reported addresses, so both
        // checks add their digit.
        QTest::newRow("slot 2 missing: absent user")
            << pool << QStringList{"w1", "-", "w1"} << QStringList{"p1", "-", "p3"} << txt("25") << "11";
        QTest::newRow("no pool reply") << pool << QStringList{"-", "-", "-"} << QStringList{"-", "-", "-"} << txt("25")
                                       << "11";
        // The users match, so the single "1" comes from the addresses: the configuration's absent
        // third address is not among the three that the miner reported.
        QTest::newRow("configuration without pool 3")
            << QStringList{"pool:NoPool3"} << ok << okPools << txt("25") << "1";

        // The condition codes as these rows use them: 1 is greater, 2 is less, 3 is equal and 4 is
        // not equal. The rows at exactly 35 pin down that 1 and 2 are strict comparisons.
        QTest::newRow("greater: 36 > 35") << QStringList{"temp:1:35"} << ok << okPools << txt("36") << "2";
        QTest::newRow("greater: 35 is not") << QStringList{"temp:1:35"} << ok << okPools << txt("35") << "";
        QTest::newRow("less: 34 < 35") << QStringList{"temp:2:35"} << ok << okPools << txt("34") << "2";
        QTest::newRow("less: 35 is not") << QStringList{"temp:2:35"} << ok << okPools << txt("35") << "";
        QTest::newRow("less: 36 is not") << QStringList{"temp:2:35"} << ok << okPools << txt("36") << "";
        QTest::newRow("equal: 35") << QStringList{"temp:3:35"} << ok << okPools << txt("35") << "2";
        QTest::newRow("equal: 34 is not") << QStringList{"temp:3:35"} << ok << okPools << txt("34") << "";
        QTest::newRow("not equal: 36") << QStringList{"temp:4:35"} << ok << okPools << txt("36") << "2";
        QTest::newRow("not equal: 35 is not") << QStringList{"temp:4:35"} << ok << okPools << txt("35") << "";
        // The threshold is compared as a number, so "35.00" works like "35".
        QTest::newRow("95 F stored as 35.00") << QStringList{"temp:1:35.00"} << ok << okPools << txt("36") << "2";
        // Cutting 35.5 down to 35 would lose this case, because 35 > 35 is false.
        QTest::newRow("decimal temperature") << QStringList{"temp:1:35"} << ok << okPools << txt("35.5") << "2";
        QTest::newRow("unknown code") << QStringList{"temp:5:35"} << ok << okPools << txt("99") << "";
        // This row and the next three use code 4 on purpose. If a missing or unreadable value were
        // taken as 0, then 0 != 35 would hold and the result would be "2" instead of empty.
        QTest::newRow("no Temp item") << QStringList{"temp:4:35"} << ok << okPools << txt(nullptr) << "";
        QTest::newRow("empty Temp item") << QStringList{"temp:4:35"} << ok << okPools << txt("") << "";
        QTest::newRow("temperature not a number") << QStringList{"temp:4:35"} << ok << okPools << txt("hot") << "";
        QTest::newRow("threshold not a number") << QStringList{"temp:4:warm"} << ok << okPools << txt("30") << "";
        // px gives "1", 36 > 30 gives "2" and 36 != 35 gives another "2", so two temperature
        // triggers are not merged into one digit.
        QTest::newRow("pool, temp, temp") << QStringList{"pool:A", "temp:1:30", "temp:4:35"} << ok
                                          << QStringList{"p1", "p2", "px"} << txt("36") << "122";
        // The temperature trigger comes first here, so its "2" stands before the "1" for user w2.
        QTest::newRow("trigger order is kept")
            << QStringList{"temp:1:30", "pool:A"} << QStringList{"w2", "w1", "w1"} << okPools << txt("36") << "21";
        QTest::newRow("other attribute") << QStringList{"3"} << QStringList{"x", "y", "z"} << okPools << txt("99")
                                         << "";
    }

    void parseException()
    {
        QFETCH(QStringList, triggers);
        QFETCH(QStringList, users);
        QFETCH(QStringList, addresses);
        QFETCH(OptText, temp);
        QFETCH(QString, expected);

        // Turns the "-" of the data rows into an absent value; any other text, an empty one
        // included, stays present.
        auto opt = [](const QString &s) { return s == QLatin1String("-") ? std::nullopt : OptText(s); };
        MachineLogModel record;
        record.temp = temp;
        record.pool1Url = opt(addresses.at(0));
        record.pool2Url = opt(addresses.at(1));
        record.pool3Url = opt(addresses.at(2));

        // The :: is needed because QFETCH has declared a local variable named triggers, which
        // hides the helper function of that name.
        const AbnormalClassifier classifier(::triggers(triggers), pools());
        QCOMPARE(classifier.parseException(record, opt(users.at(0)), opt(users.at(1)), opt(users.at(2))), expected);
    }

    void addressMismatchIsLoggedWithTheMinersAddresses()
    {
        // The first list is the configured one and the second is the miner's. Reversed order still
        // counts as a match.
        QVERIFY(AbnormalClassifier::checkStringsInDefaults({txt("p1"), txt("p2"), txt("p3")},
                                                           {txt("p3"), txt("p2"), txt("p1")}));
        // This has to come before the failing comparison below, since the log keeps its text for
        // the rest of the test.
        QVERIFY(!m_box->logText().contains(QStringLiteral("矿池URL篡改")));
        QVERIFY(!AbnormalClassifier::checkStringsInDefaults({txt("p1"), txt("p2"), txt("p3")},
                                                            {txt("p1"), txt("p2"), txt("px")}));
        QVERIFY(m_box->logText().contains(QStringLiteral("] 矿池URL篡改：[p1, p2, px]\n")));
        // An empty configured address must be one of the miner's addresses too.
        QVERIFY(AbnormalClassifier::checkStringsInDefaults({txt("p1"), txt("p2"), txt("")},
                                                           {txt("p2"), txt(""), txt("p1")}));
        // p1 and p2 are both present, so the empty configured address alone makes this fail.
        QVERIFY(!AbnormalClassifier::checkStringsInDefaults({txt("p1"), txt("p2"), txt("")},
                                                            {txt("p2"), txt("p3"), txt("p1")}));
    }
};

// Supplies a main() with a core application and no GUI.
QTEST_GUILESS_MAIN(TestAbnormalClassifier)
#include "test_abnormal_classifier.moc"
