/*
 * Compares the texts of the miner commands as whole strings, so one changed comma, letter or field
 * order fails a row. Templates built by HiConstant also go through HiUtils::buildSendMessage,
 * where a failed fill shows in two places: the returned text and the lines in the file that Logger
 * names. The masking tests feed the same setPoolCommand output to commandForLog and look for
 * leftover password text. Every row starts in a temporary working directory with the old log file
 * deleted, and the counted log lines depend on that.
 */
#include "utils/hi_constant.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The command texts sent to miners, the per-miner filling of templates, and the
// masking of pool commands in log lines.
class TestCommandVocabulary : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set by init() and put back by cleanup(), because the working directory belongs to the whole
    // process and would otherwise leak from one test into the next.
    QString m_oldCwd;

    // A log file that cannot be opened counts as no lines, so rows expecting zero log entries also
    // pass when nothing ever created the file. Blank lines are skipped, which keeps the final line
    // break from counting as an entry.
    static QStringList logLines()
    {
        QFile f(Logger::logFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Only a null string becomes an absent field; an empty but non-null string still gives a set
    // optional holding "".
    static std::optional<QString> opt(const QString &s)
    {
        return s.isNull() ? std::nullopt : std::optional<QString>(s);
    }

private slots:
    // QTest calls this before every data row, while m_dir lives as long as the test object. The
    // directory is therefore the same for all rows, and the log must be removed here or an earlier
    // row's entries would be counted again. The switch of directory comes before the log path is
    // asked for, so a relative path lands in the temporary directory.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QFile::remove(Logger::logFilePath());
    }
    // Leaving the temporary directory matters because m_dir deletes it on destruction, and some
    // platforms refuse to delete a current directory.
    void cleanup() { QDir::setCurrent(m_oldCwd); }

    void actionTableInButtonOrder()
    {
        QStringList codes, labels;
        for (const KeyValueModel &kv : HiConstant::buttonListTxt()) {
            codes << kv.key;
            labels << kv.value.toString();
        }
        // The codes are not ascending, since the list follows button order. The two joined strings
        // pair up by position: the fourth code, 7, goes with 更改矿池, and the fifth, 9, with 升级.
        QCOMPARE(codes.join(QLatin1Char(',')), QStringLiteral("1,2,3,7,9,4,8,10,11,12,5,6"));
        QCOMPARE(labels.join(QLatin1Char(',')),
                 QStringLiteral("开灯,关灯,重启,更改矿池,升级,更改IP,设为DHCP,设为STATIC,睡眠,唤醒,切换模式,发送指令"));
    }

    void commandTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("estats") << QString(HiConstant::CMD_ESTATS) << "estats";
        QTest::newRow("version") << QString(HiConstant::CMD_VERSION) << R"({"command":"version"})";
        QTest::newRow("pools") << QString(HiConstant::CMD_POOLS) << R"({"command":"pools"})";
        QTest::newRow("ip query") << QString(HiConstant::CMD_IP_QUERY) << "ascset|0,ip";
        QTest::newRow("led on") << QString(HiConstant::CMD_LED_ON) << "ascset|0,led,1-1";
        QTest::newRow("led off") << QString(HiConstant::CMD_LED_OFF) << "ascset|0,led,1-0";
        QTest::newRow("led query") << QString(HiConstant::CMD_LED_QUERY) << "ascset|0,led,0-5";
        QTest::newRow("reboot") << QString(HiConstant::CMD_REBOOT) << "ascset|0,reboot,1";
        QTest::newRow("softoff") << QString(HiConstant::CMD_SOFTOFF) << "ascset|0,softoff";
        QTest::newRow("dhcp") << QString(HiConstant::CMD_DHCP) << "ascset|0,ip,dhcp";
        // All three placeholders stay in the text here; buildSendMessage replaces them for each
        // miner.
        QTest::newRow("static") << QString(HiConstant::CMD_STATIC) << "ascset|0,ip,static,[%ip%],[%mask%],[%gateway%]";
        QTest::newRow("normal mode") << QString(HiConstant::CMD_WORKMODE_NORMAL) << "ascset|0,workmode,0";
        QTest::newRow("performance mode")
            << QString(HiConstant::CMD_WORKMODE_HIGH_PERFORMANCE) << "ascset|0,workmode,1";
        QTest::newRow("power mode") << QString(HiConstant::CMD_WORKMODE_POWER) << "ascset|0,workmode,2";
        QTest::newRow("power level") << HiConstant::powerLevelSetCommand(QStringLiteral("3"))
                                     << "ascset|0,power-level-set,3";
        // Mask and gateway are the same for the whole batch and are written at once, while [%ip%]
        // stays open for each miner's own address.
        QTest::newRow("new static address")
            << HiConstant::changeIpStaticCommand(QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.1"))
            << "ascset|0,ip,static,[%ip%],255.255.255.0,192.168.1.1";
        QTest::newRow("dns") << HiConstant::dnsCommand(QStringLiteral("192.0.2.53"), QStringLiteral("198.51.100.53"))
                             << "ascset|0,dns,192.0.2.53,198.51.100.53";
        // Pins the argument order as well as the text. workerWithIp turns "w1" into
        // "w1.[%work_ip%]", so one command can serve many miners and still name each worker
        // differently.
        QTest::newRow("setpool")
            << HiConstant::setPoolCommand(QStringLiteral("root"), QStringLiteral("adm1n"), 2,
                                          QStringLiteral("stratum+tcp://pool.example.com:3333"),
                                          HiConstant::workerWithIp(QStringLiteral("w1")), QStringLiteral("x"))
            << "ascset|0,setpool,root,adm1n,2,stratum+tcp://pool.example.com:3333,w1.[%work_ip%],x";
        // A null URL leaves an empty field between two commas, so the worker and password after it
        // keep their positions.
        QTest::newRow("setpool empty url")
            << HiConstant::setPoolCommand(QStringLiteral("root"), QStringLiteral("p"), 1, QString(),
                                          QStringLiteral("w1"), QStringLiteral("x"))
            << "ascset|0,setpool,root,p,1,,w1,x";
        // The two arguments are joined with no separator: "021e" and "00ff" become "021e00ff".
        QTest::newRow("upgrade") << HiConstant::upgradeCommand(QStringLiteral("021e"), QStringLiteral("00ff"))
                                 << "ascset|0,upgrade,021e00ff";
    }
    void commandTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Counts the characters of the JSON texts: the braces, the colon, the quoted "command" (9) and
    // the quoted "version" (9) make 21, and the shorter "pools" gives 19.
    void jsonRequestLengths()
    {
        QCOMPARE(HiConstant::CMD_VERSION.size(), 21);
        QCOMPARE(HiConstant::CMD_POOLS.size(), 19);
    }

    void buildSendMessage_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("ip"); // a null QString stands for an absent field
        QTest::addColumn<QString>("targetIp");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("logCount");
        // Default-constructed, hence null rather than merely empty, which is what opt() needs to
        // produce an absent field.
        const QString absent;
        QTest::newRow("empty template") << "" << absent << absent << absent << absent << "" << 0;
        QTest::newRow("static fill") << QString(HiConstant::CMD_STATIC) << "192.168.1.20"
                                     << "192.168.1.20"
                                     << "255.255.255.0"
                                     << "192.168.1.1"
                                     << "ascset|0,ip,static,192.168.1.20,255.255.255.0,192.168.1.1" << 0;
        QTest::newRow("worker per miner") << HiConstant::workerWithIp(QStringLiteral("w1")) << "10.0.0.5" << absent
                                          << absent << absent << "w1.10x0x0x5" << 0;
        // The ip field is set here and still does not help: [%ip%] is filled from targetIp, while
        // ip serves [%work_ip%]. The text comes back unchanged with one log entry.
        QTest::newRow("missing targetIp")
            << "ascset|0,ip,static,[%ip%],255.255.255.0,192.168.1.1"
            << "10.0.0.5" << absent << absent << absent << "ascset|0,ip,static,[%ip%],255.255.255.0,192.168.1.1" << 1;
        // Two of the three placeholders could be filled, but the mask is absent. The caller must
        // get the untouched template, never a half-filled command.
        QTest::newRow("earlier fills dropped on failure")
            << "[%work_ip%]/[%ip%]/[%mask%]"
            << "10.0.0.5"
            << "10.0.0.6" << absent << absent << "[%work_ip%]/[%ip%]/[%mask%]" << 1;
        QTest::newRow("no placeholders, nothing set")
            << "ascset|0,reboot,1" << absent << absent << absent << absent << "ascset|0,reboot,1" << 0;
        QTest::newRow("placeholder twice")
            << "[%ip%] and [%ip%]" << absent << "10.0.0.7" << absent << absent << "10.0.0.7 and 10.0.0.7" << 0;
        QTest::newRow("field not asked for is not needed")
            << "a [%gateway%]" << absent << absent << absent << "192.168.1.1"
            << "a 192.168.1.1" << 0;
    }
    void buildSendMessage()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, ip);
        QFETCH(QString, targetIp);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(QString, expected);
        QFETCH(int, logCount);
        ScanIpModel device;
        device.ip = opt(ip);
        device.port = 4028;
        device.targetIp = opt(targetIp);
        device.mask = opt(mask);
        device.gateway = opt(gateway);
        QCOMPARE(HiUtils::buildSendMessage(templateText, device), expected);
        const QStringList lines = logLines();
        // The call above has already written its log entry, so the count covers exactly this row;
        // a second entry for one failure would fail too.
        QCOMPARE(lines.size(), logCount);
        for (const QString &line : lines)
            QVERIFY2(line.contains(QStringLiteral("] [buildSendMessage]出现异常 - ")), qPrintable(line));
    }

    // An empty device has no address for [%work_ip%], which forces the failure path with a command
    // that carries two passwords.
    void failedFillDoesNotLogTheTemplate()
    {
        const QString command =
            HiConstant::setPoolCommand(QStringLiteral("root"), QStringLiteral("S3cretAdmin"), 0,
                                       QStringLiteral("stratum+tcp://pool.example.com:3333"),
                                       HiConstant::workerWithIp(QStringLiteral("w1")), QStringLiteral("S3cretPool"));
        QCOMPARE(HiUtils::buildSendMessage(command, ScanIpModel{}), command);
        const QString log = logLines().join(QLatin1Char('\n'));
        // Without this check a missing log would satisfy the next line and prove nothing about
        // masking. Both passwords begin with S3cret, so one search covers them.
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains(QStringLiteral("S3cret")));
    }

    void poolCommandForLog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("built pool command")
            << HiConstant::setPoolCommand(QStringLiteral("root"), QStringLiteral("S3cretAdmin"), 1,
                                          QStringLiteral("stratum+tcp://pool.example.com:3333"),
                                          QStringLiteral("w1.10x0x0x5"), QStringLiteral("S3cretPool"))
            << "ascset|0,setpool,root,******,1,stratum+tcp://pool.example.com:3333,w1.10x0x0x5,******";
        QTest::newRow("empty url") << "ascset|0,setpool,root,S3cretAdmin,2,,w1,S3cretPool"
                                   << "ascset|0,setpool,root,******,2,,w1,******";
        // The extra comma makes nine fields instead of eight, so positions no longer tell which
        // field is a password. Everything after setpool is hidden instead.
        QTest::newRow("comma inside a password") << "ascset|0,setpool,root,S3cret,Admin,0,url,w1,S3cretPool"
                                                 << "ascset|0,setpool,******";
        // The command name is recognised in any letter case, and the text shown keeps the case as
        // typed.
        QTest::newRow("typed by hand") << "ASCSET|0,SETPOOL,root,S3cretAdmin,0,url,w1,S3cretPool"
                                       << "ASCSET|0,SETPOOL,root,******,0,url,w1,******";
        QTest::newRow("other command") << "ascset|0,reboot,1"
                                       << "ascset|0,reboot,1";
    }
    void poolCommandForLog()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        const QString shown = HiConstant::commandForLog(command);
        QCOMPARE(shown, expected);
        QVERIFY(!shown.contains(QStringLiteral("S3cret")));
        // The list form masks entry by entry and keeps the order, leaving the reboot command as it
        // was.
        QCOMPARE(HiConstant::commandsForLog({command, QString(HiConstant::CMD_REBOOT)}),
                 QStringList({expected, QString(HiConstant::CMD_REBOOT)}));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCommandVocabulary)
#include "test_command_vocabulary.moc"
