#include "app/global.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "engine/scan_engine.h"
#include "model/pool_model.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "test_env.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_profile.h"

#include "miner_farm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

// The program killed at random moments - while a scan stores its rows, while settings are
// saved - must find its files whole at the next start: a database that passes SQLite's own
// check and holds only complete rows, a settings file that loads, and the stored rows on the
// first page. The victim is this executable itself, started again as a child with
// "--crash-child <scan|settings> <profile>", doing what the program does until it is killed.
// The kill moments come from a seed printed at the start; TALLOW_CRASH_SEED repeats a run.

namespace {

constexpr int kKills = 10;
constexpr int kLimitMs = 60000;
const QStringList kSegments{QStringLiteral("127.94.1.1-250"), QStringLiteral("127.94.2.1-250")};
const QString kGenerationKey = QStringLiteral("crashTestGeneration");
const char *kChildFlag = "--crash-child";

// A pool list whose every member names the save it belongs to; the count and the length of
// the names vary, so the file changes size from one save to the next.
QString poolsOfGeneration(int generation)
{
    QJsonArray pools;
    const int count = generation % 6 + 1;
    for (int i = 0; i < count; ++i) {
        PoolModel pool;
        pool.id = QStringLiteral("g%1-%2").arg(generation).arg(i);
        pool.name = QStringLiteral("Pool %1/%2 ").arg(generation).arg(i) + QString(generation % 50, u'x');
        pool.worker = QStringLiteral("w%1").arg(generation);
        pool.pool1 = QStringLiteral("stratum+tcp://pool-%1.example.org:3333").arg(i);
        pool.password = QStringLiteral("pw-%1").arg(generation);
        pools.append(QJsonObject::fromVariantMap(pool.toJson()));
    }
    return QString::fromUtf8(QJsonDocument(pools).toJson(QJsonDocument::Compact));
}

void tell(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// ---- the child: the program's own steps, until it is killed --------------------------------

// Opens the profile as start-up does and scans the farm again and again; says "storing" once
// the first rows are in the database.
int scanUntilKilled(const QString &profile)
{
    HiProfile::use(profile);
    if (!HiCache::preInit()->isLoaded())
        return 2;
    DbService db;
    db.init();
    PlaceService places(db.scanIpDao());
    places.init();
    ScanEngine engine(&places, db.machineLogDao(), db.scanIpDao());
    QObject context;
    bool told = false;
    QObject::connect(&engine, &ScanEngine::progressChanged, &context, [&] {
        if (!told && engine.minersFound() > 0) {
            told = true;
            tell("storing");
        }
    });
    QObject::connect(&engine, &ScanEngine::scanFinished, &context,
                     [&] { QTimer::singleShot(0, &context, [&] { engine.reScan(); }); });
    if (!engine.reScan())
        return 3;
    return QCoreApplication::exec();
}

// Saves the pool list and the number of the save, one after the other, without end.
int saveSettingsUntilKilled(const QString &profile)
{
    HiProfile::use(profile);
    HiCache *cache = HiCache::preInit();
    if (!cache->isLoaded())
        return 2;
    for (int generation = cache->getInt(kGenerationKey).value_or(0) + 1;; ++generation) {
        cache->setString(QString(HiCache::poolSettingKey), poolsOfGeneration(generation));
        cache->setInt(kGenerationKey, generation);
        if (generation % 5 == 0)
            tell("saving");
    }
}

int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString profile = QString::fromLocal8Bit(argv[3]);
    QDir::setCurrent(profile); // the log file, as the program writes it
    if (mode == QLatin1String("scan"))
        return scanUntilKilled(profile);
    if (mode == QLatin1String("settings"))
        return saveSettingsUntilKilled(profile);
    return 4;
}

// ---- the parent's checks ----------------------------------------------------------------------

void forgetServices()
{
    ServiceRegistry::clear();
    HiCache::reset();
    HiConstant::forgetSettingConfig();
    HiDBManager::closeAll();
}

struct StoredRow {
    QString ip;
    QString dna;
    QString ver;
    QString placeId;
};

} // namespace

class TestCrashRecovery final : public QObject {
    Q_OBJECT

    std::unique_ptr<MinerFarm> m_farm;
    QRandomGenerator m_rng;
    QString m_oldCwd;

    // Starts the child, waits until it says `ready`, lets it go on for delayMs and kills it.
    void runAndKill(const QString &mode, const QString &profile, const QByteArray &ready, int delayMs)
    {
        QProcess child;
        child.setStandardErrorFile(QProcess::nullDevice()); // its log lines are in the profile
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildFlag), mode, profile});
        QVERIFY(child.waitForStarted(kLimitMs));
        QByteArray said;
        QElapsedTimer waited;
        waited.start();
        while (!said.contains(ready) && child.state() == QProcess::Running && waited.elapsed() < kLimitMs) {
            child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains(ready), qPrintable(QStringLiteral("the child never got to work (exit %1, said \"%2\")")
                                                      .arg(child.exitCode())
                                                      .arg(QString::fromUtf8(said))));
        QTest::qWait(delayMs);
        QCOMPARE(child.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(kLimitMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

    // SQLite's own check, then every row: one the farm's miner would give, whole.
    void checkDatabase(const QString &path, const QString &placeId, int *rows)
    {
        const QString connection = QStringLiteral("crash_check");
        QList<StoredRow> stored;
        QString integrity;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery check(QStringLiteral("PRAGMA integrity_check"), db);
            while (check.next())
                integrity += check.value(0).toString();
            QSqlQuery all(QStringLiteral("SELECT ip, dna, ver, placeId FROM tb_machine_log"), db);
            while (all.next())
                stored.append({all.value(0).toString(), all.value(1).toString(), all.value(2).toString(),
                               all.value(3).toString()});
        }
        QSqlDatabase::removeDatabase(connection);
        QCOMPARE(integrity, QStringLiteral("ok"));
        QSet<QString> seen;
        for (const StoredRow &row : stored) {
            QVERIFY2(m_farm->hasMiner(row.ip), qPrintable(QStringLiteral("row without a miner: ") + row.ip));
            QVERIFY2(!seen.contains(row.ip), qPrintable(QStringLiteral("row stored twice: ") + row.ip));
            seen.insert(row.ip);
            const MinerState miner = m_farm->state(row.ip);
            QCOMPARE(row.dna, miner.dna);
            QCOMPARE(row.ver, miner.firmwareVersion);
            QCOMPARE(row.placeId, placeId);
        }
        *rows = int(stored.size());
    }

    // The program's start-up on the profile, as far as it goes without a window: settings,
    // services, database, and the first page of the table.
    void checkStartup(const QString &profile, int rows, QString *placeId = nullptr)
    {
        HiProfile::use(profile);
        const std::optional<StartupFailure> failure = Global::init(nullptr);
        QVERIFY2(!failure, failure ? qPrintable(failure->logText()) : "");
        if (placeId)
            *placeId = PlaceService::to()->currentPlaceId();
        MachineLogDao *dao = DbService::to()->machineLogDao();
        QCOMPARE(dao->selectCount(), rows);
        const QList<MachineLogModel> page = dao->getMachineLogList(1, 15);
        QCOMPARE(page.size(), qMin(15, rows));
        for (const MachineLogModel &row : page)
            QVERIFY(row.ip && m_farm->hasMiner(*row.ip));
        forgetServices();
        HiProfile::use(QString());
    }

private slots:
    void initTestCase()
    {
        tallowUseTestPaths();
        MinerFarm::raiseOpenFileLimit();
        bool fixed = false;
        const quint32 seed = qEnvironmentVariableIntValue("TALLOW_CRASH_SEED", &fixed);
        const quint32 used = fixed ? seed : QRandomGenerator::global()->generate();
        m_rng.seed(used);
        qInfo("kill moments from seed %u (TALLOW_CRASH_SEED=%u repeats them)", used, used);

        // A little slow, so that each scan stores its rows in several messages over a while.
        FarmOptions options;
        options.estatsDelayMs = 1;
        m_farm = std::make_unique<MinerFarm>(options);
        for (const QString &segment : kSegments)
            m_farm->addMiners(segment);
        m_farm->start();
        m_oldCwd = QDir::currentPath();
    }

    void cleanupTestCase()
    {
        QDir::setCurrent(m_oldCwd);
        m_farm.reset();
    }

    void killedWhileStoringScanRows()
    {
        QTemporaryDir profile;
        QVERIFY(profile.isValid());
        QDir::setCurrent(profile.path());
        QString placeId;
        checkStartup(profile.path(), 0, &placeId);
        {
            HiProfile::use(profile.path());
            QVERIFY(!Global::init(nullptr));
            for (const QString &segment : kSegments)
                PlaceService::to()->addNetworkSegmentAndExpand(*PlaceService::to()->currentPlace(), segment, QString());
            // Shards of 250: each sends its rows in three messages as it goes.
            PlaceService::to()->scanSettings()->changeAutoScanThreadCount(2);
            forgetServices();
            HiProfile::use(QString());
        }

        const QString database = QDir(profile.path()).filePath(QStringLiteral("machine_log_table.db"));
        int killsWithRows = 0;
        for (int kill = 1; kill <= kKills; ++kill) {
            const int delayMs = int(m_rng.bounded(0, 400));
            runAndKill(QStringLiteral("scan"), profile.path(), "storing", delayMs);
            int rows = -1;
            checkDatabase(database, placeId, &rows);
            if (QTest::currentTestFailed())
                return;
            qInfo("kill %d after %d ms of storing: %d complete rows", kill, delayMs, rows);
            checkStartup(profile.path(), rows);
            if (QTest::currentTestFailed())
                return;
            killsWithRows += rows > 0 ? 1 : 0;
        }
        // Most kills land with rows stored; all ten on an empty table would prove little.
        QVERIFY(killsWithRows > 0);
    }

    void killedWhileSavingSettings()
    {
        QTemporaryDir profile;
        QVERIFY(profile.isValid());
        QDir::setCurrent(profile.path());
        checkStartup(profile.path(), 0);
        const QString ini = QDir(profile.path()).filePath(QString(HiCache::fileName));

        int lastGeneration = 0;
        for (int kill = 1; kill <= kKills; ++kill) {
            const int delayMs = int(m_rng.bounded(0, 300));
            runAndKill(QStringLiteral("settings"), profile.path(), "saving", delayMs);

            HiCache::reset();
            HiCache::setStorageDirectory(profile.path());
            HiCache *cache = HiCache::getInstance();
            QVERIFY2(cache->isLoaded(), qPrintable(QStringLiteral("load problem %1").arg(int(cache->loadProblem()))));
            const int generation = cache->getInt(kGenerationKey).value_or(-1);
            const QString pools = cache->getString(QString(HiCache::poolSettingKey)).value_or(QString());
            HiCache::reset();
            HiCache::setStorageDirectory(QString());
            qInfo("kill %d after %d ms of saving: save %d is the last one whole", kill, delayMs, generation);

            // Every save that returned is there, and nothing later than the save under way.
            QVERIFY(generation >= lastGeneration);
            const QByteArray poolBytes = pools.toUtf8();
            QVERIFY2(pools == poolsOfGeneration(generation) || pools == poolsOfGeneration(generation + 1),
                     poolBytes.constData());
            lastGeneration = generation;

            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(ini).constData(), &st), 0);
            QCOMPARE(st.st_mode & 077, mode_t(0));
            checkStartup(profile.path(), 0);
            if (QTest::currentTestFailed())
                return;
        }
        // Saves went on after every kill: the next start could write the file again.
        QVERIFY(lastGeneration > kKills);
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    TestCrashRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_recovery.moc"
