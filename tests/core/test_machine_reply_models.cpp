/*
 * Feeds hand-written reply texts to the version and pool models and malformed JSON to the decoder,
 * with no network involved. Small helpers wrap a member list into a complete reply, so a table row
 * spells out just the member it is about. The parsed model is compared field by field, then
 * written to a map, read back and printed, which holds reader, writer and text form to one key
 * list. Pool text fields, pool flags and version fields treat missing values differently, and the
 * tests pin each of those rules. Input that cannot be read has to end in a HiError.
 */
#include "model/machine_pool_model.h"
#include "model/machine_version_model.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QTest>

namespace QTest {
// QCOMPARE calls this to print both sides of a failed comparison and frees the result with
// delete[], hence the qstrdup copy instead of a bare literal. The marker keeps an absent value
// apart from the present text "null", which pool fields really hold.
template <> char *toString(const std::optional<QString> &value)
{
    return value ? toString(*value) : qstrdup("<absent>");
}
template <> char *toString(const std::optional<bool> &value)
{
    // Emptiness is tested first because dereferencing an empty optional is undefined behaviour.
    return qstrdup(!value ? "<absent>" : *value ? "true" : "false");
}
} // namespace QTest

// Readers and writers of the version and pool replies, fed from reply texts as a
// scan receives them.
class TestMachineReplyModels : public QObject {
    Q_OBJECT

    static QString poolReply(const QString &members)
    {
        // The members go in as raw JSON, so quotes are the caller's job: "POOL": 0 gives a POOLS
        // list holding the single object {"POOL": 0}.
        return QString::fromUtf8(R"({"STATUS":[{"STATUS":"S"}],"POOLS":[{%1}],"id":1})").arg(members);
    }

    static MachinePoolModel onePool(const QString &members)
    {
        // A HiError from the reader passes straight through this helper; poolFlags depends on that
        // for its error rows.
        const QList<MachinePoolModel> pools = MachinePoolModel::listFromReply(poolReply(members));
        // QCOMPARE leaves a function with a plain return, which a function returning a value
        // cannot use, so a wrong count aborts the whole program instead.
        if (pools.size() != 1)
            qFatal("expected one pool");
        return pools.first();
    }

    static QString versionReply(const QString &members)
    {
        return QString::fromUtf8(R"({"STATUS":[{"STATUS":"S"}],"VERSION":[{%1}]})").arg(members);
    }

private slots:
    // How the text fields keep whatever the miner wrote.
    void poolTextForms_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << R"("Difficulty Accepted": 0)"
                              << "0";
        QTest::newRow("integer") << R"("Difficulty Accepted": 1523)"
                                 << "1523";
        // The fraction has to survive: a number written with a decimal point keeps one even when
        // its value is whole.
        QTest::newRow("whole double") << R"("Difficulty Accepted": 12.0)"
                                      << "12.0";
        QTest::newRow("2048.0 stays double") << R"("Difficulty Accepted": 2048.0)"
                                             << "2048.0";
        QTest::newRow("2048 stays integer") << R"("Difficulty Accepted": 2048)"
                                            << "2048";
        // An exponent makes the number a double, and it is written back expanded, so 1E3 becomes
        // 1000.0 and not 1000.
        QTest::newRow("exponent") << R"("Difficulty Accepted": 1E3)"
                                  << "1000.0";
        QTest::newRow("fraction") << R"("Difficulty Accepted": -0.25)"
                                  << "-0.25";
        // The shortest digits that read back as the same double are expected, not the long binary
        // expansion of 0.1.
        QTest::newRow("shortest form") << R"("Difficulty Accepted": 0.1)"
                                       << "0.1";
        // This is 2^64 - 1, too large for a signed 64-bit integer; going through a double would
        // round it up to ...616.
        QTest::newRow("unsigned 64") << R"("Difficulty Accepted": 18446744073709551615)"
                                     << "18446744073709551615";
        // No built-in 64-bit type holds this integer and a double keeps about 17 digits, so the
        // digits must be carried over as text.
        QTest::newRow("beyond 64 bits") << R"("Difficulty Accepted": 123456789012345678901234)"
                                        << "123456789012345678901234";
        QTest::newRow("text") << R"("Difficulty Accepted": "12.0")"
                              << "12.0";
        QTest::newRow("escaped text") << "\"Difficulty Accepted\": \"\\u77ff\\u6c60 \\\"x\\\"\""
                                      << "矿池 \"x\"";
        QTest::newRow("boolean") << R"("Difficulty Accepted": true)"
                                 << "true";
        QTest::newRow("null") << R"("Difficulty Accepted": null)"
                              << "null";
        // For a text field a missing key and a JSON null both give the present text "null", not an
        // empty optional. The flags in poolFlags differ: there both give an absent value.
        QTest::newRow("missing") << R"("POOL": 0)"
                                 << "null";
    }
    void poolTextForms()
    {
        QFETCH(QString, member);
        QFETCH(QString, expected);
        QCOMPARE(onePool(member).difficultyAccepted, std::optional<QString>(expected));
    }

    void poolFlags_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("expected"); // -1 absent, 0 false, 1 true, 2 error
        QTest::newRow("true") << R"("Stratum Active": true)" << 1;
        QTest::newRow("false") << R"("Stratum Active": false)" << 0;
        QTest::newRow("null") << R"("Stratum Active": null)" << -1;
        QTest::newRow("missing") << R"("POOL": 0)" << -1;
        // A flag is not converted from look-alikes: 1 and the text "true" are errors, just as a
        // list is.
        QTest::newRow("number") << R"("Stratum Active": 1)" << 2;
        QTest::newRow("text") << R"("Stratum Active": "true")" << 2;
        QTest::newRow("list") << R"("Stratum Active": [])" << 2;
    }
    void poolFlags()
    {
        QFETCH(QString, member);
        QFETCH(int, expected);
        // The error rows need the call inside the macro, which supplies the try block; a plain
        // call would let the exception escape the test.
        if (expected == 2) {
            QVERIFY_THROWS_EXCEPTION(HiError, onePool(member));
            return;
        }
        const std::optional<bool> want = expected < 0 ? std::nullopt : std::optional<bool>(expected == 1);
        QCOMPARE(onePool(member).stratumActive, want);
    }

    void poolEntryAsAMinerSendsIt()
    {
        const MachinePoolModel p = onePool(
            R"("POOL": 0, "URL": "stratum+tcp://pool.example.com:3333", "Accepted": 1523, "Stratum Active": true,
               "Difficulty Accepted": 2048.0, "Has Stratum": false)");
        QCOMPARE(p.pool, std::optional<QString>("0"));
        QCOMPARE(p.url, std::optional<QString>("stratum+tcp://pool.example.com:3333"));
        QCOMPARE(p.accepted, std::optional<QString>("1523"));
        QCOMPARE(p.stratumActive, std::optional<bool>(true));
        // Neither key was in the reply: the text field turns into "null", the flag stays absent.
        QCOMPARE(p.user, std::optional<QString>("null"));
        QCOMPARE(p.hasGbt, std::nullopt);

        // The writer gives back exactly the reply's keys; reading that again changes nothing.
        const QVariantMap written = p.toJson();
        // The reply named six keys, yet the writer puts out all 36, using null for what was
        // missing.
        QCOMPARE(written.size(), 36);
        for (const QString &key : MachinePoolModel::jsonKeys())
            QVERIFY2(written.contains(key), qPrintable(key));
        QVERIFY(HiJson::isNull(written.value(QStringLiteral("Has GBT"))));
        QCOMPARE(written.value(QStringLiteral("Difficulty Accepted")).toString(), QStringLiteral("2048.0"));
        // Absent flags come back absent and "null" texts come back as the same text, so the model
        // survives the round trip.
        QCOMPARE(MachinePoolModel::fromJson(written), p);

        const QString text = p.toString();
        QVERIFY2(text.startsWith(QStringLiteral("MachinePoolModel{pool: 0, url: stratum+tcp://pool.example.com:3333, "
                                                "status: null, ")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(", hasStratum: false, stratumActive: true, stratumUrl: null, ")),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral(", hasGbt: null, bestShare: null, poolRejected: null, poolStale: null, "
                                              "badWork: null, currentBlockHeight: null, currentBlockVersion: null}")),
                 qPrintable(text));
    }

    void poolKeysInReplyOrder()
    {
        const QStringList &keys = MachinePoolModel::jsonKeys();
        // Checked before the at() calls below, which assert on an index past the end; a failure
        // here leaves the test first.
        QCOMPARE(keys.size(), 36);
        QCOMPARE(keys.first(), QStringLiteral("POOL"));
        // These fixed positions catch a key added, dropped or moved: one extra key before User
        // would push it to 15.
        QCOMPARE(keys.at(14), QStringLiteral("User"));
        QCOMPARE(keys.at(24), QStringLiteral("Has Stratum"));
        QCOMPARE(keys.at(31), QStringLiteral("Pool Rejected%"));
        QCOMPARE(keys.last(), QStringLiteral("Current Block Version"));
        // A record never read has every key null.
        const QVariantMap blank = MachinePoolModel{}.toJson();
        QCOMPARE(blank.size(), 36);
        for (const QVariant &v : blank)
            QVERIFY(HiJson::isNull(v));
    }

    void poolReplyShapes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("pools"); // -1: error
        QTest::newRow("three pools") << R"({"POOLS":[{"POOL":0},{"POOL":1},{"POOL":2}]})" << 3;
        // An empty list is a valid answer with no pools, whereas a reply lacking the list is an
        // error.
        QTest::newRow("empty list") << R"({"POOLS":[]})" << 0;
        QTest::newRow("no POOLS") << R"({"STATUS":[]})" << -1;
        QTest::newRow("POOLS not a list") << R"({"POOLS":{"POOL":0}})" << -1;
        QTest::newRow("entry not an object") << R"({"POOLS":[1]})" << -1;
        QTest::newRow("not JSON") << "Socket connect failed" << -1;
        QTest::newRow("truncated") << R"({"POOLS":[{"POOL":0})" << -1;
    }
    void poolReplyShapes()
    {
        QFETCH(QString, reply);
        QFETCH(int, pools);
        if (pools < 0) {
            QVERIFY_THROWS_EXCEPTION(HiError, MachinePoolModel::listFromReply(reply));
            return;
        }
        const QList<MachinePoolModel> list = MachinePoolModel::listFromReply(reply);
        QCOMPARE(list.size(), pools);
        // Row "three pools" numbers its entries 0, 1, 2, so comparing with the position shows that
        // the reply's order is kept.
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).pool, std::optional<QString>(QString::number(i)));
    }

    void versionRoundTripWithoutMac()
    {
        // Eleven of the twelve known keys are given and MAC is left out. EXTRA is a number, which
        // would be an error in a known field, but unknown keys are ignored.
        const MachineVersionModel v = MachineVersionModel::fromReply(versionReply(
            R"("CGMiner":"4.9.0","API":"3.7","STM8":"20.08.01","PROD":"TM-100 Pro","MODEL":"TM100",
               "HWTYPE":"HW-A2","SWTYPE":"SW-7","VERSION":"24010101_1a2b3c4","LOADER":"loader-1.0",
               "DNA":"020100008c4b2e50","UPAPI":"2","EXTRA":5)"));
        QCOMPARE(v.cgMiner, std::optional<QString>("4.9.0"));
        QCOMPARE(v.model, std::optional<QString>("TM100"));
        QCOMPARE(v.dna, std::optional<QString>("020100008c4b2e50"));
        // Unlike the pool text fields, a missing version field is an absent optional.
        QCOMPARE(v.mac, std::nullopt);

        const QVariantMap written = v.toJson();
        // Eleven values plus a null MAC make 12; EXTRA is not carried into the output.
        QCOMPARE(written.keys().size(), 12);
        // Presence is checked separately because value() returns an invalid QVariant for a key
        // that is not there.
        QVERIFY(written.contains(QStringLiteral("MAC")));
        QVERIFY(HiJson::isNull(written.value(QStringLiteral("MAC"))));
        QCOMPARE(MachineVersionModel::fromJson(written), v);

        QCOMPARE(MachineVersionModel::jsonKeys(), QStringList({"CGMiner", "API", "STM8", "PROD", "MODEL", "HWTYPE",
                                                               "SWTYPE", "VERSION", "LOADER", "DNA", "MAC", "UPAPI"}));
        QCOMPARE(v.toString(),
                 QStringLiteral("MachineVersionModel{cgMiner: 4.9.0, api: 3.7, stm8: 20.08.01, prod: TM-100 Pro, "
                                "model: TM100, hwtype: HW-A2, swtype: SW-7, version: 24010101_1a2b3c4, "
                                "loader: loader-1.0, dna: 020100008c4b2e50, mac: null, upapi: 2}"));
    }

    void versionErrors_data()
    {
        QTest::addColumn<QString>("reply");
        // Version fields take text or null and nothing else, so even 3.7 without quotes is
        // refused.
        QTest::newRow("number field") << versionReply(R"("API": 3.7)");
        QTest::newRow("boolean field") << versionReply(R"("MAC": false)");
        QTest::newRow("list field") << versionReply(R"("DNA": ["0201"])");
        QTest::newRow("object field") << versionReply(R"("MODEL": {"a": "b"})");
        // An empty list is an error here, unlike an empty POOLS list, because one entry is needed
        // to fill the model.
        QTest::newRow("empty VERSION") << R"({"VERSION":[]})";
        QTest::newRow("no VERSION") << R"({"STATUS":[{"STATUS":"S"}]})";
        QTest::newRow("entry not an object") << R"({"VERSION":["4.9.0"]})";
        QTest::newRow("not JSON") << "";
    }
    void versionErrors()
    {
        QFETCH(QString, reply);
        QVERIFY_THROWS_EXCEPTION(HiError, MachineVersionModel::fromReply(reply));
    }

    void versionNullIsAbsent()
    {
        // Null counts as missing, and it does not stop the other field in the same entry from
        // being read.
        const MachineVersionModel v = MachineVersionModel::fromReply(versionReply(R"("MAC": null, "API": "3.7")"));
        QCOMPARE(v.mac, std::nullopt);
        QCOMPARE(v.api, std::optional<QString>("3.7"));
    }

    void decoderRejectsMalformedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("trailing comma") << QByteArray(R"({"a":1,})");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("bare fraction") << QByteArray("[1.]");
        QTest::newRow("unterminated text") << QByteArray("[\"abc");
        QTest::newRow("bad escape") << QByteArray("[\"\\x\"]");
        // C++ turns this \n into a real line feed byte, which JSON forbids inside a string; the
        // escaped form would be legal.
        QTest::newRow("raw control character") << QByteArray("[\"a\nb\"]");
        QTest::newRow("two values") << QByteArray("{} {}");
        // Correct by the grammar, but beyond the largest double of about 1.8e308, so it must not
        // slip through as infinity.
        QTest::newRow("huge exponent") << QByteArray("[1e999]");
        // A decoder that recursed once per bracket without a limit would exhaust the stack; the
        // test demands an ordinary error.
        QTest::newRow("hostile nesting") << QByteArray(100000, '[');
    }
    void decoderRejectsMalformedText()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(HiError, HiJson::decode(QByteArrayView(text)));
    }

    void decoderReadsUnicodeEscapes()
    {
        const QVariant v = HiJson::decode(QByteArrayView("[\" \\ud83d\\ude00 \\/ 矿机 \"]"));
        QCOMPARE(v.toList().value(0).toString(), QString::fromUtf8(" \xF0\x9F\x98\x80 / 矿机 "));
    }
};

QTEST_GUILESS_MAIN(TestMachineReplyModels)
#include "test_machine_reply_models.moc"
