// tallow-cli against a simulated farm: the executable is run as an operator would, on a
// profile of its own, and what it did is checked on the miners' side.
#include "miner_farm.h"
#include "test_env.h"

#include "service/profile_lock.h"
#include "utils/hi_cache.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Loopback addresses of this test only.
const QString kMiners = QStringLiteral("127.95.0.1-4");
const QString kSegment = QStringLiteral("127.95.0.1-6"); // two addresses without a miner
const QString kFirst = QStringLiteral("127.95.0.1");
const QString kSecond = QStringLiteral("127.95.0.2");
const QString kThird = QStringLiteral("127.95.0.3");
// Upper bound in milliseconds for waiting on the program; it ends a hung run and is no measure of
// normal speed.
constexpr int kLimitMs = 120000;

// What one run of the program left behind. A status of -1 with empty texts means it did not start,
// crashed or ran out of time, so a comparison with an expected exit status fails.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

QStringList ipsOf(const QJsonArray &list)
{
    QStringList ips;
    for (const QJsonValue &item : list)
        ips << item.toObject().value(QStringLiteral("ip")).toString();
    ips.sort();
    return ips;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one profile and one farm.
// scanThenList() fills the table that the later slots choose miners from, so it has to stay first;
// a slot that changes a miner's behaviour or delays puts them back for those after it.
class TestCli final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_profile;
    QTemporaryDir m_workingDir; // where the operator happens to start the program
    // Created in initTestCase(); the other slots use it without a check, which holds because Qt
    // Test skips them when initTestCase() fails.
    std::unique_ptr<MinerFarm> m_farm;

    Outcome cli(const QStringList &arguments) const { return cliOn(m_profile.path(), arguments); }
    // Runs the program to its end and collects what it printed. The environment is a copy of the
    // test's own with just the profile variable replaced. The wait runs no event loop, so work
    // that depends on this thread's events stands still meanwhile.
    Outcome cliOn(const QString &profile, const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALLOW_PROFILE_DIR"), profile);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_workingDir.path());
        process.start(QStringLiteral(TALLOW_CLI_PATH), arguments);
        Outcome outcome;
        // waitForFinished() is also false for a program that could not be started. The kill is
        // followed by a second wait because a QProcess should not be destroyed while its program
        // still runs.
        if (!process.waitForFinished(kLimitMs) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return outcome;
        }
        outcome.status = process.exitCode();
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    // Text that is not JSON is logged and gives a null document, whose array() and object() are
    // empty. The caller's comparison then fails, with the offending text in the test log.
    static QJsonDocument parsed(const QString &text)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            qWarning().noquote() << "not JSON:" << error.errorString() << text;
        return document;
    }

    // The rows of the table as `list` prints them, with `extra` added to the command line. A
    // failed run gives an empty array, so it shows up as a wrong number of rows rather than as a
    // status.
    QJsonArray listed(const QStringList &extra = {}) const
    {
        const Outcome outcome =
            cli(QStringList{QStringLiteral("list"), QStringLiteral("--format"), QStringLiteral("json")} + extra);
        return outcome.status == 0 ? parsed(outcome.out).array() : QJsonArray();
    }

    // The profile's settings, written as the window would have stored them.
    void storeSetting(const QString &key, const QString &value)
    {
        // HiCache is reached through static calls, so the directory set here counts for the whole
        // test process. It has to be set before getInstance() is asked for the object to write to,
        // and is changed back once the value is stored. Call this between runs of the program, not
        // during one.
        HiCache::setStorageDirectory(m_profile.path());
        HiCache::getInstance()->setString(key, value);
        HiCache::reset();
        HiCache::setStorageDirectory(QString());
    }

private slots:
    void initTestCase()
    {
        tallowUseTestPaths();
        QVERIFY(m_profile.isValid() && m_workingDir.isValid());
        // The miners are added before the farm is started, and the farm is up before the first
        // slot runs the program.
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kMiners);
        m_farm->start();
        // Reboots unpaced: the pacing is the window's setting, not what is tested here.
        storeSetting(QString(HiCache::threadDelayIntervalKey), QStringLiteral("0"));
    }

    void scanThenList()
    {
        const Outcome scan = cli({QStringLiteral("scan"), QStringLiteral("--segment"), kSegment});
        QCOMPARE(scan.status, 0);
        // The segment spans six addresses and four of them answer, so the count shows that silent
        // addresses are not taken for miners.
        QVERIFY2(scan.out.contains(QStringLiteral(": 4 miners")), qPrintable(scan.out));

        const QJsonArray rows = listed();
        QCOMPARE(ipsOf(rows), m_farm->minerAddresses());
        const QJsonObject first = rows.first().toObject();
        // This checks presence, not values. The field's name is passed as the message, so a
        // failure tells which one is missing.
        for (const char *field : {"id", "placeId", "dna", "ghsavg", "execType", "updateAt"})
            QVERIFY2(first.contains(QLatin1String(field)), field);
        QCOMPARE(ipsOf(listed({QStringLiteral("--search"), kSecond})), QStringList{kSecond});

        const Outcome csv = cli({QStringLiteral("list"), QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(csv.status, 0);
        const QStringList records = csv.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One header and four miners. Splitting at CR LF leaves a lone line feed inside a quoted
        // cell alone, and the empty piece after the last record is skipped.
        QCOMPARE(records.size(), 5);
        QVERIFY(records.first().startsWith(QStringLiteral("id,placeId,ip,")));

        // The log is the profile's; nothing lands where the program was started.
        QVERIFY(QFile::exists(QDir(m_profile.path()).filePath(QStringLiteral("log_file1.txt"))));
        QVERIFY(QDir(m_workingDir.path()).isEmpty());
    }

    void ledOnLightsTheChosenMiners()
    {
        const Outcome run = cli({QStringLiteral("run"), QStringLiteral("--ip"), kFirst + QLatin1Char(',') + kSecond,
                                 QStringLiteral("led-on")});
        QCOMPARE(run.status, 0);
        QVERIFY(m_farm->state(kFirst).led);
        QVERIFY(m_farm->state(kSecond).led);
        // The third miner is in the table too but was not chosen; it shows that the command went
        // to the selection and not to every row.
        QVERIFY(!m_farm->state(kThird).led);
    }

    // A silent miner and an address the table does not hold are failures with their message;
    // the others still succeed.
    void failuresAreListedAndSetTheStatus()
    {
        MinerBehavior silent;
        silent.replyMode = MinerBehavior::ReplyMode::Silent;
        m_farm->setBehavior(kThird, silent);
        // Outside both the miners' range and the scanned segment, so the table has no row for it.
        const QString unknown = QStringLiteral("127.95.0.9");
        const Outcome run =
            cli({QStringLiteral("run"), QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--ip"),
                 QStringList{kFirst, kThird, unknown}.join(QLatin1Char(',')), QStringLiteral("led-off")});
        // Restored before the first check: a failing QCOMPARE leaves the slot at once, and the
        // miner would stay silent for the slots that follow.
        m_farm->setBehavior(kThird, MinerBehavior());
        // One failure among several miners is enough for status 1. Status 2 is kept for lines that
        // are refused outright, see badUsage().
        QCOMPARE(run.status, 1);
        const QJsonObject summary = parsed(run.out).object();
        QCOMPARE(ipsOf(summary.value(QStringLiteral("succeeded")).toArray()), QStringList{kFirst});
        const QJsonArray failed = summary.value(QStringLiteral("failed")).toArray();
        // ipsOf() sorts, so .3 comes before .9 whichever failed first. The extra parentheses keep
        // the macro from splitting its arguments at the comma inside the braces.
        QCOMPARE(ipsOf(failed), (QStringList{kThird, unknown}));
        for (const QJsonValue &item : failed)
            QVERIFY(!item.toObject().value(QStringLiteral("message")).toString().isEmpty());
        // ledOnLightsTheChosenMiners() left this LED on, so finding it off proves that the command
        // arrived.
        QVERIFY(!m_farm->state(kFirst).led);
    }

    void modeAndPoolAndRaw()
    {
        // Mode: a refusal is the miner's failure, with its message; the others switch.
        m_farm->updateBehavior(kSecond, [](MinerBehavior &b) { b.refuseModeChange = true; });
        Outcome run = cli({QStringLiteral("run"), QStringLiteral("--format"), QStringLiteral("json"),
                           QStringLiteral("--ip"), kFirst + QLatin1Char(',') + kSecond, QStringLiteral("mode"),
                           QStringLiteral("--mode"), QStringLiteral("1")});
        // Taken back before the checks, as a failing one would leave the refusal in place.
        m_farm->updateBehavior(kSecond, [](MinerBehavior &b) { b.refuseModeChange = false; });
        QCOMPARE(run.status, 1);
        QCOMPARE(ipsOf(parsed(run.out).object().value(QStringLiteral("failed")).toArray()), QStringList{kSecond});
        // The miner that switched holds 0 and the one that refused holds 1, so the number given to
        // --mode is not the number the miner stores.
        QCOMPARE(m_farm->state(kFirst).workMode, 0);
        QCOMPARE(m_farm->state(kSecond).workMode, 1);

        // Pool: the profile's configuration, the worker name as asked, restarted only on request.
        storeSetting(QString(HiCache::poolSettingKey),
                     QStringLiteral("[{\"id\":\"p1\",\"name\":\"Main\",\"worker\":\"acme\","
                                    "\"pool1\":\"stratum+tcp://a.example:3333\",\"pool2\":\"\",\"pool3\":\"\","
                                    "\"password\":\"x\"}]"));
        // The counter runs on through the whole test, so the checks compare against this value
        // instead of a fixed number: unchanged without --restart, one more with it.
        const int reboots = m_farm->state(kFirst).rebootCount;
        run = cli({QStringLiteral("run"), QStringLiteral("--ip"), kFirst, QStringLiteral("pool"),
                   QStringLiteral("--config"), QStringLiteral("Main"), QStringLiteral("--worker-form"),
                   QStringLiteral("worker")});
        QCOMPARE(run.status, 0);
        QCOMPARE(m_farm->state(kFirst).pools.at(0).url, QStringLiteral("stratum+tcp://a.example:3333"));
        QCOMPARE(m_farm->state(kFirst).pools.at(0).user, QStringLiteral("acme"));
        QCOMPARE(m_farm->state(kFirst).rebootCount, reboots);
        run = cli({QStringLiteral("run"), QStringLiteral("--ip"), kFirst, QStringLiteral("pool"),
                   QStringLiteral("--config"), QStringLiteral("Main"), QStringLiteral("--restart")});
        QCOMPARE(run.status, 0);
        QCOMPARE(m_farm->state(kFirst).pools.at(0).user, QStringLiteral("acme.127x95x0x1"));
        QCOMPARE(m_farm->state(kFirst).rebootCount, reboots + 1);

        // Raw: the reply is shown as the miner gave it.
        run = cli({QStringLiteral("run"), QStringLiteral("--search"), kFirst + QLatin1Char(','), QStringLiteral("raw"),
                   QStringLiteral("version")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(kFirst + QStringLiteral("  ")) && run.out.contains(QStringLiteral("STATUS")),
                 qPrintable(run.out));
    }

    // Each row is a command line to be refused and a piece of text that the error output must
    // contain, mostly the very word that was wrong, so that a general message does not pass.
    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        const QString ip = QStringLiteral("127.95.0.1");
        QTest::newRow("no command") << QStringList{} << "No command";
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frob")} << "Unknown command";
        QTest::newRow("unknown option") << QStringList{QStringLiteral("list"), QStringLiteral("--bogus")} << "bogus";
        QTest::newRow("unknown format") << QStringList{QStringLiteral("list"), QStringLiteral("--format"),
                                                       QStringLiteral("xml")}
                                        << "xml";
        // Both ends are valid numbers, but the range runs backwards, from 9 to 3.
        QTest::newRow("bad segment") << QStringList{QStringLiteral("scan"), QStringLiteral("--segment"),
                                                    QStringLiteral("127.95.0.9-3")}
                                     << "127.95.0.9-3";
        QTest::newRow("unknown farm") << QStringList{QStringLiteral("scan"), QStringLiteral("--farm"),
                                                     QStringLiteral("Nowhere")}
                                      << "Nowhere";
        // A run without a selection must not fall back to all miners; the message points to the
        // option that chooses them.
        QTest::newRow("no miners chosen") << QStringList{QStringLiteral("run"), QStringLiteral("reboot")} << "--ip";
        QTest::newRow("both selections")
            << QStringList{QStringLiteral("run"),   QStringLiteral("--search"), ip, QStringLiteral("--ip"), ip,
                           QStringLiteral("reboot")}
            << "--ip";
        // 300 is above 255, the highest value a part of an IPv4 address can have.
        QTest::newRow("bad address") << QStringList{QStringLiteral("run"), QStringLiteral("--ip"),
                                                    QStringLiteral("127.95.0.300"), QStringLiteral("reboot")}
                                     << "127.95.0.300";
        QTest::newRow("unknown operation")
            << QStringList{QStringLiteral("run"), QStringLiteral("--ip"), ip, QStringLiteral("explode")} << "explode";
        // Mode 3 needs a level as well, while modeAndPoolAndRaw() gets by with --mode 1 alone.
        QTest::newRow("power mode without level")
            << QStringList{QStringLiteral("run"),  QStringLiteral("--ip"),   ip,
                           QStringLiteral("mode"), QStringLiteral("--mode"), QStringLiteral("3")}
            << "--level";
        // --restart is known to the program, but as an option of `pool`; here it stands after
        // `reboot`.
        QTest::newRow("option of another operation")
            << QStringList{QStringLiteral("run"), QStringLiteral("--ip"), ip, QStringLiteral("reboot"),
                           QStringLiteral("--restart")}
            << "--restart";
        QTest::newRow("unknown pool")
            << QStringList{QStringLiteral("run"),  QStringLiteral("--ip"),     ip,
                           QStringLiteral("pool"), QStringLiteral("--config"), QStringLiteral("Nope")}
            << "Nope";
        // Two spaces arrive as a real argument of length 2, so the refusal has to look at the
        // content and not just at whether an argument is there.
        QTest::newRow("blank raw command") << QStringList{QStringLiteral("run"), QStringLiteral("--ip"), ip,
                                                          QStringLiteral("raw"), QStringLiteral("  ")}
                                           << "empty";
    }

    // A mistyped line is refused with a message and exit status 2, and nothing reaches a miner.
    void badUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        // The rows with a valid address all name the first miner, so its history is the one to
        // watch. It already holds commands from earlier slots, hence the count before and after.
        const qsizetype commands = m_farm->state(kFirst).history.size();
        const Outcome outcome = cli(arguments);
        QCOMPARE(outcome.status, 2);
        QVERIFY2(outcome.err.contains(told), qPrintable(outcome.err));
        // The message belongs to the error stream alone, so that a script reading the normal
        // output does not take it for data.
        QVERIFY(outcome.out.isEmpty());
        QCOMPARE(m_farm->state(kFirst).history.size(), commands);
    }

    // While another program scans the profile, a scan is refused and the table keeps its rows.
    void scanWaitsForTheProfileLock()
    {
        // The test process itself plays the other program and holds the lock while the command
        // runs as a separate process.
        ProfileLock other(m_profile.path());
        QCOMPARE(other.tryTake(), ProfileLock::Result::Taken);
        const Outcome refused = cli({QStringLiteral("scan")});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("Another program is scanning")), qPrintable(refused.err));
        // Listing works while the lock is held, and the refused scan has not emptied the table.
        QCOMPARE(listed().size(), 4);
        other.release();
        QCOMPARE(cli({QStringLiteral("scan")}).status, 0);
        QCOMPARE(listed().size(), 4);
    }

    // A scan killed mid-run leaves its lock file behind; the next scan takes it over.
    void aLockLeftByAKilledScanIsTakenOver()
    {
        // The delay keeps the scan busy long enough to be caught in the middle. It is lifted again
        // before the last scan.
        m_farm->setDelays(5000, 0);
        QProcess scan;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALLOW_PROFILE_DIR"), m_profile.path());
        scan.setProcessEnvironment(environment);
        // Started by hand because cli() returns only after the program has ended, and here it has
        // to be killed while it runs.
        scan.start(QStringLiteral(TALLOW_CLI_PATH), {QStringLiteral("scan")});
        const QString lockFile = QDir(m_profile.path()).filePath(QString::fromLatin1(ProfileLock::kFileName));
        // The lock file is the sign that the scan has got as far as taking the lock; a kill before
        // that would leave nothing to take over.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile), kLimitMs);
        scan.kill();
        QVERIFY(scan.waitForFinished(kLimitMs));
        m_farm->setDelays(0, 0);
        // Confirms the starting point: if the killed scan had left no file, the success of the
        // next scan would prove nothing about taking one over.
        QVERIFY(QFile::exists(lockFile));
        QCOMPARE(cli({QStringLiteral("scan")}).status, 0);
        QCOMPARE(listed().size(), 4);
    }

    // Settings the command line cannot use are refused with what is wrong with them, not
    // always as unreadable; the file stays as it was.
    void unusableSettingsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("told");
        const QByteArray settings("[General]\ntempUnitKey=2\n");
        QTest::newRow("read-only") << settings << 0400 << "is read-only";
        // The length is given because the content has zero bytes, at which a plain C string would
        // end. The literal is split after \x7f because the E that follows is a hex digit and would
        // be read as part of the escape.
        QTest::newRow("damaged") << QByteArray("\x7f"
                                               "ELF\x02\x01\x00\x00\x00\x00",
                                               10)
                                 << 0600 << "is damaged or is not a settings file";
        // The key comes from HiCache and just the value is made up, so the row follows a renaming
        // of the key.
        QTest::newRow("newer") << QByteArray("[General]\n") + HiCache::formatVersionKey.data() + "=99\n"
                               << 0600 << "newer version";
    }
    // Each row gets a profile of its own, so the unusable file does not touch the shared profile.
    void unusableSettingsAreNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, told);
        QTemporaryDir profile;
        const QString path = QDir(profile.path()).filePath(QString(HiCache::fileName));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Set after writing, since a read-only file could not have been opened for it. The rows
        // use two modes: 0400 leaves reading alone, and anything else gives the owner reading and
        // writing.
        QVERIFY(QFile::setPermissions(path, mode == 0400 ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner));

        const Outcome outcome = cliOn(profile.path(), {QStringLiteral("list")});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(told), qPrintable(outcome.err));
        QVERIFY2(outcome.err.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.err));
        // This general wording would hide the actual cause, so it must not appear even beside the
        // right message.
        QVERIFY2(!outcome.err.contains(QStringLiteral("cannot be read")), qPrintable(outcome.err));
        // Read back to show that the refused run neither repaired nor replaced the file.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    void helpForEachCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("general") << QStringList{QStringLiteral("--help")};
        // Each command has a help text of its own, reached by --help after its name; the row
        // before covers --help alone.
        for (const QString &command : {QStringLiteral("scan"), QStringLiteral("list"), QStringLiteral("run")})
            QTest::newRow(qPrintable(command)) << QStringList{command, QStringLiteral("--help")};
    }

    void helpForEachCommand()
    {
        QFETCH(QStringList, arguments);
        const Outcome outcome = cli(arguments);
        QCOMPARE(outcome.status, 0);
        QVERIFY2(outcome.out.startsWith(QStringLiteral("Usage: tallow-cli ")), qPrintable(outcome.out));
    }

    void cleanupTestCase() { m_farm.reset(); }
};

// This main() creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
