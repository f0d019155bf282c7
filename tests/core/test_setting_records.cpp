/*
 * Pins down how the setting, pool, schedule and trigger records are written as JSON text, as a map
 * and as log text, and how strictly they are read back. The helpers at the top build sample
 * records and read the member order out of a text. The data-driven round trip writes a record,
 * parses the text, reads it into a new record and writes it again; further tests fix the exact
 * stored text, the handling of absent members and the rejection of wrong types. No state is shared
 * between the tests.
 */
#include "model/app_setting_model.h"
#include "model/pool_model.h"
#include "model/record_json.h"
#include "model/schedule_model.h"
#include "model/trigger_model.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

// Leaves placeDesc unset, so places built here are written with "placeDesc":null.
Place farm(const QString &id, const QString &name)
{
    Place p;
    p.id = id;
    p.placeName = name;
    return p;
}

// Fills every member of the record and mixes in awkward values: Chinese text, a description with
// quotes in it, and both an empty and an absent segment description. storedTextIsExact spells out
// the resulting text, so a change here must be repeated there.
AppSettingModel fullRecord()
{
    AppSettingModel m;
    m.usageModel = 1;
    m.fieldList = QList<CustomField>{CustomField{3, QStringLiteral("温度")}};
    m.placeList = QList<Place>{farm(QStringLiteral("p1"), QStringLiteral("My Farm")),
                               Place{QStringLiteral("p2"), QStringLiteral("北区"), QStringLiteral("desc \"quoted\"")}};
    // The current place is a copy of the second list entry, so its whole content is written twice
    // in the stored text.
    m.currentPlace = m.placeList->at(1);
    NetworkSegment seg;
    seg.placeId = QStringLiteral("p2");
    seg.placeName = QStringLiteral("北区");
    // The first segment has an empty description and the second has none. They are written as ""
    // and null and must stay distinct after reading.
    seg.segmentList = QList<Segment>{Segment{true, QStringLiteral("10.0.0.1-5"), QString()},
                                     Segment{false, QStringLiteral("10.0.1-2.8-9"), std::nullopt}};
    m.networkSegmentMap = QMap<QString, NetworkSegment>{{QStringLiteral("p2"), seg}};
    return m;
}

// The values are given by position, so they depend on the order in which ScheduleModel declares
// its members.
ScheduleModel schedule()
{
    return ScheduleModel{QStringLiteral("s1"),
                         QStringLiteral("p1"),
                         QStringLiteral("1"),
                         QStringLiteral("08:30"),
                         QStringList{QStringLiteral("1"), QStringLiteral("3")},
                         5,
                         true,
                         QStringLiteral("30 8 * * 1,3")};
}

// Uses Qt's own parser and not HiJson, so the round trip does not rest on the project's decoder.
// Text that is not a JSON object gives an empty map here, without an error.
QVariantMap parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).toVariant().toMap();
}

// Members of a compact JSON object text in the order written.
QStringList memberNames(const QString &objectText)
{
    // Qt's JSON objects sort their keys, so the written order can only be seen in the text itself.
    // The scan tracks nesting depth and takes a quoted string as a name when it sits at depth 1
    // and a colon follows at once. From {"a":{"b":1},"c":2} it returns a and c, because b lies at
    // depth 2. A space before the colon would hide a name, hence the need for compact text.
    QStringList names;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < objectText.size(); ++i) {
        const QChar c = objectText[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string early.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
            // Braces, brackets and colons inside a string are text and must not change the depth.
            continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char('}') || c == QLatin1Char(']'))
            --depth;
        else if (c == QLatin1Char('"')) {
            inString = true;
            // For {"id":"s1"} the opening quote is at 1 and the next one at 4, so mid(2, 2) gives
            // id. The value s1 is not taken, since a brace and not a colon follows it.
            const qsizetype end = objectText.indexOf(QLatin1Char('"'), i + 1);
            if (depth == 1 && objectText.mid(end + 1, 1) == QLatin1String(":"))
                names.append(objectText.mid(i + 1, end - i - 1));
        }
    }
    return names;
}

using Reader = std::function<QString(const QVariantMap &)>; // read a map and write it again as text

} // namespace

class TestSettingRecords : public QObject {
    Q_OBJECT

private slots:
    // Writer and reader agree: text -> map -> record -> text gives the same record, the text
    // form and the map form hold the same members, and the members come in the listed order.
    void roundTripAndMemberOrder_data()
    {
        // Each row carries the written text, the map form, the expected member order and the text
        // after one read and rewrite. The readers already run while the rows are built, so an
        // exception from one of them arises here and not in the test body.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("again");

        const Place place{QStringLiteral("id-1"), QStringLiteral("Farm A"), std::nullopt};
        QTest::newRow("Place") << place.toJsonText() << place.toJson() << QStringList{"id", "placeName", "placeDesc"}
                               << Place::fromJson(parse(place.toJsonText())).toJsonText();

        const Segment segment{false, QStringLiteral("10.0.0.1"), QStringLiteral("rack 1")};
        QTest::newRow("Segment") << segment.toJsonText() << segment.toJson() << QStringList{"enable", "segment", "desc"}
                                 << Segment::fromJson(parse(segment.toJsonText())).toJsonText();

        const CustomField field{2, QStringLiteral("ip")};
        QTest::newRow("CustomField") << field.toJsonText() << field.toJson() << QStringList{"order", "fieldName"}
                                     << CustomField::fromJson(parse(field.toJsonText())).toJsonText();

        const NetworkSegment net = fullRecord().networkSegmentMap->value(QStringLiteral("p2"));
        QTest::newRow("NetworkSegment") << net.toJsonText() << net.toJson()
                                        << QStringList{"placeId", "placeName", "segmentList"}
                                        << NetworkSegment::fromJson(parse(net.toJsonText())).toJsonText();

        // Shows two ways of being absent: the missing placeName still appears as a member, while
        // the missing segmentList is dropped from the text.
        const NetworkSegment bare{QStringLiteral("p9"), std::nullopt, std::nullopt};
        QTest::newRow("NetworkSegment without list")
            << bare.toJsonText() << bare.toJson() << QStringList{"placeId", "placeName"}
            << NetworkSegment::fromJson(parse(bare.toJsonText())).toJsonText();

        // An empty pool2 and an absent pool3 are both still written, so all seven names are
        // expected in the order.
        const PoolModel pool{QStringLiteral("0123456789abcdef0123456789abcdef"),
                             QStringLiteral("main"),
                             QStringLiteral("w1"),
                             QStringLiteral("stratum+tcp://a:3333"),
                             QString(),
                             std::nullopt,
                             QStringLiteral("x")};
        QTest::newRow("PoolModel") << pool.toJsonText() << pool.toJson()
                                   << QStringList{"id", "name", "worker", "pool1", "pool2", "pool3", "password"}
                                   << PoolModel::fromJson(parse(pool.toJsonText())).toJsonText();

        const TriggerModel trigger{QStringLiteral("t1"),    QStringLiteral("p1"), QStringLiteral("2"),
                                   QStringLiteral("37.78"), QStringLiteral("1"),  false};
        QTest::newRow("TriggerModel") << trigger.toJsonText() << trigger.toJson()
                                      << QStringList{"id",           "placeId",          "attribute",
                                                     "triggerValue", "triggerCondition", "enable"}
                                      << TriggerModel::fromJson(parse(trigger.toJsonText())).toJsonText();

        const ScheduleModel sched = schedule();
        QTest::newRow("ScheduleModel") << sched.toJsonText() << sched.toJson()
                                       << QStringList{"id",     "placeId", "action", "time",
                                                      "repeat", "count",   "enable", "scheduleCode"}
                                       << ScheduleModel::fromJson(parse(sched.toJsonText())).toJsonText();

        const AppSettingModel full = fullRecord();
        QTest::newRow("AppSettingModel") << full.toJsonText() << full.toJson()
                                         << QStringList{"usageModel", "fieldList", "placeList", "currentPlace",
                                                        "networkSegment"}
                                         << AppSettingModel::fromJson(parse(full.toJsonText())).toJsonText();

        // Without a value, currentPlace and fieldList disappear from the text altogether, unlike
        // the absent strings inside a place.
        AppSettingModel noCurrent = fullRecord();
        noCurrent.currentPlace.reset();
        noCurrent.fieldList.reset();
        QTest::newRow("AppSettingModel without current place")
            << noCurrent.toJsonText() << noCurrent.toJson() << QStringList{"usageModel", "placeList", "networkSegment"}
            << AppSettingModel::fromJson(parse(noCurrent.toJsonText())).toJsonText();
    }
    void roundTripAndMemberOrder()
    {
        QFETCH(QString, text);
        QFETCH(QVariantMap, map);
        QFETCH(QStringList, order);
        QFETCH(QString, again);
        QCOMPARE(memberNames(text), order);
        // Comparing the texts and not the records also catches a null that turns into an empty
        // string, or the reverse, on the way through the reader.
        QCOMPARE(again, text);
        // The ordered text and the map form describe the same JSON object.
        QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object(), QJsonObject::fromVariantMap(map));
    }

    void storedTextIsExact()
    {
        // Fixes the stored format to the character, so a renamed, moved or newly added member
        // shows up here even when writer and reader still agree with each other.
        const AppSettingModel m = fullRecord();
        // The adjacent literals join into one text. In the ordinary literals \\\" produces \" in
        // the JSON, which is the single level of escaping expected for the quotes in the
        // description. The map is stored under networkSegment although the member is called
        // networkSegmentMap.
        QCOMPARE(m.toJsonText(),
                 QStringLiteral(
                     R"({"usageModel":1,"fieldList":[{"order":3,"fieldName":"温度"}],)"
                     R"("placeList":[{"id":"p1","placeName":"My Farm","placeDesc":null},)"
                     "{\"id\":\"p2\",\"placeName\":\"北区\",\"placeDesc\":\"desc \\\"quoted\\\"\"}],"
                     "\"currentPlace\":{\"id\":\"p2\",\"placeName\":\"北区\",\"placeDesc\":\"desc \\\"quoted\\\"\"},"
                     R"("networkSegment":{"p2":{"placeId":"p2","placeName":"北区","segmentList":[)"
                     R"({"enable":true,"segment":"10.0.0.1-5","desc":""},)"
                     R"({"enable":false,"segment":"10.0.1-2.8-9","desc":null}]}}})"));
        QCOMPARE(schedule().toJsonText(),
                 QStringLiteral(R"({"id":"s1","placeId":"p1","action":"1","time":"08:30","repeat":["1","3"],)"
                                R"("count":5,"enable":true,"scheduleCode":"30 8 * * 1,3"})"));
        // usageModel is written even when it has no value, as null; the other members of an empty
        // record are left out.
        QCOMPARE(AppSettingModel{}.toJsonText(), QStringLiteral(R"({"usageModel":null})"));
    }

    void readsAbsentAndNullMembersAsAbsent()
    {
        // Here currentPlace is null while fieldList and networkSegment are missing; the reader
        // must treat both cases as no value. A place with nothing but an id is accepted as well.
        const AppSettingModel m = AppSettingModel::fromJson(
            HiJson::decode(QStringLiteral(R"({"usageModel":0,"placeList":[{"id":"a"}],"currentPlace":null})")).toMap());
        QCOMPARE(m.usageModel, 0);
        QVERIFY(!m.currentPlace);
        QVERIFY(!m.fieldList);
        QVERIFY(!m.networkSegmentMap);
        QCOMPARE(m.placeList->size(), 1);
        QCOMPARE(m.placeList->first().placeName, std::nullopt);

        // A whole number written with a fraction is still the integer.
        const ScheduleModel s = ScheduleModel::fromJson(HiJson::decode(QStringLiteral(R"({"count":3.0})")).toMap());
        // Only a real fraction is refused, as the 0.5 row for usageModel shows further down.
        QCOMPARE(s.count, 3);
    }

    void wrongMemberTypesFail_data()
    {
        QTest::addColumn<QString>("json");
        // A QVariant would willingly turn the text "0" into the number 0, so this row fails unless
        // the reader checks the type before converting.
        QTest::newRow("usageModel text") << R"({"usageModel":"0"})";
        // The value must be refused and not rounded to a neighbouring integer.
        QTest::newRow("usageModel fraction") << R"({"usageModel":0.5})";
        QTest::newRow("placeList object") << R"({"usageModel":0,"placeList":{}})";
        QTest::newRow("place element text") << R"({"usageModel":0,"placeList":["My Farm"]})";
        QTest::newRow("place name number") << R"({"usageModel":0,"placeList":[{"id":"a","placeName":7}]})";
        QTest::newRow("currentPlace array") << R"({"usageModel":0,"currentPlace":[]})";
        // The wrong value sits inside a segment, inside a list, inside a map entry. The error has
        // to travel up through all the nested readers to the caller of the outermost one.
        QTest::newRow("segment enable text")
            << R"({"usageModel":0,"networkSegment":{"a":{"placeId":"a","segmentList":[{"enable":"yes"}]}}})";
        QTest::newRow("networkSegment entry text") << R"({"usageModel":0,"networkSegment":{"a":"x"}})";
        QTest::newRow("fieldList order text") << R"({"usageModel":0,"fieldList":[{"order":"1"}]})";
    }
    void wrongMemberTypesFail()
    {
        QFETCH(QString, json);
        // Decoding stays outside the checked expression, so a typing mistake in a row's JSON
        // cannot pass for the expected rejection.
        const QVariantMap map = HiJson::decode(json).toMap();
        QVERIFY_THROWS_EXCEPTION(HiError, AppSettingModel::fromJson(map));
    }

    void listRecordsRejectWrongTypes()
    {
        // Here the decoding happens inside the checked expression, so these literals must stay
        // valid JSON for the error to come from the record's reader.
        const auto read = [](const char *json) { return HiJson::decode(QString::fromUtf8(json)).toMap(); };
        // A comma-separated text is not split into a list, and in the next check the numbers in a
        // list are not turned into strings.
        QVERIFY_THROWS_EXCEPTION(HiError, ScheduleModel::fromJson(read(R"({"repeat":"1,2"})")));
        QVERIFY_THROWS_EXCEPTION(HiError, ScheduleModel::fromJson(read(R"({"repeat":[1,2]})")));
        // The number 1 does not count as true, although a QVariant could convert it.
        QVERIFY_THROWS_EXCEPTION(HiError, TriggerModel::fromJson(read(R"({"enable":1})")));
        QVERIFY_THROWS_EXCEPTION(HiError, PoolModel::fromJson(read(R"({"password":123})")));
    }

    void textForms()
    {
        // In the log form an absent value prints as the bare word null and texts carry no quotes,
        // so this form is not JSON and cannot be read back.
        QCOMPARE(Place{}.toString(), QStringLiteral("Place{id: null, placeName: null, placeDesc: null}"));
        QCOMPARE(schedule().toString(),
                 QStringLiteral("ScheduleModel{id: s1, placeId: p1, action: 1, time: 08:30, repeat: [1, 3], count: 5, "
                                "enable: true, scheduleCode: 30 8 * * 1,3}"));
        QCOMPARE(TriggerModel{}.toString(),
                 QStringLiteral("TriggerModel{id: null, placeId: null, attribute: null, "
                                "triggerValue: null, triggerCondition: null, enable: null}"));
        // fieldList and currentPlace stay unset on purpose: toString prints them as null, where
        // the JSON text would leave them out. The empty segment list prints as [] and the map
        // keeps its member name networkSegmentMap.
        AppSettingModel m;
        m.usageModel = 0;
        m.placeList = QList<Place>{farm(QStringLiteral("a"), QStringLiteral("F"))};
        m.networkSegmentMap = QMap<QString, NetworkSegment>{
            {QStringLiteral("a"), NetworkSegment{QStringLiteral("a"), QStringLiteral("F"), QList<Segment>{}}}};
        QCOMPARE(m.toString(), QStringLiteral("AppSettingModel{usageModel: 0, fieldList: null, "
                                              "placeList: [Place{id: a, placeName: F, placeDesc: null}], "
                                              "currentPlace: null, networkSegmentMap: {a: NetworkSegment{placeId: a, "
                                              "placeName: F, segmentList: []}}}"));
    }

    void poolPasswordStaysOutOfLogForms()
    {
        // The other fields hold short values that do not contain the password, so finding it in an
        // output can only mean that the password member was printed.
        const PoolModel pool{QStringLiteral("id"), QStringLiteral("n"),  QStringLiteral("w"),      QStringLiteral("p1"),
                             QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("hunter2")};
        QVERIFY(!pool.toString().contains(QStringLiteral("hunter2")));
        // The two log forms hide the password differently: toString keeps the member and masks its
        // value, logJsonText drops the member with its name.
        QVERIFY(pool.toString().endsWith(QStringLiteral("password: ******}")));
        QVERIFY(!pool.logJsonText().contains(QStringLiteral("hunter2")));
        QVERIFY(!pool.logJsonText().contains(QStringLiteral("password")));
        QVERIFY(pool.toJsonText().contains(QStringLiteral(R"("password":"hunter2")"))); // the stored form keeps it
    }
};

// Starts the tests with a QCoreApplication and no GUI. The .moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingRecords)
#include "test_setting_records.moc"
