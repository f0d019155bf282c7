/*
 * Runs the place service against a sandboxed settings store and address database, and checks both
 * what it holds in memory and what a following run reads back. Most tests start a service, change
 * places, segments, pools, triggers or schedules, then start another service on the same store and
 * compare. Further tests alter the settings file as a second program would, drive the schedulers
 * with a clock set by hand, or damage a stored value to see the start refused. The service, the
 * cache and the sandbox share one store, so the order of restart, clock and init() matters.
 */
#include "settings_sandbox.h"

#include "db/hi_db_manager.h"
#include "db/scan_ip_dao.h"
#include "service/place_service.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"

#include "model/record_json.h"
#include "service/stored_list.h"

#include <QCoreApplication>
#include <QSettings>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Stands in for the real time: the schedulers ask now(), and a test moves time on by assigning the
// field, without waiting. Until the first assignment the time is an invalid QDateTime.
class FakeClock final : public CronClock {
public:
    QDateTime time;
    QDateTime now() const override { return time; }
};

// Builds a schedule whose other fields are fixed. The cron code alone decides when it fires: the
// test below uses 31 8 and gets a firing at 08:31 although the time text here says 08:30.
ScheduleModel makeSchedule(const QString &id, const QString &placeId, const QString &code, bool enable)
{
    return ScheduleModel{
        id, placeId, QStringLiteral("1"), QStringLiteral("08:30"), QStringList{QStringLiteral("1")}, 3, enable, code};
}

TriggerModel makeTrigger(const QString &id, const QString &placeId)
{
    return TriggerModel{id, placeId, QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("1"), true};
}

// One call of the job handler, with the enable flag copied at that moment, so a later change of
// the schedule does not alter the record.
struct Fired {
    QString id;
    bool enable;
};

} // namespace

class TestPlaceService : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_box;
    // Services get this as a plain pointer and do not own it, so it has to outlive them. Tests
    // keep their services in local variables, which are gone before cleanup() resets it.
    std::unique_ptr<ScanIpDao> m_dao;

    // The same instance that the service uses, so tests can look at stored values or plant them
    // without going through the service.
    HiCache *cache() const { return HiCache::getInstance(); }

    // A fresh service on the sandbox's store, as a new run of the program would make it.
    std::unique_ptr<PlaceService> start(std::shared_ptr<CronClock> clock = {})
    {
        m_box->restart();
        auto service = std::make_unique<PlaceService>(m_dao.get());
        // The clock has to be in place before init(), which creates the schedulers for the stored
        // schedules.
        service->schedules()->setCronClock(std::move(clock));
        service->init();
        return service;
    }

    // What another program on the same profile (the command line) does: it reads the file,
    // changes the setting record and the pool list, and writes them back.
    void otherProgramAdds(const QString &segment, const QString &poolName)
    {
        // A QSettings object of its own on the same file goes past the cache, so the running
        // service is not told about the change by this call.
        QSettings other(m_box->iniPath(), QSettings::IniFormat);
        AppSettingModel record =
            AppSettingModel::fromJson(RecordJson::decodeObject(other.value(QString(HiCache::settingKey)).toString()));
        // The record must already name a current place, so a service has to have started on this
        // store before this helper is called.
        const QString placeId = record.currentPlace->id.value_or(QString());
        // For a place without segments value() returns an empty entry, which is why the place id
        // and the list are filled in below.
        NetworkSegment entry = record.networkSegmentMap->value(placeId);
        entry.placeId = placeId;
        if (!entry.segmentList)
            entry.segmentList.emplace();
        entry.segmentList->append(Segment{true, segment, QString()});
        // The entry is a copy, so the appended segment reaches the record only when it is inserted
        // again.
        record.networkSegmentMap->insert(placeId, entry);
        other.setValue(QString(HiCache::settingKey), record.toJsonText());
        QList<PoolModel> pools;
        // The pool key does not exist until a pool has been saved; in that case the list starts
        // empty instead of decoding an absent text.
        if (other.contains(QString(HiCache::poolSettingKey)))
            for (const QVariant &item : RecordJson::decodeArray(other.value(QString(HiCache::poolSettingKey)).toString()))
                pools.append(PoolModel::fromJson(item.toMap()));
        PoolModel pool;
        pool.id = HiUtils::uuid36();
        pool.name = poolName;
        pools.append(pool);
        other.setValue(QString(HiCache::poolSettingKey), StoredList::jsonText(pools));
        // Writes the file now, so that the change is on disk when the helper returns.
        other.sync();
    }

    // Reduces segments to their texts in list order; a segment without text becomes an empty
    // string rather than being dropped, so the sizes still match.
    static QStringList segmentTexts(const QList<Segment> &segments)
    {
        QStringList out;
        for (const Segment &s : segments)
            out << s.segment.value_or(QString());
        return out;
    }

private slots:
    // Each test and each data row gets its own sandbox and database directory. The directory must
    // be set before the database instance is requested, or the data would not go into the sandbox.
    void init()
    {
        m_box = std::make_unique<SettingsSandbox>();
        QVERIFY(m_box->isValid());
        HiDBManager::setStorageDirectory(m_box->path());
        m_dao = std::make_unique<ScanIpDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
    }

    // Undoes init() in reverse: first the object that uses the database, then the connections, and
    // last the sandbox with the files they had open.
    void cleanup()
    {
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_box.reset();
    }

    // A change made in this program while another program changed the store: the other's
    // change is read first and stays, whatever this program changes.
    void changesKeepWhatAnotherProgramStored_data()
    {
        // The number selects the case in the switch of the test function, so rows and cases have
        // to be kept in step.
        QTest::addColumn<int>("change");
        QTest::newRow("choose the farm") << 0;
        QTest::newRow("add a farm") << 1;
        QTest::newRow("switch a segment off") << 2;
        QTest::newRow("usage mode") << 3;
        QTest::newRow("add a pool") << 4;
    }

    void changesKeepWhatAnotherProgramStored()
    {
        QFETCH(int, change);
        auto service = start();
        // The service knows its own segment before the other program writes; the second segment is
        // then in the file but not in this service's memory.
        service->addNetworkSegment(*service->currentPlace(), QStringLiteral("127.0.1.1-10"), QString());
        otherProgramAdds(QStringLiteral("127.0.2.1-10"), QStringLiteral("theirs"));
        switch (change) {
        // Choosing the farm that is already current is enough: this call too must pick up the
        // other program's segment.
        case 0: service->changeCurrentPlace(service->currentPlaceId()); break;
        case 1: service->doAddPlace(Place{HiUtils::uuid36(), QStringLiteral("B"), std::nullopt}); break;
        // Without a place id the call works on the current place.
        case 2: service->enableSegment(QString(), QStringLiteral("127.0.1.1-10"), false); break;
        case 3: service->changeUsageMode(PlaceService::kOnlineMode); break;
        case 4: {
            PoolModel mine;
            mine.id = HiUtils::uuid36();
            mine.name = QStringLiteral("mine");
            service->pools()->addPool(mine);
            break;
        }
        }
        // What this program holds and what the next run reads both have the two segments.
        const QStringList both{QStringLiteral("127.0.1.1-10"), QStringLiteral("127.0.2.1-10")};
        // Pools are stored under their own key, so this case compares the two pools, mine and
        // theirs, and leaves the segments out.
        if (change == 4) {
            QCOMPARE(service->pools()->poolList().size(), 2);
            QCOMPARE(start()->pools()->poolList().size(), 2);
            return;
        }
        // The order matters as well: the other program appends to the stored list, so its segment
        // comes second.
        QCOMPARE(segmentTexts(service->segmentList()), both);
        QCOMPARE(segmentTexts(start()->segmentList()), both);
    }

    // The window learns of another program's change as it is written, without a change of its own.
    void watchedStoreShowsAnotherProgramsChange()
    {
        auto service = start();
        // Watching has to begin before the other program writes, and the spies must exist by then
        // too, or the signals would be missed.
        service->watchStore();
        QSignalSpy segments(service.get(), &PlaceService::segmentsChanged);
        QSignalSpy pools(service->pools(), &PoolStore::poolListChanged);
        otherProgramAdds(QStringLiteral("127.0.3.1-10"), QStringLiteral("theirs"));
        // The news of the change arrives through the event loop. This macro keeps processing
        // events and compares again until the lists match or five seconds have passed; a plain
        // comparison would fail at once.
        QTRY_COMPARE_WITH_TIMEOUT(segmentTexts(service->segmentList()), QStringList{QStringLiteral("127.0.3.1-10")}, 5000);
        QVERIFY(segments.count() >= 1);
        // The pool list may be refreshed later than the segments, so it is waited for separately.
        QTRY_COMPARE(service->pools()->poolList().size(), 1);
        QVERIFY(pools.count() >= 1);
    }

    void emptyStoreStartsWithDefaults()
    {
        auto service = start();
        QCOMPARE(service->currentPlaceName(), QStringLiteral("My Farm"));
        // The generated id has the 36 characters of a UUID written with dashes.
        QCOMPARE(service->currentPlaceId().size(), 36);
        QCOMPARE(service->placeList().size(), 1);
        QVERIFY(!service->scanSettings()->enableScanLoop());
        QCOMPARE(service->scanSettings()->autoScanSelectedValue(), 5);
        QCOMPARE(service->scanSettings()->threadDelay(), 0.2);
        QCOMPARE(service->scanSettings()->threadCountSelectedValue(), ScanSettings::kDefaultThreadCount);
        // The static thread count must agree with the value in the settings object; it can be read
        // without a service.
        QCOMPARE(ScanSettings::threadCount(), ScanSettings::kDefaultThreadCount);
        QVERIFY(service->schedules()->scheduleCronList().isEmpty());

        // Written back: the record and the three scan settings; nothing else.
        QVERIFY(cache()->getString(HiCache::settingKey));
        QCOMPARE(cache()->getInt(HiCache::autoScanIntervalKey), 5);
        QCOMPARE(cache()->getInt(HiCache::threadCountIntervalKey), ScanSettings::kDefaultThreadCount);
        QCOMPARE(cache()->getString(HiCache::threadDelayIntervalKey), QStringLiteral("0.2"));
        // An absent key gives an unset value. Defaults for these settings exist in memory only and
        // must not appear in the store just because the program was started.
        for (const QString &key :
             {QString(HiCache::enableLoopKey), QString(HiCache::poolSettingKey), QString(HiCache::triggerSettingKey),
              QString(HiCache::scheduleSettingKey), QString(HiCache::tempUnitKey), QString(HiCache::i18nKey),
              QString(HiCache::customColumnKey)})
            QVERIFY2(!cache()->getString(key), qPrintable(key));

        const QString log = m_box->logText();
        QVERIFY(log.contains(QStringLiteral("] 初始化线程个数:%1\n").arg(ScanSettings::kDefaultThreadCount)));
        QVERIFY(log.contains(QStringLiteral("] 初始化线程延迟:0.2\n")));
        // The closing message must be the last one: nothing may be logged after initialisation is
        // reported as complete.
        QVERIFY(log.endsWith(QStringLiteral("] PlaceService  初始化完毕\n")));

        // The next run finds the same place current.
        const QString id = service->currentPlaceId();
        // The first service is destroyed before the next starts, as when the program ends. The
        // same id proves that the generated place was stored and not created anew.
        service.reset();
        QCOMPARE(start()->currentPlaceId(), id);
    }

    void scanSettingsAreStoredAndReadBack()
    {
        auto service = start();
        service->scanSettings()->updateScanLoop(true);
        service->scanSettings()->changeAutoScan(60);
        service->scanSettings()->changeAutoScanThreadCount(16);
        service->scanSettings()->changeThreadDelay(1.0);
        QCOMPARE(ScanSettings::threadCount(), 16);
        // The delay is stored as text with its decimal: 1.0 stays 1.0, where a plain number
        // conversion would give 1.
        QCOMPARE(cache()->getString(HiCache::threadDelayIntervalKey), QStringLiteral("1.0"));
        QVERIFY(m_box->logText().contains(QStringLiteral("] 默认扫描线程数修改为:16\n")));
        QVERIFY(m_box->logText().contains(QStringLiteral("] 默认扫描线程延迟数修改为:1.0\n")));

        service = start();
        QVERIFY(service->scanSettings()->enableScanLoop());
        QCOMPARE(service->scanSettings()->autoScanSelectedValue(), 60);
        QCOMPARE(service->scanSettings()->threadCountSelectedValue(), 16);
        QCOMPARE(service->scanSettings()->threadDelay(), 1.0);
        // The thread count is static and outlives the service, so the default is put back for the
        // tests that follow.
        service->scanSettings()->changeAutoScanThreadCount(ScanSettings::kDefaultThreadCount);
    }

    // The usage mode lives in the same record as the places: a later change of a place must
    // not write it back to offline, and values other than 0 and 1 are refused.
    void usageModeIsKeptByEverySave()
    {
        auto service = start();
        QCOMPARE(service->usageMode(), PlaceService::kOfflineMode);
        QSignalSpy changes(service.get(), &PlaceService::usageModeChanged);
        // A refused mode returns false and sends no signal. Of the three calls here one succeeds,
        // hence the single signal counted below.
        QVERIFY(!service->changeUsageMode(2));
        QVERIFY(service->changeUsageMode(PlaceService::kOnlineMode));
        QVERIFY(!service->changeUsageMode(-1));
        QCOMPARE(changes.size(), 1);
        // Saves the record again after the mode was changed; the mode must come through this save
        // unharmed.
        service->doAddPlace(Place{HiUtils::uuidHex(), QStringLiteral("North"), {}});
        service->enableSegment(QString(), QStringLiteral("none"), false);

        service = start();
        QCOMPARE(service->usageMode(), PlaceService::kOnlineMode);
        QCOMPARE(service->placeList().size(), 2);
        QVERIFY(service->changeUsageMode(PlaceService::kOfflineMode));
        QCOMPARE(start()->usageMode(), PlaceService::kOfflineMode);
    }

    void addSwitchAndDeletePlace()
    {
        auto service = start();
        // A copy, because the current place changes and a place is deleted further down while this
        // value is still compared.
        const Place myFarm = *service->currentPlace();
        const Place north{HiUtils::uuidHex(), QStringLiteral("North"), QStringLiteral("hall 2")};
        service->doAddPlace(north);
        QCOMPARE(service->currentPlaceId(), *myFarm.id); // adding does not switch

        service->changeCurrentPlace(*north.id);
        QCOMPARE(service->currentPlaceName(), QStringLiteral("North"));
        QVERIFY(
            m_box->logText().contains(QStringLiteral("] placeId = %1  place = %2\n").arg(*north.id, north.toString())));
        // An unknown id throws, and the check after it shows that the earlier choice stays in
        // force.
        QVERIFY_THROWS_EXCEPTION(HiError, service->changeCurrentPlace(QStringLiteral("no-such-place")));
        QCOMPARE(service->currentPlaceId(), *north.id);

        // Both places get the same segment text, so the later deletion has to go by place:
        // removing by text alone would also take the four addresses of the other farm.
        service->addNetworkSegmentAndExpand(north, QStringLiteral("10.1.0.1-4"), QString());
        service->addNetworkSegmentAndExpand(myFarm, QStringLiteral("10.1.0.1-4"), QString());
        service->triggers()->addTrigger(makeTrigger(QStringLiteral("t-north"), *north.id));
        service->triggers()->addTrigger(makeTrigger(QStringLiteral("t-farm"), *myFarm.id));
        service->schedules()->addSchedule(
            makeSchedule(QStringLiteral("s-north"), *north.id, QStringLiteral("30 8 * * 1"), true));
        // North is current here, so just its own segment and one of the two triggers are visible.
        QCOMPARE(service->currentEnableSegment(), QStringList{QStringLiteral("10.1.0.1-4")});
        QCOMPARE(service->triggers()->currPlaceTriggerList().size(), 1);

        // Deleting the current place leaves no place current. The service does not move on to the
        // remaining farm, and the getters return empty values instead of failing.
        service->doDelPlace(north);
        QCOMPARE(service->currentPlace(), std::nullopt);
        QCOMPARE(service->currentPlaceId(), QString());
        QCOMPARE(service->currentPlaceName(), QString());
        QVERIFY(service->currentEnableSegment().isEmpty());
        QVERIFY(service->segmentList().isEmpty());
        QCOMPARE(service->placeList(), QList<Place>{myFarm});
        QVERIFY(!service->networkSegmentMap().contains(*north.id));
        QVERIFY(m_box->logText().contains(QStringLiteral("] 删除了已选择的场地, 将现有场置空\n")));

        // Its triggers and addresses are gone; the other place keeps its own.
        QCOMPARE(service->triggers()->triggerList().size(), 1);
        QCOMPARE(service->triggers()->triggerList().first().id, QStringLiteral("t-farm"));
        QCOMPARE(m_dao->getScanIpList({}, *north.id).size(), 0);
        // The range 1-4 includes both ends, so the farm that was kept still has four addresses.
        QCOMPARE(m_dao->getScanIpList({}, *myFarm.id).size(), 4);
        // Its schedules stay, with their schedulers.
        QCOMPARE(service->schedules()->scheduleList().size(), 1);
        QVERIFY(service->schedules()->schedulerFor(QStringLiteral("s-north")));
        QVERIFY(!service->schedules()->schedulerFor(QStringLiteral("s-north"))->isClosed());

        // All of it is what the next run loads.
        QVERIFY(!cache()->getString(HiCache::settingKey)->contains(QStringLiteral("\"currentPlace\"")));
        service = start();
        // The absence survives a restart: defaults are created for an empty store, not for a
        // record that merely lacks a current place.
        QCOMPARE(service->currentPlace(), std::nullopt);
        QCOMPARE(service->placeList(), QList<Place>{myFarm});
        QCOMPARE(service->triggers()->triggerList().size(), 1);
        QCOMPARE(service->schedules()->scheduleList().size(), 1);
        QCOMPARE(service->schedules()->scheduleCronList().size(), 1);
    }

    void segmentsAndTheirAddresses()
    {
        auto service = start();
        const Place farm = *service->currentPlace();
        // Both ends count, so 250 to 255 makes six addresses.
        const QString text = QStringLiteral("10.2.3.250-255");

        // The return value is the number of addresses added. The same text may be entered twice:
        // the second call is not merged with the first, and the count for this text becomes 6 + 6
        // = 12.
        QCOMPARE(service->addNetworkSegmentAndExpand(farm, text, QStringLiteral("rack A")), 6);
        QCOMPARE(service->addNetworkSegmentAndExpand(farm, text, QStringLiteral("rack B")), 6);
        service->addNetworkSegment(farm, QStringLiteral("10.2.4.1"), QString()); // entry only
        QCOMPARE(service->segmentList().size(), 3);
        QCOMPARE(m_dao->selectCount(text, *farm.id), 12);
        QCOMPARE(m_dao->selectCount(QStringLiteral("10.2.4.1"), *farm.id), 0);
        const QList<ScanIpModel> rows = m_dao->getScanIpList({text}, *farm.id);
        QCOMPARE(rows.first().ip, QStringLiteral("10.2.3.250"));
        QCOMPARE(rows.first().port, 4028);

        // Switching off keeps the addresses; the scan simply leaves the segment out.
        service->enableSegment(QString(), QStringLiteral("10.2.4.1"), false);
        // The list holds one text per enabled entry, so the segment entered twice appears twice.
        QCOMPARE(service->currentEnableSegment(), (QStringList{text, text}));

        // Deleting removes the first entry of that text and every address of the text.
        service->delNetworkSegment(QString(), text);
        QCOMPARE(service->segmentList().size(), 2);
        // Rack A was the first entry of this text and is gone. Rack B stays in the list although
        // its addresses were removed too, because addresses are found by place and text, not by
        // entry.
        QCOMPARE(service->segmentList().first().desc, QStringLiteral("rack B"));
        QCOMPARE(m_dao->selectCount(text, *farm.id), 0);
        QVERIFY(m_box->logText().contains(QStringLiteral("] 指定删除网段 ") + text + QLatin1Char('\n')));

        service->delNetworkSegment(QString(), QStringLiteral("10.9.9.9")); // unknown: nothing happens
        QCOMPARE(service->segmentList().size(), 2);

        service = start();
        const QList<Segment> stored = service->segmentList();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0], (Segment{true, text, QStringLiteral("rack B")}));
        // The off switch must survive the restart, not just the segment itself.
        QCOMPARE(stored[1], (Segment{false, QStringLiteral("10.2.4.1"), QString()}));
        QCOMPARE(service->currentNetworkSegment()->placeName, QStringLiteral("My Farm"));
    }

    void listsAreWrittenWholeAndPasswordsNeverLogged()
    {
        auto service = start();
        // The password is the last member. Every pool version in this test has a different
        // password, so a leak found in the log can be traced to the step that wrote it.
        const PoolModel a{QStringLiteral("a"),
                          QStringLiteral("A"),
                          QStringLiteral("w"),
                          QStringLiteral("p1"),
                          QStringLiteral("p2"),
                          QStringLiteral("p3"),
                          QStringLiteral("pw-alpha-secret")};
        PoolModel b = a;
        b.id = QStringLiteral("b");
        b.name = QStringLiteral("B");
        b.password = QStringLiteral("pw-beta-secret");
        // Planted directly in the store, so that the starts and saves below run with an admin
        // password present.
        cache()->setString(HiCache::deviceAdminPasswordKey, QStringLiteral("admin-secret"));

        service->pools()->addPool(a);
        service->pools()->addPool(b);
        PoolModel edited = a;
        edited.worker = QStringLiteral("w2");
        edited.password = QStringLiteral("pw-gamma-secret");
        // The pool is found by its id and replaced where it stands, so the order remains edited,
        // then b. An unknown id returns false and adds nothing.
        QVERIFY(service->pools()->replacePool(edited));
        QVERIFY(!service->pools()->replacePool(PoolModel{QStringLiteral("zzz"), {}, {}, {}, {}, {}, {}}));
        QCOMPARE(service->pools()->poolList(), (QList<PoolModel>{edited, b}));
        // The stored text is one array in list order without blanks between the items. It is
        // rebuilt here from the items' own JSON, so any leftover of the old version of a would
        // show.
        QCOMPARE(cache()->getString(HiCache::poolSettingKey), QStringLiteral("[") + edited.toJsonText() +
                                                                  QStringLiteral(",") + b.toJsonText() +
                                                                  QStringLiteral("]"));

        service = start(); // loads and logs the pools
        QCOMPARE(service->pools()->poolList(), (QList<PoolModel>{edited, b}));
        // The log uses logJsonText(), not the toJsonText() used for storing; the search at the end
        // shows that the former carries no password.
        QVERIFY(m_box->logText().contains(QStringLiteral("] 矿池配置数据: [") + edited.logJsonText()));
        service->pools()->delPool(edited);
        service->pools()->delPool(b);
        // Deleting the last pool leaves an empty array and not a missing key, unlike a store that
        // never had a pool.
        QCOMPARE(cache()->getString(HiCache::poolSettingKey), QStringLiteral("[]"));

        service->triggers()->addTrigger(makeTrigger(QStringLiteral("t1"), service->currentPlaceId()));
        service->triggers()->enableTrigger(QStringLiteral("t1"), false);
        // A disabled trigger leaves the enabled list but remains in the list of its place.
        QVERIFY(service->triggers()->currPlaceEnableTriggerList().isEmpty());
        QCOMPARE(service->triggers()->currPlaceTriggerList().size(), 1);
        service = start();
        QCOMPARE(service->triggers()->triggerList().first().enable, false);
        service->triggers()->delTrigger(service->triggers()->triggerList().first());
        QCOMPARE(cache()->getString(HiCache::triggerSettingKey), QStringLiteral("[]"));

        // Read once at the end, so that it covers the adding, editing, loading and deleting above.
        const QString log = m_box->logText();
        for (const char *secret : {"pw-alpha-secret", "pw-beta-secret", "pw-gamma-secret", "admin-secret"})
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
    }

    void schedulersFollowSchedules()
    {
        auto clock = std::make_shared<FakeClock>();
        // Half a minute before the codes come due, so nothing is due yet when the schedulers are
        // created.
        clock->time = QDateTime(QDate(2024, 3, 4), QTime(8, 29, 30)); // a Monday
        const QString placeId = QStringLiteral("farm-1");
        // Both have the same code and differ in the enable flag, so a difference in the results
        // can come only from that flag.
        const QList<ScheduleModel> stored{
            makeSchedule(QStringLiteral("on"), placeId, QStringLiteral("30 8 * * *"), true),
            makeSchedule(QStringLiteral("off"), placeId, QStringLiteral("30 8 * * *"), false)};
        // Must be stored before start(), because the schedulers for existing schedules are made
        // while the service loads.
        cache()->setString(HiCache::scheduleSettingKey, QStringLiteral("[") + stored[0].toJsonText() +
                                                            QLatin1Char(',') + stored[1].toJsonText() +
                                                            QLatin1Char(']'));

        auto service = start(clock);
        QList<Fired> fired;
        // The handler notes the call and reports the job as finished at once, so no job is still
        // running at the next check.
        service->schedules()->setCronJobHandler([&fired](const ScheduleModel &s, CronScheduler::Finished finished) {
            fired.append({*s.id, *s.enable});
            finished();
        });
        QCOMPARE(service->schedules()->scheduleCronList().size(), 2); // the disabled one too
        QVERIFY(m_box->logText().contains(QStringLiteral("] [PlaceService] - scheduleList 不为空\n")));

        // Makes every listed scheduler compare its code with the clock now, instead of waiting for
        // a timer. Schedulers are visited in list order, which is why the order of the firings can
        // be tested.
        const auto tick = [&] {
            for (const KeyValueModel &kv : service->schedules()->scheduleCronList())
                qobject_cast<CronScheduler *>(kv.value.value<QObject *>())->checkNow();
        };
        // One second into the due minute; the clock has passed 08:30:00 since the start, so both
        // schedules fire once.
        clock->time = QDateTime(QDate(2024, 3, 4), QTime(8, 30, 1));
        tick();
        QCOMPARE(fired.size(), 2);
        QCOMPARE(fired[0].id, QStringLiteral("on"));
        QVERIFY(fired[0].enable);
        QCOMPARE(fired[1].id, QStringLiteral("off"));
        QVERIFY(!fired[1].enable); // the job is told, and does nothing

        // Enabling reaches the running scheduler's next firing.
        service->schedules()->enableSchedule(QStringLiteral("off"), true);
        // The next day at 08:30:01 both are due again. Entries 2 and 3 are new, and entry 3 is the
        // schedule that was just enabled.
        clock->time = clock->time.addDays(1);
        tick();
        QCOMPARE(fired.size(), 4);
        QVERIFY(fired[3].enable);

        // A new schedule gets its scheduler at once.
        service->schedules()->addSchedule(
            makeSchedule(QStringLiteral("new"), placeId, QStringLiteral("31 8 * * *"), true));
        QCOMPARE(service->schedules()->scheduleCronList().size(), 3);
        // It is now 08:31:01. The two older schedules ran a minute ago and are not due, so the
        // count rises by one, from 4 to 5.
        clock->time = clock->time.addSecs(60);
        tick();
        QCOMPARE(fired.size(), 5);
        QCOMPARE(fired[4].id, QStringLiteral("new"));

        // Deleting closes it: it never fires again.
        QPointer<CronScheduler> closed = service->schedules()->schedulerFor(QStringLiteral("on"));
        service->schedules()->delSchedule(stored[0]);
        // Directly after the call the scheduler is closed but still exists, since its deletion is
        // deferred.
        QVERIFY(closed && closed->isClosed());
        QCOMPARE(service->schedules()->scheduleCronList().size(), 2);
        QCOMPARE(service->schedules()->scheduleList().size(), 2);
        QVERIFY(m_box->logText().contains(
            QStringLiteral("kv = KeyValueModel{key: on, value: CronScheduler{expression: 30 8 * * *}} "
                           "_scheduleList.length = 2 scheduleCronList.length = 2\n")));
        // The test function does not return to the event loop, so the deferred deletion has to be
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!closed);
        // At 08:30:02 on the following day only the schedule named off is due: on was deleted, and
        // new waits for 08:31. That makes six firings.
        clock->time = QDateTime(QDate(2024, 3, 6), QTime(8, 30, 2));
        tick();
        QCOMPARE(fired.size(), 6);
        QCOMPARE(fired[5].id, QStringLiteral("off"));

        // Deleting again finds no scheduler: logged, nothing else.
        service->schedules()->delSchedule(stored[0]);
        QVERIFY(m_box->logText().contains(QStringLiteral("] [PlaceService] - delSchedule - 删除调度器失败: ")));

        // A code no scheduler can read is refused instead of being stored.
        service->schedules()->addSchedule(
            makeSchedule(QStringLiteral("bad"), placeId, QStringLiteral("61 8 * * *"), true));
        QVERIFY(m_box->logText().contains(QStringLiteral("] [PlaceService] - addSchedule - 添加调度器失败: ")));
        QCOMPARE(service->schedules()->scheduleList().size(), 2);
        QVERIFY(!cache()->getString(HiCache::scheduleSettingKey)->contains(QStringLiteral("\"bad\"")));

        // The next run builds its schedulers from the store, so it must find two: neither the
        // deleted nor the refused schedule comes back.
        service = start(clock);
        QCOMPARE(service->schedules()->scheduleCronList().size(), 2);
        QCOMPARE(service->schedules()->getScheduleListByPlaceId(placeId).size(), 2);
    }

    void damagedStoreStopsStartUp_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // Each row puts one bad value under one key: a missing field, an unreadable code, the
        // wrong kind of JSON, text that is no JSON, or a word in place of a number.
        QTest::newRow("schedule without code")
            << QString(HiCache::scheduleSettingKey) << QStringLiteral(R"([{"id":"s","enable":true}])");
        QTest::newRow("unreadable schedule code")
            << QString(HiCache::scheduleSettingKey) << QStringLiteral(R"([{"id":"s","scheduleCode":"every day"}])");
        QTest::newRow("pool list not an array") << QString(HiCache::poolSettingKey) << QStringLiteral(R"({"id":"p"})");
        QTest::newRow("setting record not JSON") << QString(HiCache::settingKey) << QStringLiteral("{{");
        QTest::newRow("thread delay not a number")
            << QString(HiCache::threadDelayIntervalKey) << QStringLiteral("fast");
    }
    void damagedStoreStopsStartUp()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        // This service lives only for the statement. It gives the store its regular contents, so
        // the value planted next is the one thing that can stop the following start.
        start(); // a normal first run fills the store
        cache()->setString(key, stored);
        m_box->restart();
        // Taken with the bad value already in place, to be compared with the file after the failed
        // start.
        const QByteArray before = m_box->iniBytes();

        // Built directly and not through start(), because init() has to run inside the macro that
        // catches the exception.
        PlaceService service(m_dao.get());
        QVERIFY_THROWS_EXCEPTION(HiError, service.init());
        m_box->restart();
        // A failed start must not write anything: the damaged value stays for inspection, and the
        // other settings are not replaced by defaults. The sandbox is restarted before both
        // readings, so they are taken under the same conditions.
        QCOMPARE(m_box->iniBytes(), before);
    }
};

// Signals, deferred deletion and the watched store need an event loop but no GUI, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestPlaceService)
#include "test_place_service.moc"
