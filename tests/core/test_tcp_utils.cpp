/*
 * Runs TcpUtils against a farm of simulated miners on loopback addresses and checks what counts as
 * a reply, how long failures may take, how retries behave and what is logged. One farm serves the
 * whole program: it is started before the first test and stopped after the last. Before every test
 * or data row the main miner's behaviour and the delays are reset and the log file is removed, so
 * log checks see only their own lines. The last test sends from several threads at once to show
 * that replies are not mixed up.
 */
#include "utils/logger.h"
#include "utils/tcp_utils.h"

#include "miner_farm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

// Needed so that a test data column can hold a MinerBehavior and QFETCH can read it back.
Q_DECLARE_METATYPE(MinerBehavior)

namespace {

// The chunks are set 30 ms apart, so even five of them add only about 120 ms and stay well under
// the 400 ms limit of the test that uses them.
MinerBehavior canned(const QByteArray &bytes, int chunks = 1, bool keepOpen = false)
{
    MinerBehavior b;
    b.cannedReply = bytes;
    b.chunks = chunks;
    b.chunkGapMs = 30;
    b.keepOpen = keepOpen;
    return b;
}

MinerBehavior mode(MinerBehavior::ReplyMode replyMode)
{
    MinerBehavior b;
    b.replyMode = replyMode;
    return b;
}

MinerBehavior delayed(int ms, const QByteArray &bytes)
{
    MinerBehavior b = canned(bytes);
    b.delayMs = ms;
    return b;
}

} // namespace

// The client against simulated miners on 127.0.91.0/24 (a block of its own, so test
// programs running in parallel never share an address).
class TestTcpUtils : public QObject {
    Q_OBJECT

    const QString kMiner = QStringLiteral("127.0.91.1");
    // Belongs to neither the miners nor the black holes added in initTestCase, so nothing listens
    // there.
    const QString kNobody = QStringLiteral("127.0.91.200");
    const QString kBlackhole = QStringLiteral("127.0.91.250");
    static constexpr int kPort = 4028;

    std::unique_ptr<MinerFarm> m_farm;
    QTemporaryDir m_dir;
    QString m_oldCwd;

    // Gives a null string when the log cannot be opened; a check for an expected line then fails
    // as usual.
    static QString readLog()
    {
        QFile f(Logger::logFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_oldCwd = QDir::currentPath();
        // The tests work in a temporary directory, entered before the farm starts. cleanupTestCase
        // goes back to the old one, so the directory is no longer in use when m_dir removes it.
        QDir::setCurrent(m_dir.path());
        m_farm = std::make_unique<MinerFarm>();
        // Eight miners, one for each thread of manyThreadsAtOnce; more threads there need a wider
        // range here.
        m_farm->addMiners(QStringLiteral("127.0.91.1-8"));
        m_farm->addBlackholes(kBlackhole);
        m_farm->start();
    }
    void cleanupTestCase()
    {
        m_farm.reset();
        QDir::setCurrent(m_oldCwd);
    }
    void init()
    {
        // Only this miner is reset because no test changes the behaviour of another one.
        m_farm->setBehavior(kMiner, {});
        m_farm->setDelays(0, 0);
        QFile::remove(Logger::logFilePath());
    }

    void replyIsWhatArrivedBeforeTheClose_data()
    {
        using R = MinerBehavior::ReplyMode;
        QTest::addColumn<MinerBehavior>("behavior");
        QTest::addColumn<QString>("expected"); // null: no reply, and only at the time limit
        // Two characters are the shortest text accepted as a reply; the next row shows that a
        // single one counts as none.
        QTest::newRow("two characters") << canned("ab") << QStringLiteral("ab");
        QTest::newRow("one character") << canned("a") << QString();
        // The explicit length keeps the NUL bytes, which would otherwise end the literal. Once
        // they are removed one character is left, so this too is no reply.
        QTest::newRow("one character between NULs") << canned(QByteArray("\0a\0", 3)) << QString();
        QTest::newRow("closed without a reply") << mode(R::CloseWithoutReply) << QString();
        QTest::newRow("one-character miner") << mode(R::OneCharacter) << QString();
        QTest::newRow("NULs inside and at the end") << canned(QByteArray("ab\0cd\0\0", 7)) << QStringLiteral("abcd");
        QTest::newRow("chunks joined in order")
            << canned("STATUS=S,part1|part2|part3|", 4) << QStringLiteral("STATUS=S,part1|part2|part3|");
        // Four characters of three bytes and a one-byte bar make 13 bytes in 5 chunks. Decoding
        // each chunk by itself would ruin a character cut at a boundary, so the bytes must be
        // joined first.
        QTest::newRow("UTF-8 split across chunks")
            << canned(QStringLiteral("状态正常|").toUtf8(), 5) << QStringLiteral("状态正常|");
        // The text is complete, but without a close the client cannot know that, so it waits until
        // the limit and returns nothing.
        QTest::newRow("kept open after the reply") << canned(QByteArray("STATUS=S,ok|\0", 13), 1, true) << QString();
        QTest::newRow("silent") << mode(R::Silent) << QString();
        QTest::newRow("slower than the limit") << delayed(900, "late|") << QString();
        QTest::newRow("slow within the limit") << delayed(100, "late|") << QStringLiteral("late|");
    }
    void replyIsWhatArrivedBeforeTheClose()
    {
        QFETCH(MinerBehavior, behavior);
        QFETCH(QString, expected);
        const int limitMs = 400;
        m_farm->setBehavior(kMiner, behavior);
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> reply = TcpUtils::sendTcpRequest(kMiner, kPort, QStringLiteral("estats"), limitMs);
        const qint64 elapsed = clock.elapsed();
        if (expected.isNull()) {
            // A missing reply is reported only at the time limit, even when the miner closed the
            // connection long before. An accepted reply, in the other branch, must come back
            // earlier than that.
            QVERIFY2(!reply, qPrintable(reply.value_or(QString())));
            QVERIFY2(elapsed >= limitMs, qPrintable(QString::number(elapsed)));
        } else {
            QCOMPARE(reply.value_or(QStringLiteral("<none>")), expected);
            QVERIFY2(elapsed < limitMs, qPrintable(QString::number(elapsed)));
        }
        // Leaves 1.5 seconds of slack for a busy machine while still catching a client that
        // ignores its limit.
        QVERIFY2(elapsed < limitMs + 1500, qPrintable(QString::number(elapsed)));
        // The command goes out exactly as given: no line feed, no NUL.
        QCOMPARE(m_farm->state(kMiner).history.last(), QStringLiteral("estats"));
    }

    void statusReplyComesBackWithoutNul()
    {
        MinerBehavior b;
        b.nulInside = true;
        m_farm->setBehavior(kMiner, b);
        const std::optional<QString> reply = TcpUtils::sendTcpRequest(kMiner, kPort, QStringLiteral("estats"), 2000);
        QVERIFY(reply);
        QVERIFY(reply->startsWith(QStringLiteral("STATUS=S,When=")));
        QVERIFY(!reply->contains(QChar(0)));
        QVERIFY(reply->endsWith(QLatin1Char('|')));
        QVERIFY(reply->contains(QStringLiteral("DNA[") + m_farm->state(kMiner).dna + QLatin1Char(']')));
    }

    void unreachableMinerFailsWithinTheConnectLimit_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("minMs");
        // A refused connection may fail at once, so there is no lower bound. The black hole in the
        // next row must use up the connect limit, less 5 ms for timer rounding.
        QTest::newRow("nothing listens") << kNobody << 0;
        QTest::newRow("never answers the connection") << kBlackhole << TcpUtils::connectTimeoutMs - 5;
    }
    void unreachableMinerFailsWithinTheConnectLimit()
    {
        QFETCH(QString, host);
        QFETCH(int, minMs);
        QElapsedTimer clock;
        clock.start();
        // A reply limit far above the connect limit: the connect limit alone must end it.
        QVERIFY(!TcpUtils::sendTcpRequest(host, kPort, QStringLiteral("estats"), 5000));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= minMs && elapsed < TcpUtils::connectTimeoutMs + 1000, qPrintable(QString::number(elapsed)));
        // Connection failures are logged as error 2; the oversized reply further down is logged as
        // error 1.
        QVERIFY2(readLog().contains(QStringLiteral("TCP 错误2: ")), qPrintable(readLog()));
        QVERIFY(readLog().contains(host));
    }

    void retryStopsAtTheFirstReply()
    {
        MinerBehavior b;
        // The miner stays without an answer on the first request, so the first attempt runs into
        // its 300 ms limit and the second succeeds.
        b.answerOnAttempt = 2;
        m_farm->setBehavior(kMiner, b);
        // Earlier tests may have sent the same command to this miner, so the requests are counted
        // as a difference.
        const int before = m_farm->state(kMiner).count(QStringLiteral("estats"));
        const std::optional<QString> reply = TcpUtils::retryTcpRequest(kMiner, kPort, QStringLiteral("estats"), 300);
        QVERIFY(reply && reply->startsWith(QStringLiteral("STATUS=S")));
        const QString log = readLog();
        QVERIFY2(log.contains(QStringLiteral("] 第1次, 返回值: null\n")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("] 第2次, 返回值: STATUS=S,When=")));
        QVERIFY(!log.contains(QStringLiteral("第3次")));
        QVERIFY(!log.contains(QStringLiteral("重试[")));
        QCOMPARE(m_farm->state(kMiner).count(QStringLiteral("estats")) - before, 2);
    }

    void retryGivesUpAfterThreeQuickFailures()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!TcpUtils::retryTcpRequest(kNobody, kPort, QStringLiteral("estats"), 2000));
        // Three refused connections have to finish in under a second altogether: the 2000 ms reply
        // limit must not be waited out after a failed connect.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        const QString log = readLog();
        QCOMPARE(log.count(QStringLiteral("TCP 错误2: ")), 3);
        for (int attempt = 1; attempt <= 3; ++attempt)
            QVERIFY(log.contains(QStringLiteral("] 第%1次, 返回值: null\n").arg(attempt)));
        QVERIFY(log.endsWith(QStringLiteral("] 重试[ 3 ]次后仍然失败\n")));
    }

    void oversizedReplyIsDropped_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("answered");
        // The 64 KiB left free make room for the rest of the reply around the padding. In the next
        // row the padding alone fills the limit, so the remaining text pushes the reply over it.
        QTest::newRow("just under the limit") << int(TcpUtils::maxReplyBytes) - 64 * 1024 << true;
        QTest::newRow("over the limit") << int(TcpUtils::maxReplyBytes) << false;
    }
    void oversizedReplyIsDropped()
    {
        QFETCH(int, padding);
        QFETCH(bool, answered);
        MinerBehavior b;
        b.estatsPaddingBytes = padding;
        m_farm->setBehavior(kMiner, b);
        const std::optional<QString> reply = TcpUtils::sendTcpRequest(kMiner, kPort, QStringLiteral("estats"), 5000);
        // Compared first because the size check below dereferences the reply.
        QCOMPARE(bool(reply), answered);
        if (answered)
            QVERIFY(reply->size() > padding);
        else
            QVERIFY(readLog().contains(QStringLiteral("TCP 错误1: ")));
    }

    // Exchanges of many threads at once never mix: each reply is its own miner's.
    void manyThreadsAtOnce()
    {
        m_farm->setDelays(20, 5);
        const int threads = 8, perThread = 20;
        // One list per thread, all created before the threads start, so each thread writes to its
        // own element and no lock is needed.
        std::vector<QStringList> failures(threads);
        std::vector<std::thread> workers;
        QElapsedTimer clock;
        clock.start();
        for (int t = 0; t < threads; ++t) {
            // The index is captured by value because the loop goes on changing it. The rest is
            // captured by reference, which holds because the threads are joined before this
            // function ends.
            workers.emplace_back([&, t] {
                const QString host = QStringLiteral("127.0.91.%1").arg(t + 1);
                const QString dna = QStringLiteral("DNA[") + m_farm->state(host).dna + QLatin1Char(']');
                for (int i = 0; i < perThread; ++i) {
                    const std::optional<QString> reply =
                        TcpUtils::sendTcpRequest(host, kPort, QStringLiteral("estats"), 2000);
                    // Workers only collect failures; the test macros run on the test thread after
                    // the join.
                    if (!reply || !reply->contains(dna))
                        failures[size_t(t)].append(host);
                }
            });
        }
        // Joining comes before any check, since a failing check returns from the function and
        // destroying a thread that is still joinable ends the program.
        for (std::thread &w : workers)
            w.join();
        for (const QStringList &f : failures)
            QVERIFY2(f.isEmpty(), qPrintable(f.join(QLatin1Char(' '))));
        // Serially this takes threads * perThread * 20 ms = 3.2 s; in parallel about 0.4 s.
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestTcpUtils)
#include "test_tcp_utils.moc"
