#include "settings_sandbox.h"

#include "utils/hi_cache.h"
#include "utils/ini_file_check.h"

#include <QSettings>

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

    // A value the INI reader would decode as a binary stream (crafted ones make it ask for
    // gigabytes) is found before the reader sees it, in every spelling the reader accepts;
    // values this program writes, whatever text they hold, are not.
    void streamedValuesAreFoundInTheRawFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        const QByteArray found = "[General]\nautoScanIntervalKey=@Variant(\\0\\0\\0\\i18n_key_\\tQDateTime\\0)\n";
        QTest::newRow("fuzzer's file") << found + "[other]\nkey=1\n"
                                       << "autoScanIntervalKey";
        QTest::newRow("date time") << QByteArray("a=@DateTime(\\0\\0)\n") << "a";
        QTest::newRow("in a list") << QByteArray("b=1, @Variant(x)\n") << "b";
        QTest::newRow("quoted") << QByteArray("c=\"@Variant(x)\"\n") << "c";
        QTest::newRow("hex escape") << QByteArray("d=\\x40Variant(x)\n") << "d";
        QTest::newRow("octal escape") << QByteArray("e=\\100DateTime(x)\n") << "e";
        QTest::newRow("leading blanks") << QByteArray("f=   @Variant(x)\n") << "f";
        QTest::newRow("after a comment") << QByteArray("; a note\ng=@Variant(x)\n") << "g";
        QTest::newRow("empty key") << QByteArray("[General]\n=@Variant(\\0\\0)\n") << "<empty>";
        QTest::newRow("escaped at") << QByteArray("h=@@Variant(x)\n") << "";
        QTest::newRow("mid text") << QByteArray("i=pass @Variant(x)\n") << "";
        QTest::newRow("in a comment") << QByteArray("j=1 ; @Variant(x)\n") << "";
        QTest::newRow("comment line") << QByteArray(";k=@Variant(x)\n") << "";
        QTest::newRow("section name") << QByteArray("[l=@Variant(x)]\n") << "";
        QTest::newRow("byte array") << QByteArray("m=@ByteArray(x)\n") << "";
    }
    void streamedValuesAreFoundInTheRawFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key); // "" for none, "<empty>" for an empty key
        const std::optional<QString> found = IniFileCheck::firstStreamedValue(file);
        QCOMPARE(found.has_value(), !key.isEmpty());
        if (found)
            QCOMPARE(found->isEmpty() ? QStringLiteral("<empty>") : *found, key);
    }

    void textsThisProgramWritesAreNeverTakenForStreamedValues()
    {
        SettingsSandbox box;
        const QStringList texts = {"@Variant(x)",   "@DateTime(x)", "a,@Variant(x)",
                                   "\"@Variant(\"", "x\n@Variant(", "[{\"password\":\",@DateTime(\"}]",
                                   " @Variant(x)",  "\\x40Variant("};
        {
            QSettings settings(box.iniPath(), QSettings::IniFormat);
            for (int i = 0; i < texts.size(); ++i)
                settings.setValue(QStringLiteral("text%1").arg(i), texts[i]);
            settings.setValue(QStringLiteral("list"), texts);
        }
        QFile file(box.iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!IniFileCheck::firstStreamedValue(file.readAll()));
        box.restart();
        HiCache *cache = HiCache::preInit();
        QVERIFY(cache && cache->isLoaded());
        QCOMPARE(cache->getString(QStringLiteral("text0")), std::optional<QString>(texts[0]));
    }

    void aFileWithAStreamedValueIsRefusedUntouched()
    {
        SettingsSandbox box;
        const QByteArray bytes = "[General]\nautoScanIntervalKey=@Variant(\\0\\0\\0\\i18n_key_\\tQDateTime\\0)\n";
        QFile file(box.iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        box.restart();
        HiCache *cache = HiCache::preInit();
        QVERIFY(cache && !cache->isLoaded());
        QCOMPARE(cache->loadProblem(), HiCache::LoadProblem::NotSettings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
};

QTEST_MAIN(TestFuzzRegressions)
#include "test_fuzz_regressions.moc"
