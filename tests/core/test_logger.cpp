/*
 * Checks that Logger appends one timestamped line per call, keeps lines whole when several threads
 * write, and returns quietly when the file cannot be opened. The tests rely on the log path
 * following the current directory: init() moves the process into a temporary directory and
 * cleanup() moves it back, so the log is written there.
 */
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <vector>

class TestLogger : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_oldCwd;

    // An unopenable file reads as empty text, so a missing log fails the comparisons that follow.
    static QString readLog()
    {
        QFile f(Logger::logFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

private slots:
    void init()
    {
        m_oldCwd = QDir::currentPath();
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        // The temporary directory is shared by all tests of the class, so the log left by the
        // previous one has to go first.
        QFile::remove(Logger::logFilePath());
    }
    void cleanup() { QDir::setCurrent(m_oldCwd); }

    void lineFormatAndAppend()
    {
        QFile pre(Logger::logFilePath());
        QVERIFY(pre.open(QIODevice::WriteOnly));
        pre.write("earlier run\n");
        pre.close();

        Logger::log(QStringLiteral("扫描开始"));
        Logger::log(QStringLiteral("two\nlines"));
        const QString text = readLog();
        QVERIFY(text.startsWith(QStringLiteral("earlier run\n")));
        const QRegularExpression re(
            QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\] 扫描开始\n"
                           "\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\] two\\\\nlines\n$")); // one line
        // Skips the 12 characters of "earlier run" and its line break. The line break inside the
        // second message is expected as a backslash and an n, which keeps one call on one line.
        QVERIFY2(re.match(text.mid(12)).hasMatch(), qPrintable(text));
    }

    void linesFromManyThreadsNeverMix()
    {
        const int threads = 4, perThread = 200;
        std::vector<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            // t is captured by value because the loop changes it while the threads run.
            workers.push_back(QThread::create([t] {
                for (int i = 0; i < perThread; ++i)
                    Logger::log(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(200, QLatin1Char('x')));
            }));
            workers.back()->start();
        }
        for (QThread *w : workers) {
            // A QThread must not be destroyed while running, so the wait has to succeed before the
            // delete.
            QVERIFY(w->wait(30000));
            delete w;
        }
        const QStringList lines = readLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), threads * perThread);
        // Demands exactly 200 x up to the line end, so a cut or interleaved line fails even if the
        // total of 800 is right.
        const QRegularExpression re(QStringLiteral("^\\[[^\\]]+\\] thread \\d line \\d+ x{200}$"));
        for (const QString &l : lines)
            QVERIFY2(re.match(l).hasMatch(), qPrintable(l));
    }

    // Has to stay the last test: QFile::remove in init() does not delete the directory made here.
    void unwritableFileIsHarmless()
    {
        // A directory where the file should be: the open fails, the call returns quietly.
        QVERIFY(QDir().mkdir(Logger::logFilePath()));
        Logger::log(QStringLiteral("nowhere to go"));
        QVERIFY(QFileInfo(Logger::logFilePath()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "test_logger.moc"
