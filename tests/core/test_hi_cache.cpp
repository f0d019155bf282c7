/*
 * Tests the settings store HiCache on a real file inside a SettingsSandbox: typed values across a
 * restart, file permissions, an unusable directory and the administrator login. HiCache is reached
 * through a shared instance, so a test that changes the directory calls reset() first and then
 * asks for the instance again. An absent key reads as std::nullopt, whereas a value of the wrong
 * type throws.
 */
#include "settings_sandbox.h"

#include "utils/hi_cache.h"
#include "utils/hi_error.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {
// Returns the permission bits without the file type, or 0 when the path cannot be examined. A
// missing file therefore fails the comparisons with 0600 and 0700 below.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}
} // namespace

class TestHiCache : public QObject {
    Q_OBJECT

private slots:
    void valuesSurviveARestart()
    {
        SettingsSandbox box;
        HiCache *cache = HiCache::preInit();
        QVERIFY(cache->isLoaded());
        QCOMPARE(cache->filePath(), box.iniPath());

        // Quotes, a comma, an equals sign, a semicolon and non-ASCII text are characters an INI
        // file has to escape or encode, so this value tests that as well as the restart.
        const QString json = QStringLiteral(R"([{"id":"a, b","name":"矿池 = 1; x","password":"p@ss"}])");
        cache->setString(HiCache::poolSettingKey, json);
        cache->setInt(HiCache::autoScanIntervalKey, 20);
        cache->setBool(HiCache::enableLoopKey, true);
        cache->setString(HiCache::threadDelayIntervalKey, QStringLiteral("0.5"));
        cache->setString(HiCache::i18nKey, QStringLiteral("zh"));
        // Written and then removed, so the read after the restart must find no value instead of
        // the old "zh".
        cache->remove(HiCache::i18nKey);

        box.restart();
        cache = HiCache::getInstance();
        QCOMPARE(cache->getString(HiCache::poolSettingKey), json);
        QCOMPARE(cache->getInt(HiCache::autoScanIntervalKey), 20);
        QCOMPARE(cache->getBool(HiCache::enableLoopKey), true);
        QCOMPARE(cache->getString(HiCache::threadDelayIntervalKey), QStringLiteral("0.5"));
        QCOMPARE(cache->getString(HiCache::i18nKey), std::nullopt);
        QCOMPARE(cache->getInt(HiCache::tempUnitKey), std::nullopt);
        // An absent flag is distinct from a stored false, which lets callers apply their own
        // default.
        QCOMPARE(cache->getBool(QStringLiteral("neverWritten")), std::nullopt);
    }

    void readingAnotherTypeFails()
    {
        SettingsSandbox box;
        HiCache *cache = HiCache::preInit();
        cache->setString(HiCache::autoScanIntervalKey, QStringLiteral("five"));
        cache->setString(HiCache::enableLoopKey, QStringLiteral("yes"));
        box.restart();
        cache = HiCache::getInstance();
        QVERIFY_THROWS_EXCEPTION(HiError, cache->getInt(HiCache::autoScanIntervalKey));
        QVERIFY_THROWS_EXCEPTION(HiError, cache->getBool(HiCache::enableLoopKey));
        // The stored text is intact after the failed conversions; only the typed read is refused.
        QCOMPARE(cache->getString(HiCache::autoScanIntervalKey), QStringLiteral("five"));
    }

    void fileIsPrivateToItsOwner()
    {
        SettingsSandbox box;
        HiCache *cache = HiCache::preInit();
        QCOMPARE(modeOf(box.iniPath()), mode_t(0600));
        // The appended 0, 1 and 2 spaces make the three values differ, so each pass really changes
        // the stored text. The mode must survive such rewriting, not just the creation of the
        // file.
        for (int i = 0; i < 3; ++i)
            cache->setString(HiCache::poolSettingKey, QStringLiteral("[]") + QString(i, QLatin1Char(' ')));
        QCOMPARE(modeOf(box.iniPath()), mode_t(0600));
    }

    void looseFileIsTightenedAndNewDirectoryIsPrivate()
    {
        SettingsSandbox box;
        QFile loose(box.iniPath());
        QVERIFY(loose.open(QIODevice::WriteOnly));
        loose.write("[General]\ntempUnitKey=2\n");
        loose.close();
        // Gives the file mode 0644 before the store opens it. The value 2 must still be readable
        // afterwards, so tightening may not discard the content.
        QVERIFY(loose.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther));
        QCOMPARE(HiCache::preInit()->getInt(HiCache::tempUnitKey), 2);
        QCOMPARE(modeOf(box.iniPath()), mode_t(0600));

        const QString nested = box.path() + QStringLiteral("/profile/conf");
        // The instance is dropped before the directory changes, so the next getInstance() opens
        // its file in the new place. Neither "profile" nor "conf" exists yet.
        HiCache::reset();
        HiCache::setStorageDirectory(nested);
        QVERIFY(HiCache::getInstance()->isLoaded());
        QCOMPARE(modeOf(nested), mode_t(0700));
        QCOMPARE(modeOf(nested + QStringLiteral("/tallow.ini")), mode_t(0600));
    }

    void emptyDirectoryRestoresTheDefault()
    {
        SettingsSandbox box;
        // Only paths are compared while the default location is in force. The sandbox directory is
        // set again before any store could be opened there.
        HiCache::setStorageDirectory(QString());
        QCOMPARE(HiCache::storageDirectory(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
        HiCache::setStorageDirectory(box.path());
        QCOMPARE(HiCache::storageDirectory(), box.path());
    }

    void unloadedStoreReadsNothingAndWritesNothing()
    {
        SettingsSandbox box;
        // A plain file where the directory should be: the store cannot load.
        QFile blocker(box.path() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        HiCache::reset();
        // The path leads through a plain file, so this directory cannot be created.
        HiCache::setStorageDirectory(blocker.fileName() + QStringLiteral("/conf"));
        HiCache *cache = HiCache::getInstance();
        QVERIFY(!cache->isLoaded());
        // Writing to an unloaded store is dropped without an exception, and the value is not kept
        // in memory either.
        cache->setInt(HiCache::autoScanIntervalKey, 10);
        QCOMPARE(cache->getInt(HiCache::autoScanIntervalKey), std::nullopt);
        QCOMPARE(cache->filePath(), QString());
    }

    void deviceAdminCredentials()
    {
        SettingsSandbox box;
        HiCache *cache = HiCache::preInit();
        QCOMPARE(cache->deviceAdminUser(), QStringLiteral("root"));
        QCOMPARE(cache->deviceAdminPassword(), QStringLiteral("root"));
        QVERIFY(!box.iniBytes().contains("deviceAdmin")); // defaults are not written back

        cache->setString(HiCache::deviceAdminUserKey, QStringLiteral("admin"));
        cache->setString(HiCache::deviceAdminPasswordKey, QStringLiteral("s3cret,pw"));
        // Both values must come back from the file, the password with its comma. The log is
        // searched as well, because a password must not be written there.
        box.restart();
        QCOMPARE(HiCache::getInstance()->deviceAdminUser(), QStringLiteral("admin"));
        QCOMPARE(HiCache::getInstance()->deviceAdminPassword(), QStringLiteral("s3cret,pw"));
        QVERIFY(!box.logText().contains(QStringLiteral("s3cret")));
    }
};

QTEST_GUILESS_MAIN(TestHiCache)
#include "test_hi_cache.moc"
