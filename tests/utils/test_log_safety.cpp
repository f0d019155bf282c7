#include "settings_sandbox.h"

#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>

namespace {

QStringList s_console;

void captureConsole(QtMsgType, const QMessageLogContext &, const QString &text)
{
    s_console.append(text);
}

QString poolsJson(const QStringList &passwords)
{
    QJsonArray pools;
    for (int i = 0; i < passwords.size(); ++i)
        pools.append(QJsonObject{{"id", QString::number(i)}, {"worker", "w"}, {"password", passwords.at(i)}});
    return QString::fromUtf8(QJsonDocument(pools).toJson(QJsonDocument::Compact));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text as the miner API escapes it inside a reply.
QString apiEscaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u',' || c == u'|' || c == u'=')
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

QString jsonEscaped(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

mode_t fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

// What reaches the log file and the console: no secret of the settings, no line of unbounded
// size, and no file that grows without end.
class TestLogSafety : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    QtMessageHandler m_previous = nullptr;

    QString logText() const { return m_box->logText(); }

private slots:
    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        HiCache::preInit();
        s_console.clear();
        m_previous = qInstallMessageHandler(captureConsole);
    }
    void cleanup()
    {
        qInstallMessageHandler(m_previous);
        Logger::setSecrets({});
        Logger::setRotation(Logger::defaultMaxBytes, Logger::defaultKeptFiles);
        m_box.reset();
    }

    void longTextIsCutWithANote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keptBytes");
        QTest::addColumn<int>("omittedBytes"); // 0: written whole
        QTest::newRow("exactly the limit") << QString(2048, QLatin1Char('a')) << 2048 << 0;
        QTest::newRow("one byte over") << QString(2049, QLatin1Char('a')) << 2048 << 1;
        QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('b')) << 2048 << (1 << 20) - 2048;
        // 683 three-byte characters are 2,049 bytes: the last one does not fit and is not split.
        QTest::newRow("wide characters") << QString(683, QChar(0x77FF)) << 2046 << 3;
    }
    void longTextIsCutWithANote()
    {
        QFETCH(QString, text);
        QFETCH(int, keptBytes);
        QFETCH(int, omittedBytes);
        Logger::log(text);
        const QString line = logText().section(QStringLiteral("] "), 1).chopped(1);
        const QString note = QStringLiteral("…(省略 %1 字节)").arg(omittedBytes);
        if (omittedBytes == 0) {
            QCOMPARE(line, text);
            return;
        }
        QVERIFY(line.endsWith(note));
        QCOMPARE(line.chopped(note.size()).toUtf8().size(), keptBytes);
        QVERIFY(text.startsWith(line.chopped(note.size())));
        QCOMPARE(s_console.size(), 1);
        QVERIFY(s_console.first().endsWith(note));
    }

    // A miner that echoes the pool command puts every password of the settings into a reply.
    void secretsOfTheSettingsNeverReachTheLog()
    {
        HiCache *cache = HiCache::getInstance();
        cache->setString(HiCache::deviceAdminPasswordKey, QStringLiteral("Adm1n-S3cret"));
        cache->setString(HiCache::poolSettingKey,
                         poolsJson({QStringLiteral("x"), QStringLiteral("pa\"ss\\word9"), QStringLiteral("7d$k#")}));
        Logger::log(QStringLiteral("发送命令: ascset|0,setpool,root,Adm1n-S3cret,0,stratum+tcp://pool:3333,w.1,x"));
        Logger::log(QStringLiteral("收到回复: {\"Msg\":\"setpool ok pa\\\"ss\\\\word9\",\"pass\":\"7d$k#\"}"));
        Logger::log(QStringLiteral("settings: ") + poolsJson({QStringLiteral("pa\"ss\\word9")}));
        Logger::log(QStringLiteral("max x-ray 0x1f")); // a short secret is masked as a word only

        const QString written = logText() + s_console.join(QLatin1Char('\n'));
        for (const QString &secret :
             {QStringLiteral("Adm1n-S3cret"), QStringLiteral("word9"), QStringLiteral("7d$k#"), QStringLiteral(",x\n")})
            QVERIFY2(!written.contains(secret), qPrintable(secret + QStringLiteral(" in ") + written));
        QVERIFY(
            logText().contains(QStringLiteral("ascset|0,setpool,root,******,0,stratum+tcp://pool:3333,w.1,******")));
        QVERIFY(logText().contains(QStringLiteral("max ******-ray 0x1f")));

        // A changed password is masked from the next line on; the old one is no secret any more.
        cache->setString(HiCache::deviceAdminPasswordKey, QStringLiteral("N3w-Secret!"));
        Logger::log(QStringLiteral("echo N3w-Secret! Adm1n-S3cret"));
        QVERIFY(logText().contains(QStringLiteral("echo ****** Adm1n-S3cret\n")));
        // The secrets come with the settings when they are loaded.
        m_box->restart();
        Logger::setSecrets({});
        HiCache::getInstance();
        Logger::log(QStringLiteral("after restart N3w-Secret!"));
        QVERIFY(logText().contains(QStringLiteral("after restart ******\n")));
    }

    // A miner that echoes a command writes the passwords escaped as its API escapes text, and
    // its JSON reply escapes them once more: none of these forms may pass.
    void secretsAreMaskedInEveryEscapedForm_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("pool");
        QTest::newRow("separators") << QStringLiteral("Ad,m|n=1") << QStringLiteral("p,o|o=l");
        QTest::newRow("backslashes") << QStringLiteral("Adm\\in\\9") << QStringLiteral("w\\x");
        QTest::newRow("everything") << QStringLiteral("a\\,\"|=b") << QStringLiteral("=,|\\");
    }
    void secretsAreMaskedInEveryEscapedForm()
    {
        QFETCH(QString, admin);
        QFETCH(QString, pool);
        HiCache *cache = HiCache::getInstance();
        cache->setString(HiCache::deviceAdminPasswordKey, admin);
        cache->setString(HiCache::poolSettingKey, poolsJson({pool}));
        const QString echoed =
            QStringLiteral("setpool,root,%1,0,stratum+tcp://pool:3333,w.1,%2").arg(apiEscaped(admin), apiEscaped(pool));
        Logger::log(QStringLiteral("收到回复: ") + echoed);
        Logger::log(QStringLiteral("收到回复: {\"Msg\":\"") + jsonEscaped(echoed) + QStringLiteral("\"}"));
        Logger::log(QStringLiteral("plain ") + admin + QLatin1Char(' ') + pool + QStringLiteral(" json ") +
                    jsonEscaped(admin) + QLatin1Char(' ') + jsonEscaped(pool));

        const QStringList lines = logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).endsWith(QStringLiteral("setpool,root,******,0,stratum+tcp://pool:3333,w.1,******")),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral("setpool,root,******,0,stratum+tcp://pool:3333,w.1,******\"}")),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).endsWith(QStringLiteral("plain ****** ****** json ****** ******")),
                 qPrintable(lines.at(2)));
        QCOMPARE(s_console.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(s_console.at(i).endsWith(lines.at(i).section(QStringLiteral("] "), 1)));
    }

    // A value with a line feed (a file name, a farm name, a miner's reply) stays on its own
    // line: control characters are written as escapes, in the file and on the console.
    void controlCharactersCannotForgeALine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("line feed") << QStringLiteral("fw.bin\n[2026-01-01 00:00:00] 升级成功")
                                   << QStringLiteral("fw.bin\\n[2026-01-01 00:00:00] 升级成功");
        QTest::newRow("carriage return") << QStringLiteral("a\rb\r\n") << QStringLiteral("a\\rb\\r\\n");
        QTest::newRow("tab and escape") << QStringLiteral("a\tb\x1b[2Kc") << QStringLiteral("a\\tb\\x1b[2Kc");
        QTest::newRow("nul and del") << QString::fromUtf16(u"a\u0000b\u007f", 4) << QStringLiteral("a\\x00b\\x7f");
        QTest::newRow("next line and separators")
            << QString::fromUtf16(u"a\u0085b\u2028c\u2029d") << QStringLiteral("a\\x85b\\u2028c\\u2029d");
    }
    void controlCharactersCannotForgeALine()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        Logger::log(QStringLiteral("上传固件: ") + value);
        const QString text = logText();
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QVERIFY2(text.endsWith(QStringLiteral("] 上传固件: ") + written + QLatin1Char('\n')), qPrintable(text));
        QCOMPARE(s_console.size(), 1);
        QVERIFY(s_console.first().endsWith(QStringLiteral("] 上传固件: ") + written));
    }

    // The log files hold what miners echo: like the settings file, they are the owner's only,
    // the live file and the rotated ones, new or left open to others by an earlier run.
    void logFilesAreOwnerOnly()
    {
        const mode_t oldMask = ::umask(022);
        const QString live = Logger::logFilePath();
        Logger::log(QStringLiteral("first"));
        QCOMPARE(fileMode(live), mode_t(0600));

        QVERIFY(::chmod(QFile::encodeName(live).constData(), 0644) == 0);
        Logger::log(QStringLiteral("second"));
        QCOMPARE(fileMode(live), mode_t(0600));

        HiCache *cache = HiCache::getInstance();
        cache->setInt(HiCache::logMaxBytesKey, Logger::minMaxBytes);
        cache->setInt(HiCache::logKeptFilesKey, 2);
        for (int i = 0; i < 400; ++i)
            Logger::log(QString(100, QLatin1Char('r')));
        ::umask(oldMask);
        for (const QString &file : {live, live + QStringLiteral(".1"), live + QStringLiteral(".2")}) {
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QCOMPARE(fileMode(file), mode_t(0600));
        }
    }

    void fileIsRotatedBySize_data()
    {
        QTest::addColumn<int>("kept");
        QTest::newRow("two kept") << 2;
        QTest::newRow("none kept") << 0;
    }
    void fileIsRotatedBySize()
    {
        QFETCH(int, kept);
        HiCache *cache = HiCache::getInstance();
        cache->setInt(HiCache::logMaxBytesKey, 1000); // below the floor: the floor applies
        cache->setInt(HiCache::logKeptFilesKey, kept);
        const qint64 limit = Logger::minMaxBytes;
        const QString live = Logger::logFilePath();
        const int lines = 2000; // about 200 KB: many rotations
        for (int i = 0; i < lines; ++i)
            Logger::log(QStringLiteral("line %1 ").arg(i, 5, 10, QLatin1Char('0')) + QString(80, QLatin1Char('z')));

        QStringList files{live};
        for (int i = 1; i <= kept; ++i)
            files.prepend(live + QLatin1Char('.') + QString::number(i));
        QVERIFY(!QFile::exists(live + QLatin1Char('.') + QString::number(kept + 1)));
        // Oldest first, then the live file: the newest lines, in order, without a gap.
        QByteArray all;
        for (const QString &file : files) {
            const QByteArray bytes = fileBytes(file);
            QVERIFY2(bytes.size() <= limit, qPrintable(file));
            all += bytes;
        }
        const QList<QByteArray> written = all.split('\n');
        QVERIFY(written.size() > 10);
        const int last = lines - 1;
        QVERIFY(written.at(written.size() - 2)
                    .contains(QStringLiteral("line %1 ").arg(last, 5, 10, QLatin1Char('0')).toUtf8()));
        for (qsizetype i = 0; i + 1 < written.size() - 1; ++i) {
            const int a = written.at(i).mid(written.at(i).indexOf("line ") + 5, 5).toInt();
            const int b = written.at(i + 1).mid(written.at(i + 1).indexOf("line ") + 5, 5).toInt();
            QCOMPARE(b, a + 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestLogSafety)
#include "test_log_safety.moc"
