/*
 * Checks how the application settings record is created, stored and read back through HiConstant
 * and HiCache, and that the fixed code tables keep their keys and texts. A settings test builds
 * its sandbox first, calls HiCache::preInit, optionally plants a stored text and only then asks
 * for the record. Restarting the sandbox makes the next read start from what was stored instead of
 * what is in memory.
 */
#include "settings_sandbox.h"

#include "model/app_setting_model.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"

#include <QRegularExpression>
#include <QTest>

class TestSettingConfig : public QObject {
    Q_OBJECT

private slots:
    void firstRunCreatesMyFarm()
    {
        SettingsSandbox box;
        HiCache::preInit();
        const AppSettingModel record = HiConstant::getSettingConfig();

        QCOMPARE(record.usageModel, 0);
        QCOMPARE(record.placeList->size(), 1);
        const Place farm = record.placeList->first();
        QCOMPARE(farm.placeName, QStringLiteral("My Farm"));
        QCOMPARE(farm.placeDesc, std::nullopt);
        // The id is generated, so only its shape can be checked: a lower-case version 4 UUID with
        // dashes and without braces. The third group opens with 4, the fourth with 8, 9, a or b.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                .match(*farm.id)
                .hasMatch());
        QCOMPARE(record.currentPlace, farm);
        // Present but empty is not the same as absent: an absent map or list would be left out of
        // the stored text.
        QVERIFY(record.networkSegmentMap && record.networkSegmentMap->isEmpty());
        QVERIFY(record.fieldList && record.fieldList->isEmpty());

        // Written back at once, and logged both as built and as stored.
        QCOMPARE(HiCache::getInstance()->getString(HiCache::settingKey), record.toJsonText());
        const QString log = box.logText();
        QVERIFY(log.contains(QStringLiteral("] 初始化AppSettingModel AppSettingModel{usageModel: 0, ")));
        QVERIFY(log.contains(QStringLiteral("] 设定AppSetting的值: ") + record.toJsonText()));

        // The same record for the rest of the run, and after a restart.
        QCOMPARE(HiConstant::getSettingConfig(), record);
        box.restart();
        QCOMPARE(HiConstant::getSettingConfig(), record);
        // After the restart the same log prefix is followed by the JSON text, not by the toString
        // form seen on the first run.
        QVERIFY(box.logText().contains(QStringLiteral("] 初始化AppSettingModel ") + record.toJsonText()));
    }

    void recordWithoutCurrentPlaceLoadsWithout()
    {
        SettingsSandbox box;
        // The planted text has neither currentPlace nor networkSegment; loading must leave both
        // absent and not fill them in as a first run does.
        HiCache::preInit()->setString(HiCache::settingKey,
                                      QStringLiteral(R"({"usageModel":0,"placeList":[{"id":"a","placeName":"A"}]})"));
        const AppSettingModel record = HiConstant::getSettingConfig();
        QVERIFY(!record.currentPlace);
        QVERIFY(!record.networkSegmentMap);
        QCOMPARE(record.placeList->size(), 1);
    }

    void setSettingConfigIsWhatLaterReadersGet()
    {
        SettingsSandbox box;
        HiCache::preInit();
        AppSettingModel record = HiConstant::getSettingConfig();
        record.placeList->append(Place{QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("B"), {}});
        // A cleared optional has to vanish from the stored text, which the last check finds by the
        // member name.
        record.currentPlace.reset();
        HiConstant::setSettingConfig(record);
        QCOMPARE(HiConstant::getSettingConfig(), record);
        QVERIFY(!HiCache::getInstance()->getString(HiCache::settingKey)->contains(QStringLiteral("currentPlace")));
    }

    void damagedRecordFailsAndIsLeftAlone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("{\"usageModel\":0,");
        QTest::newRow("empty text") << QString();
        QTest::newRow("array") << QStringLiteral("[]");
        QTest::newRow("wrong member type") << QStringLiteral(R"({"usageModel":0,"placeList":"My Farm"})");
    }
    void damagedRecordFailsAndIsLeftAlone()
    {
        QFETCH(QString, stored);
        SettingsSandbox box;
        HiCache::preInit()->setString(HiCache::settingKey, stored);
        // Restarting before the snapshot makes both reads below begin from the stored bytes, not
        // from the value just set.
        box.restart();
        const QByteArray before = box.iniBytes();
        QVERIFY(!before.isEmpty());

        QVERIFY_THROWS_EXCEPTION(HiError, HiConstant::getSettingConfig());
        QVERIFY_THROWS_EXCEPTION(HiError, HiConstant::getSettingConfig()); // nothing was kept either
        box.restart();
        // A failed load must not replace the record with a fresh default, so the bytes still match
        // after one more restart.
        QCOMPARE(box.iniBytes(), before);
    }

    void codeTables_data()
    {
        QTest::addColumn<QList<KeyValueModel>>("table");
        QTest::addColumn<QStringList>("expected"); // key=value pairs
        QTest::newRow("trigger attributes")
            << HiConstant::triggerAttributeListTxt() << QStringList{"1=矿池", "2=环境温度"};
        QTest::newRow("trigger conditions")
            << HiConstant::triggerConditionListTxt() << QStringList{"1=大于", "2=小于", "3=等于", "4=不等于"};
        QTest::newRow("schedule actions") << HiConstant::scheduleActionListTxt() << QStringList{"1=睡眠", "2=唤醒"};
        QTest::newRow("week days") << HiConstant::SCHEDULE_WEEK_LIST()
                                   << QStringList{"1=周一", "2=周二", "3=周三", "4=周四", "5=周五", "6=周六", "7=周日"};
        QTest::newRow("languages") << HiConstant::languageDropdownItems()
                                   << QStringList{"zh=中文", "en=English", "system=System"};
    }
    void codeTables()
    {
        QFETCH(QList<KeyValueModel>, table);
        QFETCH(QStringList, expected);
        QStringList actual;
        // Flattening each entry to key=value lets one comparison cover order, count, keys and
        // texts.
        for (const KeyValueModel &kv : table)
            actual.append(kv.key + QLatin1Char('=') + kv.value.toString());
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingConfig)
#include "test_setting_config.moc"
