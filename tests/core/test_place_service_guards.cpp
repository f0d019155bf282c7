/*
 * Runs one trigger per data row through the place service and checks that a bad value changes
 * nothing. Every row starts with a fresh store that already holds one good trigger, so the result
 * can be compared with a known list. An accepted trigger must be appended after it, while a
 * refused one must raise HiError and leave both the list and the cached setting as they were.
 */
#include "farm_store.h"

#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_error.h"

#include <QTest>

// What the place service refuses to store, whoever calls it.
class TestPlaceServiceGuards final : public QObject {
    Q_OBJECT

private slots:
    void temperatureTriggerNeedsANumber_data();
    void temperatureTriggerNeedsANumber();
};

void TestPlaceServiceGuards::temperatureTriggerNeedsANumber_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");

    QTest::newRow("whole degrees") << "2"
                                   << "35" << true;
    QTest::newRow("below zero, decimals") << "2"
                                          << "-40.25" << true;
    QTest::newRow("empty (a failed °F conversion)") << "2"
                                                    << "" << false;
    QTest::newRow("word") << "2"
                          << "hot" << false;
    QTest::newRow("number with unit") << "2"
                                      << "35°C" << false;
    QTest::newRow("not a number") << "2"
                                  << "nan" << false;
    QTest::newRow("infinite") << "2"
                              << "inf" << false;
    // A pool trigger's value is a pool name: any text.
    QTest::newRow("pool name") << "1"
                               << "North, main" << true;
}

void TestPlaceServiceGuards::temperatureTriggerNeedsANumber()
{
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(bool, stored);

    FarmStore store;
    QVERIFY(store.isValid());
    PlaceService *places = store.places.get();
    // With one trigger already in place, a refusal that wiped or replaced the list would show up
    // too.
    const TriggerModel kept{QStringLiteral("a1"), places->currentPlaceId(), QStringLiteral("2"),
                            QStringLiteral("30"), QStringLiteral("1"),      true};
    places->triggers()->addTrigger(kept);
    // Read after the first add, so that it holds the state a refused add must leave behind.
    const std::optional<QString> before = HiCache::getInstance()->getString(QString(HiCache::triggerSettingKey));

    const TriggerModel trigger{
        QStringLiteral("b2"), places->currentPlaceId(), attribute, value, QStringLiteral("1"), true};
    if (stored) {
        places->triggers()->addTrigger(trigger);
        QCOMPARE(places->triggers()->triggerList(), (QList<TriggerModel>{kept, trigger}));
        return;
    }
    QVERIFY_THROWS_EXCEPTION(HiError, places->triggers()->addTrigger(trigger));
    QCOMPARE(places->triggers()->triggerList(), QList<TriggerModel>{kept});
    QCOMPARE(HiCache::getInstance()->getString(QString(HiCache::triggerSettingKey)), before);
}

QTEST_GUILESS_MAIN(TestPlaceServiceGuards)
#include "test_place_service_guards.moc"
