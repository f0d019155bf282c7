/*
 * Checks that MachineLogModel converts without loss between its fields, a map, a value list, a
 * text and a real SQLite row. The tests share fullRecord(), which fills the fields from their
 * position in keys(), so a swapped or dropped field changes a value that can be recognised. The
 * key order is the common thread: it is compared with the table's columns first, and the value
 * list, the text form and the insert statement depend on it.
 */
#include "model/machine_log_model.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The columns of tb_machine_log as the table is created; the record's keys must
// follow them one for one, since rows are read and written by name and by position.
const char *const kColumns =
    "id,placeId,ip,status,when,code,ver,dna,memfree,netfail,systemstatu,elapsed,bootby,lw,mh,dhw,hw,dh,temp,"
    "tmax,tavg,fan1,fan2,fan3,fan4,fanr,vo,ps,pll0,pll1,pll2,ghsspd,dhspd,ghsmm,ghsavg,wu,freq,led,mghs,mtmax,"
    "mtavg,ta,core,ping,pows,eeprom,hashs,pools,softoff,echu,ecmm,sf0,sf1,sf2,pvtT0,pvtT1,pvtT2,pvtV0,pvtV1,"
    "pvtV2,mw,mw0,mw1,mw2,crc,facopts0,facopts1,facopts2,ataopts0,ataopts1,ataopts2,adj,cop,mpo,mvl,atabd0,"
    "atabd1,atabd2,workmode,updateAt,type,fanstatus,cgminer,api,stm8,prod,hwtype,swtype,version,loader,mac,"
    "upapi,pool1Url,pool2Url,pool3Url,pool1Accepted,pool2Accepted,pool3Accepted,pool1Rejected,pool2Rejected,"
    "pool3Rejected,pool1Stale,pool2Stale,pool3Stale,pool1LastShareTime,pool2LastShareTime,pool3LastShareTime,"
    "pool1StratumActive,pool2StratumActive,pool3StratumActive,ipProtocol,mask,gateway,execType";

// A record with every field present and distinct: texts "v<index>" (one of them
// empty, one with blanks and a comma), integers 1000 + index.
MachineLogModel fullRecord()
{
    // Built from the model's own key list, so a new field is covered without a change here. The
    // values follow the index: id is key 0 and becomes 1000, ip is key 2 and becomes "v2".
    QVariantMap map;
    const QStringList keys = MachineLogModel::keys();
    for (int i = 0; i < keys.size(); ++i) {
        if (MachineLogModel::isIntegerKey(keys[i]))
            map.insert(keys[i], qlonglong(1000 + i));
        else
            map.insert(keys[i], QStringLiteral("v%1").arg(i));
    }
    // These two replace values set by the loop, so they have to come after it.
    map.insert(QStringLiteral("facopts0"), QStringLiteral(""));
    map.insert(QStringLiteral("systemstatu"), QStringLiteral("Work: In Work, Hash Board: 3 "));
    return MachineLogModel::fromJson(map);
}

} // namespace

class TestMachineLogModel : public QObject {
    Q_OBJECT

private slots:
    void keysFollowTableColumns()
    {
        QCOMPARE(MachineLogModel::keys(), QString::fromLatin1(kColumns).split(QLatin1Char(',')));
        // These are the keys for which the tests use numbers; the rest are handled as text.
        QCOMPARE(MachineLogModel::integerKeys(),
                 QStringList({"id", "updateAt", "pool1StratumActive", "pool2StratumActive", "pool3StratumActive"}));
        // The result is a pointer to member, so comparing it with &MachineLogModel::pvtT0 proves
        // that the name leads to the right field. An integer key and an unknown key both give
        // nullptr, so a caller has to check before using it.
        QVERIFY(MachineLogModel::textMember(QStringLiteral("pvtT0")) == &MachineLogModel::pvtT0);
        QVERIFY(MachineLogModel::textMember(QStringLiteral("updateAt")) == nullptr);
        QVERIFY(MachineLogModel::textMember(QStringLiteral("nope")) == nullptr);
    }

    void newRecordMapHasAllKeysNull()
    {
        const QVariantMap map = MachineLogModel().toJson();
        QCOMPARE(map.size(), MachineLogModel::fieldCount);
        // A map holds a key only once, so a name listed twice in keys() would make the map smaller
        // than the list.
        QCOMPARE(map.keys().size(), MachineLogModel::keys().size());
        for (const QString &key : MachineLogModel::keys()) {
            QVERIFY2(map.contains(key), qPrintable(key));
            // The key is present with a null value: an unset field is not left out of the map.
            QVERIFY2(map.value(key).isNull(), qPrintable(key));
        }
        QCOMPARE(MachineLogModel().toValueList().size(), MachineLogModel::fieldCount);
    }

    void mapRoundTrip()
    {
        const MachineLogModel m = fullRecord();
        // The integer rule applied to key 0. It confirms that fullRecord() really filled the
        // record before the round trips rely on it.
        QCOMPARE(m.id, std::optional<qint64>(1000));
        QCOMPARE(m.facopts0, std::optional<QString>(QStringLiteral("")));
        QVERIFY(MachineLogModel::fromJson(m.toJson()) == m);
        // The opposite extreme: nulls must come back as absent fields, not as empty texts or
        // zeros.
        QVERIFY(MachineLogModel::fromJson(MachineLogModel().toJson()) == MachineLogModel());

        const QVariantList values = m.toValueList();
        const QVariantMap map = m.toJson();
        // QVariantMap sorts by name, while the value list follows keys(), so the two are matched
        // through the key and not by walking them side by side.
        for (int i = 0; i < MachineLogModel::fieldCount; ++i)
            QCOMPARE(values[i], map.value(MachineLogModel::keys()[i]));
    }

    void readerLeavesMissingAndNullAbsent()
    {
        QVariantMap map = fullRecord().toJson();
        // Two ways for a value to be missing, a key that is not there and a key with a null value,
        // must both end as an absent field. A key the model does not know is passed over without
        // an error.
        map.remove(QStringLiteral("execType"));
        map.insert(QStringLiteral("dna"), QVariant());
        map.insert(QStringLiteral("updateAt"), QVariant());
        map.insert(QStringLiteral("unknownColumn"), QStringLiteral("ignored"));
        const MachineLogModel m = MachineLogModel::fromJson(map);
        QVERIFY(!m.execType);
        QVERIFY(!m.dna);
        QVERIFY(!m.updateAt);
        // gateway is key 112, so "v112" shows that the fields around the removed ones kept their
        // values.
        QCOMPARE(m.gateway, std::optional<QString>(QStringLiteral("v112")));
        // Writing gives the full set of keys again: the removed execType returns as null and
        // unknownColumn does not come along.
        QCOMPARE(m.toJson().size(), MachineLogModel::fieldCount);
    }

    void toStringListsFieldsInOrder()
    {
        MachineLogModel m;
        m.ip = QStringLiteral("10.0.0.7");
        m.pool2StratumActive = 1;
        m.execType = QStringLiteral("1,2");
        const QString s = m.toString();
        QVERIFY2(s.startsWith(QStringLiteral("MachineLogModel{id: null, placeId: null, ip: 10.0.0.7, status: null, ")),
                 qPrintable(s));
        QVERIFY(s.contains(QStringLiteral(", pool1StratumActive: null, pool2StratumActive: 1, ")));
        QVERIFY(s.endsWith(QStringLiteral(", gateway: null, execType: 1,2}")));
        // One separator per field. This holds because none of the three values set here contains
        // ": "; the systemstatu text of fullRecord() contains it twice and would raise the count.
        QCOMPARE(s.count(QStringLiteral(": ")), MachineLogModel::fieldCount);
    }

    // Rows come back from SQLite as qlonglong, QString and null; an empty text must
    // survive as '' (not NULL) both ways.
    void sqliteRowRoundTrip()
    {
        const QString conn = QStringLiteral("mlm_roundtrip");
        {
            // The inner block makes db and q go out of scope before removeDatabase(), which Qt
            // requires: a connection must not be removed while objects still use it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QStringList cols;
            // id is left out because the create statement declares it itself as the autoincrement
            // key. The backticks are needed since a column such as when is an SQL keyword.
            for (const QString &k : MachineLogModel::keys())
                if (k != QLatin1String("id"))
                    cols << QStringLiteral("`%1` %2").arg(k, MachineLogModel::isIntegerKey(k) ? "integer" : "text");
            QSqlQuery q(db);
            QVERIFY2(q.exec(QStringLiteral("create table t (id integer primary key autoincrement, %1)")
                                .arg(cols.join(QLatin1Char(',')))),
                     qPrintable(q.lastError().text()));

            MachineLogModel written = fullRecord();
            // An absent id is bound as NULL, which lets SQLite assign the first one, 1. The absent
            // mask checks that NULL in a text column stays absent.
            written.id.reset();
            written.mask.reset();
            QStringList quoted;
            for (const QString &k : MachineLogModel::keys())
                quoted << QLatin1Char('`') + k + QLatin1Char('`');
            // One placeholder per field, in the order of keys(); toValueList() uses the same
            // order, so binding by position puts each value in its column.
            QVERIFY(q.prepare(QStringLiteral("insert into t (%1) values (%2)")
                                  .arg(quoted.join(QLatin1Char(',')),
                                       QStringList(MachineLogModel::fieldCount, QStringLiteral("?")).join(','))));
            for (const QVariant &v : written.toValueList())
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

            QVERIFY(q.exec(QStringLiteral("select * from t")));
            QVERIFY(q.next());
            QVariantMap row;
            const QSqlRecord rec = q.record();
            // The row is turned into a map by column name, so reading does not depend on the order
            // of the columns in the table.
            for (int i = 0; i < rec.count(); ++i)
                row.insert(rec.fieldName(i), q.value(i));
            const MachineLogModel read = MachineLogModel::fromJson(row);
            QCOMPARE(read.id, std::optional<qint64>(1));
            QCOMPARE(read.facopts0, std::optional<QString>(QStringLiteral("")));
            QVERIFY(!read.mask);
            // The id was given by the database, so it is set in the expected record before the two
            // are compared as a whole.
            written.id = 1;
            QVERIFY2(read == written, qPrintable(read.toString()));
        }
        QSqlDatabase::removeDatabase(conn);
    }
};

QTEST_GUILESS_MAIN(TestMachineLogModel)
#include "test_machine_log_model.moc"
