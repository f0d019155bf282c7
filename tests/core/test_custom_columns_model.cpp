/*
 * Pins down how the column flags travel between a CustomColumnsModel, its JSON text, the grid's
 * column names and the settings store. The first three tests work on plain model values, while the
 * last one goes through HiCache and needs a SettingsSandbox alive around it. Reading is lenient by
 * design of the expectations: a key counts as hidden when its stored value is an explicit false.
 */
#include "model/custom_columns_model.h"
#include "settings_sandbox.h"
#include "utils/hi_cache.h"

#include <QSet>
#include <QTest>

class TestCustomColumnsModel : public QObject {
    Q_OBJECT

private slots:
    void writesEveryKeyInOrder()
    {
        CustomColumnsModel model;
        // One flag leaves its default of true, so a writer that ignored the members would be
        // noticed. The text is compared character by character, which fixes the key order as well.
        model.columnPool = false;
        QCOMPARE(model.toJsonText(),
                 QStringLiteral("{\"columnDna\":true,\"columnStatus\":true,\"columnElapsed\":true,"
                                "\"columnTHSav\":true,\"columnTemp\":true,\"columnTMax\":true,\"columnTAvg\":true,"
                                "\"columnFanR\":true,\"columnFanStatus\":true,\"columnType\":true,"
                                "\"columnMaxChipT\":true,\"columnVer\":true,\"columnScanTime\":true,"
                                "\"columnPS\":true,\"columnWorkMode\":true,\"columnBootBy\":true,"
                                "\"columnMask\":true,\"columnGateway\":true,\"columnPool\":false,"
                                "\"columnProtocol\":true}"));
        QCOMPARE(CustomColumnsModel::fromJsonText(model.toJsonText()), model);
        QVERIFY(model.toString().startsWith(QStringLiteral("CustomColumnsModel{columnDna: true, columnStatus: true")));
    }

    void readsMissingAndNullKeysAsTrue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("hiddenKeys");
        QTest::newRow("older version, fewer keys") << "{\"columnDna\":false}" << QStringList{"columnDna"};
        QTest::newRow("null value") << "{\"columnDna\":null,\"columnMask\":false}" << QStringList{"columnMask"};
        QTest::newRow("not json") << "garbage" << QStringList{};
        QTest::newRow("json array") << "[false]" << QStringList{};
    }

    void readsMissingAndNullKeysAsTrue()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, hiddenKeys);
        const CustomColumnsModel model = CustomColumnsModel::fromJsonText(stored);
        // Going through keys() also checks the flags a row does not mention: for
        // {"columnDna":false} the other ones must still read true.
        for (const QString &key : CustomColumnsModel::keys())
            QCOMPARE(model.flag(key), !hiddenKeys.contains(key));
    }

    void mapsGridColumnsToFlags()
    {
        const QStringList chips = CustomColumnsModel::chooserColumns();
        QCOMPARE(chips.size(), 19);
        QStringList flagKeys;
        for (const QString &column : chips)
            flagKeys << CustomColumnsModel::flagKeyOfColumn(column);
        QVERIFY(!flagKeys.contains(QString()));
        // The set drops duplicates, so 19 distinct entries for 19 columns prove that no two
        // columns share a flag. The twentieth stored key, columnStatus, has no column in the
        // chooser.
        QCOMPARE(QSet<QString>(flagKeys.begin(), flagKeys.end()).size(), 19);
        QVERIFY(!flagKeys.contains(QStringLiteral("columnStatus")));

        CustomColumnsModel model;
        for (const QString &column : chips)
            model.setColumnShown(column, false);
        model.columnStatus = false; // stored, but the status column stays
        QStringList shown;
        // With the chooser's columns switched off, the three extra names show the fixed cases: id
        // stays hidden, ip and status stay visible.
        for (const QString &column : chips + QStringList{"id", "ip", "status"}) {
            if (model.isColumnShown(column))
                shown << column;
        }
        QCOMPARE(shown, (QStringList{"ip", "status"}));
        model.setColumnShown(QStringLiteral("updateAt"), true);
        QVERIFY(model.columnScanTime);
        QVERIFY(model.isColumnShown(QStringLiteral("updateAt")));
    }

    void loadOrCreateStoresTheDefault()
    {
        SettingsSandbox sandbox;
        const QString key(HiCache::customColumnKey);
        QVERIFY(!HiCache::getInstance()->getString(key));
        QCOMPARE(CustomColumnsModel::loadOrCreate(), CustomColumnsModel());
        QCOMPARE(HiCache::getInstance()->getString(key), CustomColumnsModel().toJsonText());

        CustomColumnsModel choice;
        choice.columnGateway = false;
        choice.store();
        // The restart sits between storing and loading, so the choice has to come back from what
        // was saved.
        sandbox.restart();
        QCOMPARE(CustomColumnsModel::loadOrCreate(), choice);
    }
};

QTEST_GUILESS_MAIN(TestCustomColumnsModel)
#include "test_custom_columns_model.moc"
