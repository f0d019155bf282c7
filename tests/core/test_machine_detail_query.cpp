/*
 * Checks MachineDetailQuery, which asks a miner for its current data and replaces the stored row
 * with the answer. Each test saves rows in a database inside the sandbox, runs the query against a
 * simulated miner or an address where none was started, then reads the row back by its id. The
 * reply comes through a callback, which the query() helper turns into a plain return value by
 * waiting for it.
 */
#include "settings_sandbox.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "engine/machine_detail_query.h"
#include "miner_farm.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 15000;

// The dna, temperature and mask are stale values for a refresh to overwrite, or to be found
// unchanged when no answer comes. The execType starts out empty, so any classification seen later
// comes from the query.
MachineLogModel storedRow(const QString &ip, const QString &dna)
{
    MachineLogModel row;
    row.placeId = QStringLiteral("place-a");
    row.ip = ip;
    row.dna = dna;
    row.temp = QStringLiteral("0");
    row.mask = QStringLiteral("0.0.0.0");
    row.execType = QString();
    return row;
}

} // namespace

class TestMachineDetailQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    std::unique_ptr<MachineLogDao> m_dao;

    // Runs the query and gives the raw reply it handed back.
    QString query(MachineDetailQuery &detail, const MachineLogModel &row)
    {
        // A flag of its own is needed because an empty reply is a valid outcome: it is what an
        // unanswered miner gives. If the callback never comes, the marker text below differs from
        // both an empty and a real reply.
        bool called = false;
        QString raw;
        detail.getNewMachineDetail(row, [&](const QString &reply) {
            raw = reply;
            called = true;
        });
        // qWaitFor keeps the event loop running, so events the query depends on can be delivered
        // meanwhile.
        if (!QTest::qWaitFor([&] { return called; }, kLimitMs))
            return QStringLiteral("<no answer>");
        return raw;
    }

private slots:
    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        QVERIFY(m_box->isValid());
        // The directory has to be set before instance() is asked for the table, so that the
        // database is opened inside the sandbox.
        HiDBManager::setStorageDirectory(m_box->path());
        m_dao = std::make_unique<MachineLogDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
    }

    void cleanup()
    {
        // Taken down in reverse: the DAO before the databases it works on, and the sandbox last,
        // since its directory holds the files.
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_box.reset();
    }

    void refreshReplacesTheRowInPlace()
    {
        const QString ip = QStringLiteral("127.55.14.1");
        MinerFarm farm;
        farm.addMiners(ip);
        farm.start();
        const qint64 id = m_dao->saveMachineLog(storedRow(ip, QStringLiteral("stale-dna")));
        // A second row makes sure the refresh goes by id; the count staying at 2 then rules out
        // both an added and a lost row.
        m_dao->saveMachineLog(storedRow(QStringLiteral("127.55.14.2"), QStringLiteral("other-dna")));
        QCOMPARE(m_dao->selectCount(), 2);

        MachineDetailQuery detail(m_dao.get());
        // An ambient temperature above 10 °C is reported.
        const TriggerModel hot{QStringLiteral("t1"), QStringLiteral("place-a"), QStringLiteral("2"),
                               QStringLiteral("10"), QStringLiteral("1"),       true};
        detail.setClassifierProvider([hot] { return AbnormalClassifier({hot}, {}); });
        QSignalSpy saved(&detail, &MachineDetailQuery::detailSaved);

        const QString raw = query(detail, *m_dao->selectById(id));
        QVERIFY(raw.contains(QStringLiteral("STATS=0")));
        // Nothing more is awaited here: the row must be saved and the signal sent by the time the
        // callback's reply has been handed back.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().at(0).toLongLong(), id);

        // Expected values are read from the simulated miner instead of written out, so the test
        // still holds if the farm's defaults change.
        const MinerState miner = farm.state(ip);
        const std::optional<MachineLogModel> fresh = m_dao->selectById(id);
        QVERIFY(fresh);
        QCOMPARE(fresh->ip, ip);
        QCOMPARE(fresh->placeId, QStringLiteral("place-a"));
        QCOMPARE(fresh->dna, miner.dna);
        QCOMPARE(fresh->temp, QString::number(miner.ambientTemp));
        QCOMPARE(fresh->type, miner.model);
        QCOMPARE(fresh->mask, miner.network.mask);
        QCOMPARE(fresh->gateway, miner.network.gateway);
        QCOMPARE(fresh->pool1Url, miner.pools.at(0).url);
        // The same "2" that the trigger carries; the ambient temperature of the miner has to lie
        // above the trigger's 10 for it to appear.
        QCOMPARE(fresh->execType, QStringLiteral("2"));
        QCOMPARE(m_dao->selectCount(), 2); // replaced, not added
    }

    void unansweredMinerChangesNothing()
    {
        const MachineLogModel before = storedRow(QStringLiteral("127.55.14.9"), QStringLiteral("kept-dna"));
        const qint64 id = m_dao->saveMachineLog(before);
        MachineDetailQuery detail(m_dao.get());
        QSignalSpy saved(&detail, &MachineDetailQuery::detailSaved);

        // No farm is started in this test, so nothing answers at this address. The callback must
        // still be called, with an empty reply, or query() would return its marker text.
        QCOMPARE(query(detail, *m_dao->selectById(id)), QString());
        QCOMPARE(saved.count(), 0);
        QCOMPARE(m_dao->selectById(id)->dna, QStringLiteral("kept-dna"));
        QCOMPARE(m_dao->selectById(id)->temp, QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestMachineDetailQuery)
#include "test_machine_detail_query.moc"
