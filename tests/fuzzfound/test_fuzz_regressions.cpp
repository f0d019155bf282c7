#include "settings_sandbox.h"

#include "utils/hi_cache.h"

#include <QFile>
#include <QTest>

// Inputs the fuzzers found to break a reader, kept as plain cases so the fix stays.
class TestFuzzRegressions : public QObject {
    Q_OBJECT

private slots:
    // A hand-edited settings file: the miners' login must read back as written where it can,
    // fall back to the default where it cannot, and never throw (the settings page reads it
    // without a guard).
    void minersLoginFromAHandEditedFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("password");
        QTest::newRow("unquoted comma") << QByteArray("deviceAdminPasswordKey=pass,word") << "pass,word";
        QTest::newRow("byte array") << QByteArray("deviceAdminPasswordKey=@ByteArray(secret)") << "root";
        QTest::newRow("number") << QByteArray("deviceAdminPasswordKey=1234") << "1234";
        QTest::newRow("plain") << QByteArray("deviceAdminPasswordKey=s3cret") << "s3cret";
    }
    void minersLoginFromAHandEditedFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, password);
        SettingsSandbox box;
        QFile file(box.iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\ndeviceAdminUserKey=a,b\n" + line + "\n");
        file.close();
        box.restart();
        HiCache *cache = HiCache::preInit();
        QVERIFY(cache && cache->isLoaded());
        QCOMPARE(cache->deviceAdminPassword(), password);
        QCOMPARE(cache->deviceAdminUser(), QStringLiteral("a,b"));
    }
};

QTEST_MAIN(TestFuzzRegressions)
#include "test_fuzz_regressions.moc"
