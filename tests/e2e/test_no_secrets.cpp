#include "app_window_fixture.h"

#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "engine/ordered_result_map.h"
#include "miner_farm.h"
#include "model/pool_model.h"
#include "mvvm/operations/change_pool_operation.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/send_command_operation.h"
#include "mvvm/operations/sheet/send_command_sheet_page.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "service/place_service.h"
#include "widget/text_form_widget.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.94.10.1-6");
// Answers every command with an error that quotes the passwords it was once given.
const QString kEchoFromStart = QStringLiteral("127.94.10.6");
// Answers like that only from the pool change on.
const QString kEchoLater = QStringLiteral("127.94.10.5");
// A quote and a backslash: the text differs once escaped in JSON, and both forms are searched.
const QString kAdminPassword = QStringLiteral("Adm1n-Secret_77");
const QString kPoolPasswordA = QStringLiteral("poolPw-Alpha#1");
const QString kPoolPasswordB = QStringLiteral("pw\"Beta\\2x");
const QString kPoolUrl = QStringLiteral("stratum+tcp://127.94.10.200:3333");

QString jsonEscaped(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

// The forms a password may take in a file or a console line.
QList<QByteArray> leakForms()
{
    QList<QByteArray> forms;
    for (const QString &secret : {kAdminPassword, kPoolPasswordA, kPoolPasswordB}) {
        forms << secret.toUtf8();
        if (jsonEscaped(secret) != secret)
            forms << jsonEscaped(secret).toUtf8();
    }
    return forms;
}

QByteArray echoingReply()
{
    return QStringLiteral("STATUS=E,When=1700000000,Code=45,Msg=Access denied: ascset|0,setpool,root,%1,0,%2,w,%3 "
                          "(also configured: %4)|")
               .arg(kAdminPassword, kPoolUrl, kPoolPasswordA, kPoolPasswordB)
               .toUtf8() +
           '\0';
}

// Everything the program writes to the console (the Logger's lines come through Qt's
// message handler), kept besides going on to the test log.
QMutex g_consoleMutex;
QByteArray g_console;
QtMessageHandler g_previousHandler = nullptr;

void captureConsole(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_consoleMutex);
        g_console += message.toUtf8() + '\n';
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

// The real window on a profile of its own, with an administrator password and two pool
// passwords in its settings, over six simulated miners on 127.94.10.x, two of which quote the
// passwords back in their replies. After a scan, a pool change and raw commands, no file of
// the profile but the settings store, and no console line, holds a password in the clear or
// JSON-escaped; the settings store stays readable by its owner only after every save.
class TestNoSecrets final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *m_page = nullptr;
    QString m_profile;

    PcHomeController *home() const { return m_app.home(); }

    SendCommandSheetPage *commandSheet() const
    {
        return qobject_cast<SendCommandSheetPage *>(m_page->sheets()->operationSheet());
    }

    void verifySettingsOwnerOnly() const
    {
        struct stat st {};
        const QString ini = QDir(m_profile).filePath(QString(HiCache::fileName));
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &st), 0);
        QVERIFY2((st.st_mode & 077) == 0, qPrintable(QString::number(st.st_mode & 0777, 8)));
    }

    void sendTyped(const QString &command)
    {
        QPlainTextEdit *edit = commandSheet()->commandInput()->textEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, command);
        QTest::mouseClick(commandSheet()->sendButton(), Qt::LeftButton);
        QVERIFY(home()->operations()->command()->isSending());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->command()->isSending(), kLimitMs);
    }

private slots:
    void initTestCase()
    {
        g_previousHandler = qInstallMessageHandler(captureConsole);
        QVERIFY(m_app.prepareProfile());
        m_profile = HiCache::storageDirectory();
        // No screen edits it: the operator writes it into the settings file.
        HiCache::getInstance()->setString(QString(HiCache::deviceAdminPasswordKey), kAdminPassword);
        HiCache::reset();

        FarmOptions options;
        options.adminPassword = kAdminPassword;
        m_farm = std::make_unique<MinerFarm>(options);
        m_farm->addMiners(kRange);
        m_farm->updateBehavior(kEchoFromStart, [](MinerBehavior &b) { b.cannedReply = echoingReply(); });
        m_farm->start();

        QVERIFY(m_app.openServices());
        PlaceService *places = PlaceService::to();
        places->pools()->addPool(PoolModel{QStringLiteral("pool-a"), QStringLiteral("Pools A"), QStringLiteral("wa"),
                                           kPoolUrl, QString(), QString(), kPoolPasswordA});
        verifySettingsOwnerOnly();
        places->pools()->addPool(PoolModel{QStringLiteral("pool-b"), QStringLiteral("Pools B"), QStringLiteral("wb"),
                                           kPoolUrl, QString(), QString(), kPoolPasswordB});
        verifySettingsOwnerOnly();
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 6);
        places->scanSettings()->changeThreadDelay(0);
        verifySettingsOwnerOnly();
        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase()
    {
        m_app.close();
        m_farm.reset();
        qInstallMessageHandler(g_previousHandler);
    }

    void scanWithAMinerQuotingThePasswords()
    {
        m_app.scan(kLimitMs);
        QVERIFY(home()->totalCount() >= 5);
        QVERIFY(m_farm->state(kEchoFromStart).connections > 0);
        verifySettingsOwnerOnly();
    }

    void poolChangeCarriesThePasswords()
    {
        m_farm->updateBehavior(kEchoLater, [](MinerBehavior &b) { b.cannedReply = echoingReply(); });
        const int rows = home()->dataSource()->rowCount();
        for (int row = 0; row < rows; ++row)
            m_app.clickRow(row);
        QCOMPARE(home()->multipleMap().size(), rows);

        bool summarised = false;
        QObject context;
        connect(home()->session()->batchRunner(), &BatchRunner::summaryReady, &context, [&] { summarised = true; });
        home()->operations()->pool()->selectPool(PlaceService::to()->pools()->poolList().first());
        home()->operations()->pool()->setWorkType(ChangePoolOperation::kWorkTypeWorker);
        m_app.dialogs()->answerConfirm(true);
        home()->operations()->pool()->start();
        QTRY_VERIFY_WITH_TIMEOUT(summarised, kLimitMs);

        // The passwords did go out: the miners that took the command hold them now.
        const SimPool pool = m_farm->state(QStringLiteral("127.94.10.1")).pools.at(0);
        QCOMPARE(pool.url, kPoolUrl);
        QCOMPARE(pool.password, kPoolPasswordA);
        QVERIFY(home()->summaries()->failList().contains(kEchoLater));
        verifySettingsOwnerOnly();
    }

    void rawCommandsWithPasswordsBothWays()
    {
        QTRY_VERIFY(!m_page->sheets()->topSheet());
        QAbstractButton *command = m_app.actionButton(QStringLiteral("Command"));
        QVERIFY(command);
        command->click();
        QTRY_VERIFY(commandSheet() && commandSheet()->isVisible());
        // Typed with both passwords in it; the quoting miners answer with them too.
        sendTyped(QStringLiteral("ascset|0,setpool,root,") + kAdminPassword + QStringLiteral(",1,") + kPoolUrl +
                  QStringLiteral(",w,") + kPoolPasswordB);
        QCOMPARE(m_farm->state(QStringLiteral("127.94.10.2")).pools.at(1).password, kPoolPasswordB);
        sendTyped(QStringLiteral("pools"));
        QVERIFY(home()->operations()->command()->resultMap().size() > 0);
        home()->closeDialog();
        QTRY_VERIFY(!m_page->sheets()->topSheet());
        verifySettingsOwnerOnly();
    }

    void noPasswordInAnyFileOrConsoleLine()
    {
        // Written out as a restart would find them: services closed, the database checkpointed.
        m_app.close();
        const QList<QByteArray> forms = leakForms();
        const QString ini = QDir(m_profile).filePath(QString(HiCache::fileName));
        int searched = 0;
        QDirIterator files(m_profile, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The store the passwords must be kept in, to be sent to the miners.
            if (path == ini)
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            ++searched;
            for (const QByteArray &form : forms)
                QVERIFY2(!bytes.contains(form), qPrintable(path + QStringLiteral(" holds ") + QString::fromUtf8(form)));
        }
        // At least the database and the log file.
        QVERIFY(searched >= 2);
        QVERIFY(QFile::exists(QDir(m_profile).filePath(QStringLiteral("log_file1.txt"))));

        QMutexLocker lock(&g_consoleMutex);
        QVERIFY(g_console.contains("******"));
        for (const QByteArray &form : forms)
            QVERIFY2(!g_console.contains(form), form.constData());
        verifySettingsOwnerOnly();
    }
};

QTEST_MAIN(TestNoSecrets)
#include "test_no_secrets.moc"
