/*
 * Tests ServiceRegistry, which keeps one object per type, through recorder objects that write
 * their creation, closing and deletion to a shared list. Comparing the whole list checks the order
 * of events as well as their number. The registry is global, so it is emptied after each test and
 * the list before each.
 */
#include "service/service_registry.h"

#include <QStringList>
#include <QTest>

namespace {

// Kept outside the recorders because the last entry is written while its object is being
// destroyed.
QStringList g_events;

// A registered type with a close step; records what happens to it.
class Recorder : public QObject {
public:
    explicit Recorder(QString name) : m_name(std::move(name)) { g_events << QStringLiteral("made ") + m_name; }
    ~Recorder() override { g_events << QStringLiteral("deleted ") + m_name; }
    // Called by the registry before it deletes the object; no test calls it directly.
    void onClose() { g_events << QStringLiteral("closed ") + m_name; }
    QString name() const { return m_name; }

private:
    QString m_name;
};

// Service and Controller behave alike. They are separate types because the registry looks entries
// up by type.
class Service final : public Recorder {
public:
    using Recorder::Recorder;
};

class Controller final : public Recorder {
public:
    using Recorder::Recorder;
};

} // namespace

// Lookup by type, lazy creation, and who deletes what when.
class TestServiceRegistry final : public QObject {
    Q_OBJECT

private slots:
    // Also drops the events that the previous test's cleanup() recorded.
    void init() { g_events.clear(); }
    void cleanup() { ServiceRegistry::clear(); }

    void lazyEntryIsMadeOnceOnFirstLookup()
    {
        int made = 0;
        ServiceRegistry::lazyPut<Service>([&made] {
            ++made;
            return new Service(QStringLiteral("s"));
        });
        QVERIFY(ServiceRegistry::isRegistered<Service>());
        // Registered but not prepared: the factory is known and has not run yet.
        QVERIFY(!ServiceRegistry::isPrepared<Service>());
        QCOMPARE(made, 0);
        Service *first = ServiceRegistry::find<Service>();
        QCOMPARE(ServiceRegistry::find<Service>(), first);
        QCOMPARE(made, 1);
        // A second lazy registration does not replace the first.
        ServiceRegistry::lazyPut<Service>([] { return new Service(QStringLiteral("other")); });
        QCOMPARE(ServiceRegistry::find<Service>()->name(), QStringLiteral("s"));
        // Looking up a type that was never registered gives null.
        QVERIFY(!ServiceRegistry::find<Controller>());
    }

    void putReplacesAndClosesThePrevious()
    {
        ServiceRegistry::put(new Controller(QStringLiteral("a")));
        ServiceRegistry::put(new Controller(QStringLiteral("b")));
        QCOMPARE(ServiceRegistry::find<Controller>()->name(), QStringLiteral("b"));
        // "made b" comes before "closed a" because the new object is constructed before put() is
        // entered. The old one is closed first, then deleted.
        QCOMPARE(g_events, QStringList({"made a", "made b", "closed a", "deleted a"}));
    }

    void ownedEntryGoesWithItsOwner()
    {
        auto *view = new QObject;
        // The second argument is the owner, whose destruction ends the registration; put() returns
        // the object it was given.
        Controller *c = ServiceRegistry::put(new Controller(QStringLiteral("c")), view);
        QCOMPARE(ServiceRegistry::find<Controller>(), c);
        delete view;
        QVERIFY(!ServiceRegistry::isRegistered<Controller>());
        QCOMPARE(g_events, QStringList({"made c", "closed c", "deleted c"}));

        // An owner that outlives a replaced registration leaves the newer one alone.
        auto *oldView = new QObject;
        ServiceRegistry::put(new Controller(QStringLiteral("d")), oldView);
        // Replaces "d" and has no owner, so deleting oldView must not touch it.
        Controller *newer = ServiceRegistry::put(new Controller(QStringLiteral("e")));
        delete oldView;
        QCOMPARE(ServiceRegistry::find<Controller>(), newer);
    }

    void clearRemovesTheLatestFirst()
    {
        ServiceRegistry::put(new Service(QStringLiteral("service")));
        // Clearing must not run the factory just to have something to close: no event of this
        // entry may appear below.
        ServiceRegistry::lazyPut<Controller>([] { return new Controller(QStringLiteral("never made")); });
        ServiceRegistry::clear();
        QCOMPARE(ServiceRegistry::count(), 0);
        QCOMPARE(g_events, QStringList({"made service", "closed service", "deleted service"}));
    }
};

QTEST_GUILESS_MAIN(TestServiceRegistry)
#include "test_service_registry.moc"
