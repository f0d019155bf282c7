// The files behind the command line and the window: where the log of a profile goes, and the
// CSV cells the lists are written with.
#include "test_env.h"

#include "utils/csv_writer.h"
#include "utils/hi_profile.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The code under test is called directly in this process. Anything process-wide that a slot
// changes therefore has to be put back by that slot.
class TestCliFiles final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tallowUseTestPaths();
        // QStandardPaths builds the name of the application into its per-application folders, so
        // it is set before a slot asks for a path.
        QCoreApplication::setApplicationName(QString::fromLatin1(HiProfile::kApplicationName));
    }

    void logFollowsTheProfile_data()
    {
        QTest::addColumn<bool>("withVariable");
        QTest::newRow("TALLOW_PROFILE_DIR") << true;
        QTest::newRow("default profile") << false;
    }

    // Never in the working directory; an old log there is left as it was.
    void logFollowsTheProfile()
    {
        QFETCH(bool, withVariable);
        QTemporaryDir profile;
        QTemporaryDir workingDir;
        const QString oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workingDir.path()));
        // The name is relative and is resolved at each open(), so both opens have to happen while
        // the temporary directory is the current one.
        QFile old(QStringLiteral("log_file1.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier version\n");
        old.close();
        if (withVariable)
            qputenv(HiProfile::kEnvironmentVariable, profile.path().toUtf8());
        else
            qunsetenv(HiProfile::kEnvironmentVariable);

        // The variable has to be in place before this call, and the call has to come before the
        // first log line.
        HiProfile::applyEnvironment();
        Logger::log(QStringLiteral("profile log line"));
        const QString expected = withVariable ? profile.path() : HiProfile::defaultDirectory();
        const QString logPath = QDir(expected).filePath(QString::fromLatin1(Logger::kFileName));
        QCOMPARE(QFileInfo(Logger::logFilePath()).absoluteFilePath(), QFileInfo(logPath).absoluteFilePath());
        QFile written(logPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A search rather than a comparison, since the log may hold more than this one line.
        QVERIFY(written.readAll().contains("profile log line"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier version\n"));

        HiProfile::use(QString());
        qunsetenv(HiProfile::kEnvironmentVariable);
        // Going back also leaves the temporary directory before it is deleted; some systems refuse
        // to remove a current directory.
        QVERIFY(QDir::setCurrent(oldCwd));
        // The default profile outlives the test, so its log is removed by hand; the temporary one
        // goes with its directory.
        if (!withVariable)
            QFile::remove(logPath);
    }

    // Two rules meet here. A cell with a comma, quote or line break is put in quotes, with inner
    // quotes doubled. A cell that a spreadsheet could take for a formula gets a leading
    // apostrophe.
    void csvCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "127.0.0.1"
                               << "127.0.0.1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "Work: In\nIdle"
                                   << "\"Work: In\nIdle\"";
        // Both rules apply: the apostrophe goes inside the quotes, directly before the equals
        // sign.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                                 << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("plus") << "+cmd"
                              << "'+cmd";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\tx"
                             << "'\tx";
        QTest::newRow("carriage return") << "\rx"
                                         << "\"'\rx\"";
        // The sign alone does not decide: "-3.5" is a number as a whole and stays as it is, while
        // "-2+3" above gets the apostrophe.
        QTest::newRow("negative number") << "-3.5"
                                         << "-3.5";
        QTest::newRow("signed exponent") << "+1e5"
                                         << "+1e5";
        QTest::newRow("chinese") << "正常模式"
                                 << "正常模式";
    }

    void csvCell()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(CsvWriter::cell(text), written);
    }

    void csvDocument()
    {
        const QByteArray bytes = CsvWriter::document(
            {{QStringLiteral("ip"), QStringLiteral("type")}, {QStringLiteral("10.0.0.1"), QStringLiteral("正常")}},
            true);
        // With `true` the UTF-8 byte order mark comes first, and the last record ends in CR LF
        // too.
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBFip,type\r\n10.0.0.1,") + QStringLiteral("正常").toUtf8() + "\r\n");
    }
};

QTEST_GUILESS_MAIN(TestCliFiles)
#include "test_cli_files.moc"
