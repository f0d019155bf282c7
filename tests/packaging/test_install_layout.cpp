// What an installed Tallow relies on beyond the validators: `tallow --version` answers at once,
// without a display and without touching any file, with the version the metainfo announces; and
// the desktop entry, the metainfo, the icon and the screenshots name one another consistently.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kAppId = QStringLiteral("io.tallow.Tallow");

QString packagingDir()
{
    return QDir::cleanPath(QStringLiteral(TALLOW_FIXTURES_DIR "/../../packaging"));
}

QString programPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/ui/tallow"));
}

// The [Desktop Entry] group as key -> value (localised keys keep their "[lang]").
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            entry.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return entry;
}

struct Metainfo {
    QString id;
    QString launchable;
    QString newestRelease;
    QStringList screenshotUrls;
    QList<QSize> screenshotSizes;
    bool wellFormed = false;
};

Metainfo readMetainfo(const QString &path)
{
    Metainfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("id")) {
            info.id = xml.readElementText();
        } else if (name == QLatin1String("launchable")) {
            info.launchable = xml.readElementText();
        } else if (name == QLatin1String("release") && info.newestRelease.isEmpty()) {
            info.newestRelease = xml.attributes().value(QLatin1String("version")).toString();
        } else if (name == QLatin1String("image")) {
            const QSize size(xml.attributes().value(QLatin1String("width")).toInt(),
                             xml.attributes().value(QLatin1String("height")).toInt());
            info.screenshotSizes.append(size);
            info.screenshotUrls.append(xml.readElementText());
        }
    }
    info.wellFormed = !xml.hasError();
    return info;
}

// Width and height from a PNG's IHDR chunk; an invalid size when the file is no PNG.
QSize pngSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    const auto be32 = [&head](int at) {
        return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) | uchar(head[at + 3]);
    };
    return QSize(be32(16), be32(20));
}

} // namespace

class TestInstallLayout : public QObject {
    Q_OBJECT

private slots:
    void versionAnswersBeforeAnythingOpens_data();
    void versionAnswersBeforeAnythingOpens();
    void entriesNameOneAnother();
};

void TestInstallLayout::versionAnswersBeforeAnythingOpens_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{QStringLiteral("--version")};
    // A platform that cannot open here: the answer must come before Qt starts.
    QTest::newRow("after a platform option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--version")};
}

void TestInstallLayout::versionAnswersBeforeAnythingOpens()
{
    QFETCH(QStringList, arguments);
    QVERIFY2(QFileInfo::exists(programPath()), qPrintable(programPath() + QStringLiteral(" is not built")));
    const Metainfo info = readMetainfo(packagingDir() + QLatin1Char('/') + kAppId + QStringLiteral(".metainfo.xml"));
    QVERIFY(!info.newestRelease.isEmpty());

    // No display, and every place the program could write pointed at an empty directory.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TALLOW_PROFILE_DIR"})
        env.remove(QString::fromLatin1(name));
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home.path());

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(programPath(), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("tallow %1\n").arg(info.newestRelease));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestInstallLayout::entriesNameOneAnother()
{
    const QDir packaging(packagingDir());
    const QString desktopFile = kAppId + QStringLiteral(".desktop");
    const QMap<QString, QString> entry = desktopEntry(packaging.filePath(desktopFile));
    QVERIFY2(!entry.isEmpty(), qPrintable(packaging.filePath(desktopFile)));

    // The launcher starts the installed binary and shows the icon installed under the app id.
    QCOMPARE(entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0), QFileInfo(programPath()).fileName());
    QCOMPARE(entry.value(QStringLiteral("Icon")), kAppId);
    QVERIFY(QFileInfo::exists(packaging.filePath(QStringLiteral("icons/") + kAppId + QStringLiteral(".svg"))));
    // The program speaks both languages: so does its launcher.
    for (const char *key : {"Name", "Comment", "Comment[zh_CN]", "GenericName", "GenericName[zh_CN]"})
        QVERIFY2(!entry.value(QString::fromLatin1(key)).isEmpty(), key);

    const Metainfo info = readMetainfo(packaging.filePath(kAppId + QStringLiteral(".metainfo.xml")));
    QVERIFY(info.wellFormed);
    QCOMPARE(info.id, kAppId);
    QCOMPARE(info.launchable, desktopFile);

    // Each published screenshot is a committed PNG of the size the metainfo declares.
    QVERIFY(!info.screenshotUrls.isEmpty());
    for (qsizetype i = 0; i < info.screenshotUrls.size(); ++i) {
        const QString url = info.screenshotUrls.at(i);
        QVERIFY2(url.startsWith(QStringLiteral("https://")), qPrintable(url));
        const QString file = packaging.filePath(QStringLiteral("screenshots/") + url.section(QLatin1Char('/'), -1));
        QCOMPARE(pngSize(file), info.screenshotSizes.at(i));
    }
}

QTEST_GUILESS_MAIN(TestInstallLayout)
#include "test_install_layout.moc"
