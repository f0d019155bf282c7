#include "app/app_main.h"
#include "app/global.h"
#include "app/single_instance.h"
#include "app/main_window.h"
#include "app/my_app.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "engine/schedule_executor.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "mvvm/main/main_page.h"
#include "mvvm/routes/app_navigator.h"
#include "mvvm/routes/app_routes.h"
#include "service/config_service.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "test_env.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_profile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// The child this executable becomes to start the program a second time, on a profile.
const char *kSecondStartFlag = "--second-start";

} // namespace

// Start-up on a profile of its own: a first start, a start that sends nothing over the
// network, a second start on the same profile, and starts that fail on a damaged settings
// file or an unusable database.
class TestStartup final : public QObject {
    Q_OBJECT

private:
    // A profile directory (settings and database) that is also the working directory, so
    // the log lands there too. Everything loaded is forgotten at the end.
    struct Profile {
        QTemporaryDir dir;
        QString oldCwd = QDir::currentPath();
        Profile()
        {
            tallowUseTestPaths();
            HiProfile::use(dir.path());
            QDir::setCurrent(dir.path());
        }
        ~Profile()
        {
            forget();
            HiProfile::use(QString());
            QDir::setCurrent(oldCwd);
        }
        static void forget()
        {
            ServiceRegistry::clear();
            HiCache::reset();
            HiConstant::forgetSettingConfig();
            HiDBManager::closeAll();
        }
        QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
        QString iniPath() const { return path(QString(HiCache::fileName)); }
        QByteArray read(const QString &name) const
        {
            QFile f(path(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        QString log() const { return QString::fromUtf8(read(QStringLiteral("log_file1.txt"))); }
        // Writes settings as a previous run would have, then forgets them.
        void store(const QString &key, const QString &value)
        {
            HiCache::getInstance()->setString(key, value);
            HiCache::reset();
        }
        // A complete start that went well, as the operator's earlier runs left the profile.
        void previousRun()
        {
            MainWindow window;
            QVERIFY(!Global::init(&window));
            forget();
        }
    };

private slots:
    void init() { AppLocale::apply(QStringLiteral("en")); }

    void firstStartOnAnEmptyProfile()
    {
        Profile profile;
        MainWindow window;
        QCOMPARE(Global::init(&window).has_value(), false);

        QVERIFY(ConfigService::to());
        QVERIFY(DbService::to() && DbService::to()->machineLogDao() && DbService::to()->scanIpDao());
        QCOMPARE(ServiceRegistry::find<PlaceService>(), PlaceService::to());
        QCOMPARE(PlaceService::to()->currentPlaceName(), QStringLiteral("My Farm"));
        QVERIFY(!PlaceService::to()->scanSettings()->enableScanLoop());
        QCOMPARE(PlaceService::to()->scanSettings()->autoScanSelectedValue(), 5);
        QVERIFY(QFile::exists(profile.path(QStringLiteral("machine_log_table.db"))));
        QVERIFY(profile.read(QString(HiCache::fileName)).contains("setting_key_"));
        QCOMPARE(AppLocale::language(), QStringLiteral("en"));
        // The table reads are limited to the current place.
        QCOMPARE(DbService::to()->machineLogDao()->selectCount(), 0);
        // Schedules have their executor from the start, whichever page is shown.
        QVERIFY(ServiceRegistry::isPrepared<ScheduleExecutor>());

        AppNavigator *navigator = MyApp(&window).build();
        window.showReady();
        QCOMPARE(window.size(), QSize(MainWindow::kWidth, MainWindow::kHeight));
        // The title names the farm on show.
        QCOMPARE(window.windowTitle(), QStringLiteral("My Farm — Tallow"));
        QCOMPARE(navigator->currentRoute(), AppRoutes::main);
        QVERIFY(qobject_cast<MainPage *>(navigator->currentPage()));
        Profile::forget();
    }

    // The start asks nothing of any address, not even of the maker's pages whose links the
    // window shows: the program speaks to the network only when the operator asks it to.
    void startSendsNothing()
    {
        Profile profile;
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, &server, [&server, &connections] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++connections;
                socket->disconnectFromHost();
            }
        });
        const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
        profile.store(QString(HiConstant::makerHomeUrlKey), address);
        profile.store(QString(HiConstant::makerSupportUrlKey), address + QStringLiteral("support"));

        MainWindow window;
        QVERIFY(!Global::init(&window));
        MyApp(&window).build();
        window.showReady();
        QTest::qWait(1500);
        QCOMPARE(connections, 0);
        QVERIFY(!profile.log().contains(QStringLiteral("请求网络失败")));
        Profile::forget();
    }

    void damagedProfileStopsTheStartAndChangesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("blockDatabase");
        QTest::addColumn<int>("stage");
        QTest::newRow("setting_key_ not JSON") << QStringLiteral("setting_key_") << QStringLiteral("{\"placeList\": [")
                                               << false << int(StartupFailure::Stage::PlaceService);
        QTest::newRow("schedule code unreadable")
            << QStringLiteral("scheduleSettingKey")
            << QStringLiteral("[{\"id\":\"a1\",\"placeId\":\"p\",\"scheduleCode\":\"99 99 * * *\",\"enable\":true}]")
            << false << int(StartupFailure::Stage::PlaceService);
        QTest::newRow("database cannot be opened")
            << QStringLiteral("tempUnitKey") << QStringLiteral("1") << true << int(StartupFailure::Stage::DbService);
    }
    void damagedProfileStopsTheStartAndChangesNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, blockDatabase);
        QFETCH(int, stage);
        Profile profile;
        profile.previousRun();
        profile.store(key, value);
        if (blockDatabase) {
            // The database directory is taken by a plain file.
            const QString blocked = profile.path(QStringLiteral("data"));
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            HiDBManager::setStorageDirectory(blocked);
        }
        const QByteArray before = profile.read(QString(HiCache::fileName));
        QVERIFY(!before.isEmpty());

        ScriptedDialogs dialogs;
        MainWindow window;
        const std::optional<StartupFailure> failure = Global::init(&window);
        QVERIFY(failure);
        QCOMPARE(int(failure->stage()), stage);
        failure->report();

        const QString file = blockDatabase ? DbService::databasePath() : QDir::toNativeSeparators(profile.iniPath());
        QCOMPARE(failure->filePath(), file);
        QCOMPARE(dialogs.questions().size(), 1);
        QCOMPARE(dialogs.questions().first().kind, ScriptedDialogs::Kind::Alert);
        QCOMPARE(dialogs.questions().first().title, QStringLiteral("Tallow could not start"));
        QVERIFY(dialogs.questions().first().message.contains(QStringLiteral("File: ") + file));
        QVERIFY(profile.log().contains(QStringLiteral("启动失败: ") + StartupFailure::stageName(failure->stage())));
        QVERIFY(!PlaceService::to());
        QVERIFY(!ServiceRegistry::isRegistered<PlaceService>());

        Profile::forget();
        QCOMPARE(profile.read(QString(HiCache::fileName)), before); // byte for byte
        if (!blockDatabase)
            QVERIFY(!ServiceRegistry::isRegistered<DbService>());
    }

    // A second program on a profile brings the first one's window forward and ends (exit 0),
    // without opening a window, a tray icon or the stores of its own.
    void secondStartBringsTheFirstForward()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SingleInstance first(dir.path());
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALLOW_PROFILE_DIR"), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSecondStartFlag)});
        QVERIFY(second.waitForStarted());
        const bool ended = QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 30000);
        if (!ended) {
            second.kill();
            second.waitForFinished();
        }
        QVERIFY2(ended, "the second start went on running");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(raised.size(), 1);
        // It opened nothing of the profile.
        QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(QString(HiCache::fileName))));
    }

    // The holder cannot be asked (it holds the lock but does not listen): the start says why;
    // a lock left by a program that has ended is taken over.
    void holderThatCannotBeAskedIsNamed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            QLockFile held(QDir(dir.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName)));
            QVERIFY(held.tryLock(0));
            SingleInstance second(dir.path());
            QCOMPARE(second.claim(500), SingleInstance::Claim::Refused);
            QVERIFY2(second.reason().contains(QString::number(QCoreApplication::applicationPid())),
                     qPrintable(second.reason()));
            QVERIFY(second.reason().contains(QStringLiteral("already running")));
        }
        // Now a dead program's lock: the file names a process that is gone.
        QFile stale(QDir(dir.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName)));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("2147483646\ntallow\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        SingleInstance next(dir.path());
        QCOMPARE(next.claim(500), SingleInstance::Claim::First);
    }

    void failureSpeaksTheOperatorsLanguage()
    {
        const StartupFailure failure(StartupFailure::Stage::DbService, QStringLiteral("/x/machine_log_table.db"),
                                     QStringLiteral("unable to open database file"));
        AppLocale::apply(QStringLiteral("zh"));
        QCOMPARE(failure.title(), QStringLiteral("Tallow 无法启动"));
        QVERIFY(failure.message().startsWith(QStringLiteral("无法打开矿机数据库。")));
        QVERIFY(failure.message().contains(QStringLiteral("文件: /x/machine_log_table.db")));
        AppLocale::apply(QStringLiteral("en"));
        QVERIFY(failure.message().startsWith(QStringLiteral("The miner database could not be opened.")));
        QVERIFY(failure.message().contains(QStringLiteral("Error: unable to open database file")));
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], kSecondStartFlag) == 0) {
        char *programArgs[] = {argv[0], nullptr};
        int programArgc = 1;
        return AppMain::run(programArgc, programArgs);
    }
    QApplication app(argc, argv);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_startup.moc"
