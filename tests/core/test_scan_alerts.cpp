/*
 * Follows a completed scan from the status table to the posted webhook request and checks what is
 * told on the way. A scan is stored, recorded by the history and compared with the one before; the
 * comparison reaches the alerts, whose signal is spied on or connected to the notifier. The later
 * tests skip the scans and hand alerts straight to the notifier, with a local HTTP server as
 * receiver. Each test gets its own database in a temporary directory.
 */
#include "db/alert_state_dao.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_history_dao.h"
#include "hook_server.h"
#include "service/scan_alerts.h"
#include "service/scan_history.h"
#include "service/webhook_notifier.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kPlace = QStringLiteral("farm-1");
// Both are loopback addresses, so no request leaves the machine. They differ so that a redirect
// can point to another host.
const QHostAddress kHookHost(QStringLiteral("127.101.0.1"));
const QHostAddress kOtherHost(QStringLiteral("127.101.0.2"));

// An alert made by hand, with one abnormal miner, for the tests that need no scan.
ScanAlert alertOf(const QString &ip)
{
    ScanAlert a;
    a.placeId = kPlace;
    a.time = QDateTime::currentDateTime();
    a.newlyAbnormal.append({QStringLiteral("id-") + ip, ip, QStringLiteral("A1"), QStringLiteral("1")});
    return a;
}

} // namespace

// What a completed scan tells once: newly abnormal and newly missing miners, never again while
// their state stays; through the history's comparison, to the webhook.
class TestScanAlerts final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MachineLogDao> m_logDao;
    std::unique_ptr<ScanHistoryDao> m_historyDao;
    std::unique_ptr<AlertStateDao> m_alertDao;
    // The time of the latest scan. It is made up and moved on by scan(), so successive scans lie
    // apart without any waiting.
    qint64 m_clock = 1'800'000'000'000;

    // The status table as a scan of the farm left it: "<ip> <mac> <code> [<dna>]", code "-" for
    // none; the DNA is "dna-<mac>" unless given.
    void storeScan(const QStringList &rows)
    {
        // Without this, a miner left out of the rows would still be in the table from the scan
        // before and could not go missing.
        m_logDao->cleanMachineLog();
        QList<MachineLogModel> models;
        for (const QString &row : rows) {
            const QStringList parts = row.split(QLatin1Char(' '));
            MachineLogModel m;
            m.placeId = kPlace;
            m.ip = parts.at(0);
            m.mac = parts.at(1);
            m.dna = parts.size() > 3 ? parts.at(3) : QStringLiteral("dna-") + parts.at(1);
            m.type = QStringLiteral("A1");
            m.execType = parts.at(2) == QLatin1String("-") ? QString() : parts.at(2);
            models.append(m);
        }
        m_logDao->saveBatchMachineLog(models);
    }

    // Stores the scan, records it with the history (whose comparison reaches the alerts) and gives
    // what was told.
    std::optional<ScanAlert> scan(ScanHistory &history, ScanAlerts &alerts, const QStringList &rows)
    {
        storeScan(rows);
        // Both spies have to exist before the scan is recorded, as a spy does not see signals sent
        // earlier.
        QSignalSpy raised(&alerts, &ScanAlerts::alertRaised);
        QSignalSpy compared(&history, &ScanHistory::scanCompared);
        m_clock += 900'000;
        // The address list is the same whatever the rows hold, so a miner left out of the rows
        // stands for one that was asked and stayed silent.
        history.recordScan(kPlace, m_clock - 8'000, m_clock, {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
        // The comparison runs off the UI thread and is announced when done.
        if (compared.isEmpty())
            compared.wait(10000);
        // Only the comparison is waited for, because a scan without news raises no alert. This
        // relies on the alert being raised by the time the comparison has been announced.
        if (raised.isEmpty())
            return std::nullopt;
        return raised.takeFirst().at(0).value<ScanAlert>();
    }

    static QStringList ipsOf(const QList<ScanAlert::Miner> &miners)
    {
        QStringList ips;
        for (const ScanAlert::Miner &m : miners)
            ips.append(m.ip + (m.code.isEmpty() ? QString() : QLatin1Char('/') + m.code));
        return ips;
    }

private slots:
    void init()
    {
        tallowUseTestPaths();
        // A signal spy keeps arguments as QVariant, so the alert type must be known to Qt before
        // it can be taken out again.
        qRegisterMetaType<ScanAlert>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Has to come before the database manager is asked for, so that the database is placed in
        // this test's directory.
        HiDBManager::setStorageDirectory(m_dir->path());
        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        m_logDao = std::make_unique<MachineLogDao>(db);
        // Must name the same place as the stored rows and the recorded scans.
        m_logDao->setPlaceIdProvider([] { return kPlace; });
        m_historyDao = std::make_unique<ScanHistoryDao>(db);
        m_alertDao = std::make_unique<AlertStateDao>(db);
    }

    void cleanup()
    {
        // Takes down in reverse what init() built. The DAOs were given the database manager, so
        // they go before it is closed. The directory goes last, since its destructor deletes the
        // files and an open database could prevent that.
        m_alertDao.reset();
        m_historyDao.reset();
        m_logDao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_dir.reset();
    }

    // A sequence of scans of one farm, each with what it must tell.
    void toldOnceWhileTheStateStays()
    {
        // Declared before the alerts and so destroyed after them: the alerts watch an object that
        // is still there.
        ScanHistory history(m_historyDao.get());
        ScanAlerts alerts(m_alertDao.get(), [](const QString &) { return QStringLiteral("North"); });
        alerts.watch(&history);

        std::optional<ScanAlert> told = scan(history, alerts, {"10.0.0.1 aa:01 -", "10.0.0.2 aa:02 1"});
        QVERIFY(told); // the first scan tells what is wrong already
        QCOMPARE(ipsOf(told->newlyAbnormal), QStringList{"10.0.0.2/1"});
        QCOMPARE(told->placeName, QStringLiteral("North"));

        QVERIFY(!scan(history, alerts, {"10.0.0.1 aa:01 -", "10.0.0.2 aa:02 1"})); // nothing changed

        // A code can hold several digits. Miner .2 was already told with 1, and the 2 added to it
        // makes 12, which is news again and is told as the whole code.
        told = scan(history, alerts, {"10.0.0.1 aa:01 2", "10.0.0.2 aa:02 12"}); // hot; and hot on top
        QVERIFY(told);
        QCOMPARE(ipsOf(told->newlyAbnormal), (QStringList{"10.0.0.1/2", "10.0.0.2/12"}));

        told = scan(history, alerts, {"10.0.0.1 aa:01 2"}); // .2 silent now
        QVERIFY(told);
        // Miner .1 still has code 2, which was told one scan earlier, so it must not appear beside
        // the missing one.
        QCOMPARE(ipsOf(told->newlyAbnormal), QStringList{});
        QCOMPARE(ipsOf(told->newlyMissing), QStringList{"10.0.0.2"});
        QCOMPARE(told->newlyMissing.first().identity, QStringLiteral("aa:02"));

        QVERIFY(!scan(history, alerts, {"10.0.0.1 aa:01 2"})); // still silent: not told again

        // A recovery is silent but must still clear what was told; otherwise the same code in the
        // next scan would pass for old news.
        QVERIFY(!scan(history, alerts, {"10.0.0.1 aa:01 -"})); // recovered: no alert
        told = scan(history, alerts, {"10.0.0.1 aa:01 2"});    // and failed again: news
        QVERIFY(told);
        QCOMPARE(ipsOf(told->newlyAbnormal), QStringList{"10.0.0.1/2"});
    }

    // A miner that answers where it stood with its DNA but another MAC is not missing.
    void aMinerWhoseMacChangedIsNotMissing()
    {
        ScanHistory history(m_historyDao.get());
        ScanAlerts alerts(m_alertDao.get(), {});
        alerts.watch(&history);
        QVERIFY(!scan(history, alerts, {"10.0.0.1 aa:01 -", "10.0.0.2 aa:02 -"}));
        // MAC aa:02 becomes bb:02 while address and DNA stay. Matching by MAC alone would count
        // one miner missing and one new; the counts below ask for a single changed one.
        QVERIFY(!scan(history, alerts, {"10.0.0.1 aa:01 -", "10.0.0.2 bb:02 - dna-aa:02"}));
        const std::optional<ScanDiffResult> diff = history.latestDiff(kPlace);
        QVERIFY(diff);
        QCOMPARE(diff->count(ScanDiffEntry::Kind::Missing), 0);
        QCOMPARE(diff->count(ScanDiffEntry::Kind::New), 0);
        QCOMPARE(diff->count(ScanDiffEntry::Kind::Changed), 1);
    }

    void whatWasToldSurvivesARestart()
    {
        {
            // The inner scope destroys the first history and alerts, and with them whatever they
            // kept in memory.
            ScanHistory history(m_historyDao.get());
            ScanAlerts alerts(m_alertDao.get(), {});
            alerts.watch(&history);
            QVERIFY(scan(history, alerts, {"10.0.0.1 aa:01 1"}));
        }
        // With a new DAO as well, the second pair can know of the first alert only through the
        // database.
        m_alertDao = std::make_unique<AlertStateDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
        ScanHistory history(m_historyDao.get());
        ScanAlerts alerts(m_alertDao.get(), {});
        alerts.watch(&history);
        QVERIFY(!scan(history, alerts, {"10.0.0.1 aa:01 1"}));
    }

    // The alert as the webhook receives it, once; the next scan without news posts nothing.
    void webhookPostsOncePerNews()
    {
        HookServer server(kHookHost, 200);
        ScanHistory history(m_historyDao.get());
        ScanAlerts alerts(m_alertDao.get(), [](const QString &) { return QStringLiteral("North"); });
        alerts.watch(&history);
        WebhookNotifier hook;
        // With no pause between posts, the silence after the second scan is due to the lack of
        // news and not to the interval.
        hook.setMinIntervalMs(0);
        hook.setUrl(server.url());
        connect(&alerts, &ScanAlerts::alertRaised, &hook, &WebhookNotifier::notify);
        QSignalSpy delivered(&hook, &WebhookNotifier::delivered);

        scan(history, alerts, {"10.0.0.1 aa:01 -", "10.0.0.2 aa:02 2"});
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 10000);
        QCOMPARE(server.bodies.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(server.bodies.first()).object();
        QCOMPARE(body.value("farm").toString(), QStringLiteral("North"));
        QCOMPARE(body.value("farmId").toString(), kPlace);
        QVERIFY(QDateTime::fromString(body.value("time").toString(), Qt::ISODate).isValid());
        const QJsonArray abnormal = body.value("newlyAbnormal").toArray();
        QCOMPARE(abnormal.size(), 1);
        QCOMPARE(abnormal.first().toObject().value("ip").toString(), QStringLiteral("10.0.0.2"));
        QCOMPARE(abnormal.first().toObject().value("code").toString(), QStringLiteral("2"));
        QCOMPARE(body.value("newlyMissing").toArray().size(), 0);

        scan(history, alerts, {"10.0.0.1 aa:01 -", "10.0.0.2 aa:02 2"});
        // A post that must not come cannot be waited for, so a wrong one is given some time to
        // arrive before the count is checked.
        QTest::qWait(300);
        QCOMPARE(server.bodies.size(), 1);
    }

    // Alerts within the minimum interval wait and go together; a failing receiver is reported
    // once (without the address's path, which may hold a token), and again after a delivery.
    void intervalAndFailures()
    {
        HookServer failing(kHookHost, 500);
        WebhookNotifier hook;
        hook.setMinIntervalMs(400);
        hook.setUrl(failing.url());
        QSignalSpy failed(&hook, &WebhookNotifier::failed);
        QSignalSpy delivered(&hook, &WebhookNotifier::delivered);
        auto alert = [](const QString &ip) {
            ScanAlert a;
            a.placeId = kPlace;
            a.time = QDateTime::currentDateTime();
            a.newlyAbnormal.append({QStringLiteral("id-") + ip, ip, QStringLiteral("A1"), QStringLiteral("1")});
            return a;
        };
        hook.notify(alert(QStringLiteral("10.0.0.1")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QVERIFY(!failed.first().at(0).toString().contains(QStringLiteral("secret-token")));
        // These two follow the first post at once and fall within the 400 ms interval. The server
        // must therefore see two requests in all, not three, the second one carrying both miners.
        hook.notify(alert(QStringLiteral("10.0.0.2")));
        hook.notify(alert(QStringLiteral("10.0.0.3")));
        QTRY_COMPARE_WITH_TIMEOUT(failing.bodies.size(), 2, 10000);
        const QJsonArray joined =
            QJsonDocument::fromJson(failing.bodies.last()).object().value("newlyAbnormal").toArray();
        QCOMPARE(joined.size(), 2); // .2 and .3 in one request
        // The joined request is answered with 500 too. The wait lets that failure be handled, so
        // that a second report would be counted.
        QTest::qWait(100);
        QCOMPARE(failed.size(), 1); // told once

        HookServer working(kHookHost, 200);
        hook.setUrl(working.url());
        hook.notify(alert(QStringLiteral("10.0.0.4")));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 10000);
        hook.setUrl(failing.url());
        hook.notify(alert(QStringLiteral("10.0.0.5")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, 10000);
    }

    // A redirecting receiver has not received the alert: the redirect is not followed (as a GET
    // without the alert, or with the alert to another host) and is a failure that names where
    // it pointed - its scheme, host and port only, as for the receiver's own address.
    void redirectsAreFailuresNamingTheTarget_data()
    {
        QTest::addColumn<int>("status");
        // Clients commonly follow 301, 302 and 303 with a GET, but repeat the request with its
        // body for 307 and 308. Both ways of losing or leaking the alert are covered.
        QTest::newRow("301") << 301;
        QTest::newRow("302") << 302;
        QTest::newRow("303") << 303;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void redirectsAreFailuresNamingTheTarget()
    {
        QFETCH(int, status);
        HookServer elsewhere(kOtherHost, 200);
        HookServer first(kHookHost, 200);
        const QByteArray location = elsewhere.url().toUtf8();
        // Takes the place of the server's usual 200. The empty body and the closed connection end
        // the answer right after its headers.
        first.respond = [status, location](QTcpSocket *socket) {
            socket->write("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        };
        WebhookNotifier hook;
        hook.setMinIntervalMs(0);
        hook.setUrl(first.url());
        QSignalSpy failed(&hook, &WebhookNotifier::failed);
        QSignalSpy delivered(&hook, &WebhookNotifier::delivered);
        hook.notify(alertOf(QStringLiteral("10.0.0.1")));
        // Waits for either outcome, so a wrong delivery is caught by the checks below and not by a
        // timeout.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size() + delivered.size(), 1, 10000);
        // Leaves time for a followed redirect to reach the other server, whose count must stay at
        // 0.
        QTest::qWait(200);
        QCOMPARE(delivered.size(), 0);
        QCOMPARE(first.bodies.size(), 1);
        QCOMPARE(elsewhere.bodies.size(), 0);
        const QString message = failed.first().at(0).toString();
        const QString target =
            QStringLiteral("http://%1:%2").arg(kOtherHost.toString()).arg(QUrl(elsewhere.url()).port());
        QVERIFY2(message.contains(QStringLiteral("重定向到 ") + target), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("(HTTP %1)").arg(status)), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("secret-token")), qPrintable(message));
    }

    // The whole request has the time limit, also when the receiver drips its answer, and the
    // failure says so in words; the next alert is not held up.
    void slowReceiversAreCutOffAtTheLimit_data()
    {
        QTest::addColumn<bool>("drips");
        QTest::newRow("silent") << false;
        QTest::newRow("one byte at a time") << true;
    }
    void slowReceiversAreCutOffAtTheLimit()
    {
        QFETCH(bool, drips);
        HookServer server(kHookHost, 200);
        // The silent case keeps the connection open without sending a byte. The dripping one
        // promises 1000 bytes at one per 200 ms, about 200 seconds in all, so a limit that started
        // again with each byte would not end it.
        server.respond = [drips](QTcpSocket *socket) {
            if (!drips)
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            // Owned by the socket, so the timer ends with the connection.
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(200);
        };
        WebhookNotifier hook;
        hook.setMinIntervalMs(0);
        hook.setTimeoutMs(1500);
        hook.setUrl(server.url());
        QSignalSpy failed(&hook, &WebhookNotifier::failed);
        QSignalSpy delivered(&hook, &WebhookNotifier::delivered);
        QElapsedTimer clock;
        clock.start();
        hook.notify(alertOf(QStringLiteral("10.0.0.1")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size() + delivered.size(), 1, 8000);
        // The limit is 1.5 seconds; the wider bound allows for a busy machine but is far below the
        // length of the drip.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(delivered.size(), 0);
        const QString message = failed.first().at(0).toString();
        QVERIFY2(message.contains(QStringLiteral("1.5 秒内未完成")), qPrintable(message));
        // Qt words an aborted request as canceled, which would hide from the user that time ran
        // out.
        QVERIFY2(!message.contains(QStringLiteral("canceled"), Qt::CaseInsensitive), qPrintable(message));

        // Without a handler the server answers with its 200 again, so a delivery shows that the
        // notifier is free for the next alert.
        server.respond = nullptr;
        hook.notify(alertOf(QStringLiteral("10.0.0.2")));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 5000);
    }

    // Of an answer, however long, at most 64 KiB are read: the status line decides.
    void aLongAnswerIsNotRead()
    {
        constexpr qint64 claimed = qint64(256) << 20;
        // Declared before the server, so it outlives the socket handlers that hold a reference to
        // it.
        qint64 sent = 0;
        HookServer server(kHookHost, 200);
        server.respond = [&sent](QTcpSocket *socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(claimed) + "\r\n\r\n");
            // Adds 1 MiB at a time, and only while no more than 1 MiB waits in the socket. The
            // total thus follows what the other side accepts and does not run up to the claimed
            // 256 MiB by itself.
            auto more = [socket, &sent] {
                if (socket->bytesToWrite() > (1 << 20) || sent >= claimed)
                    return;
                socket->write(QByteArray(1 << 20, 'x'));
                sent += 1 << 20;
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        };
        WebhookNotifier hook;
        hook.setMinIntervalMs(0);
        hook.setUrl(server.url());
        QSignalSpy failed(&hook, &WebhookNotifier::failed);
        QSignalSpy delivered(&hook, &WebhookNotifier::delivered);
        hook.notify(alertOf(QStringLiteral("10.0.0.1")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size() + delivered.size(), 1, 15000);
        QCOMPARE(delivered.size(), 1);
        // The total also counts bytes that sit in buffers on the way, so it can be well above what
        // the notifier read. The bound of 32 MiB allows for that, yet is an eighth of the claimed
        // length, which a client reading to the end would pass.
        QVERIFY2(sent < (qint64(32) << 20), qPrintable(QString::number(sent)));
    }

    void onlyWebAddressesAreTaken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("http") << "http://127.0.0.1:8080/hook" << true;
        QTest::newRow("https with blanks") << "  https://hooks.example/x?t=1 " << true;
        QTest::newRow("empty") << "" << false;
        // Without a scheme QUrl takes the whole text for a relative path, so there is no host
        // either.
        QTest::newRow("no scheme") << "hooks.example/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // The right scheme is not enough: with three slashes the host is empty and /x is the path.
        QTest::newRow("no host") << "http:///x" << false;
    }
    void onlyWebAddressesAreTaken()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QCOMPARE(WebhookNotifier::parseUrl(text).has_value(), taken);
    }
};

QTEST_GUILESS_MAIN(TestScanAlerts)
#include "test_scan_alerts.moc"
