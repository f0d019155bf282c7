#include "settings_sandbox.h"

#include "utils/hi_cache.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

// The settings file holds passwords: group and others lose any access to it, and nothing
// the program does ever gives anyone - the owner included - a permission the file lacked.
class TestSettingsFileModes : public QObject {
    Q_OBJECT

private slots:
    void permissionsAreOnlyTakenAway_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("after"); // after the load and, when it loaded, a few saves
        QTest::newRow("private") << 0600 << true << 0600;
        QTest::newRow("readable by all") << 0644 << true << 0600;
        QTest::newRow("writable by the group") << 0664 << true << 0600;
        QTest::newRow("read-only: refused, kept read-only") << 0400 << false << 0400;
        QTest::newRow("read-only for all: refused, untouched") << 0444 << false << 0444;
    }
    void permissionsAreOnlyTakenAway()
    {
        QFETCH(int, before);
        QFETCH(bool, loads);
        QFETCH(int, after);
        SettingsSandbox box;
        QFile file(box.iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\ntempUnitKey=2\n");
        file.close();
        QVERIFY(::chmod(QFile::encodeName(box.iniPath()).constData(), mode_t(before)) == 0);

        HiCache *cache = HiCache::preInit();
        QCOMPARE(cache->isLoaded(), loads);
        if (loads) {
            QCOMPARE(cache->getInt(HiCache::tempUnitKey), 2);
            for (int i = 0; i < 3; ++i)
                cache->setInt(HiCache::autoScanIntervalKey, 5 + i);
            box.restart();
            QCOMPARE(HiCache::getInstance()->getInt(HiCache::autoScanIntervalKey), 7);
        } else {
            QCOMPARE(cache->loadProblem(), HiCache::LoadProblem::ReadOnly);
            cache->setInt(HiCache::autoScanIntervalKey, 5); // ignored: not loaded
            QCOMPARE(box.iniBytes(), QByteArray("[General]\ntempUnitKey=2\n"));
        }
        QCOMPARE(modeOf(box.iniPath()), mode_t(after));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFileModes)
#include "test_settings_file_modes.moc"
