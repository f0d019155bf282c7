// tallow-demo-profile: prepares a profile directory for Tallow with one place, current,
// whose IP segments are added and expanded as the settings screen would do it, with the
// simulator's pools as a pool configuration and a pool and a temperature warning trigger:
//
//   tallow-demo-profile --dir build/demo-profile --place "Demo Farm"
//                       --segment 127.0.1.1-200 --segment 127.0.2.1-100
//
// A directory that already holds a configured profile is left as it is (exit 0), so the
// changes made in a demo survive the next run; remove the directory to start afresh.

#include "model/app_setting_model.h"
#include "model/place.h"
#include "model/pool_model.h"
#include "model/trigger_model.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/hi_profile.h"
#include "utils/hi_utils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

void print(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "tallow-demo-profile: %s\n", qPrintable(message));
    std::exit(2);
}

// The pools every simulated miner starts on (tallow-minersim's defaults), as the place's pool
// configuration, and two warning triggers: miners moved to another pool or user, and miners
// whose ambient temperature is above 40 °C, are listed first after a scan.
PoolModel demoPool()
{
    PoolModel pool;
    pool.id = HiUtils::uuidHex();
    pool.name = QStringLiteral("Demo pools");
    pool.worker = QStringLiteral("farm01");
    pool.pool1 = QStringLiteral("stratum+tcp://pool1.example.com:3333");
    pool.pool2 = QStringLiteral("stratum+tcp://pool2.example.com:3333");
    pool.pool3 = QStringLiteral("stratum+tcp://pool3.example.com:3333");
    pool.password = QStringLiteral("x");
    return pool;
}

TriggerModel demoTrigger(const QString &placeId, const QString &attribute, const QString &value,
                         const QString &condition)
{
    TriggerModel trigger;
    trigger.id = HiUtils::uuidHex();
    trigger.placeId = placeId;
    trigger.attribute = attribute;
    trigger.triggerValue = value;
    trigger.triggerCondition = condition;
    trigger.enable = true;
    return trigger;
}

Place newPlace(const QString &name)
{
    Place place;
    place.id = HiUtils::uuidHex();
    place.placeName = name;
    return place;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallow-demo-profile"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepares a Tallow profile directory with one place and its IP segments."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("dir"), QStringLiteral("Profile directory (settings and database)."), QStringLiteral("dir")},
        {QStringLiteral("place"), QStringLiteral("Name of the place (default \"Demo Farm\")."), QStringLiteral("name")},
        {QStringLiteral("segment"), QStringLiteral("An IP segment of the place (127.0.1.1-200). Repeatable."),
         QStringLiteral("segment")},
    });
    parser.process(app);

    const QString dir = parser.value(QStringLiteral("dir"));
    const QStringList segments = parser.values(QStringLiteral("segment"));
    const QString placeName =
        parser.isSet(QStringLiteral("place")) ? parser.value(QStringLiteral("place")) : QStringLiteral("Demo Farm");
    if (dir.isEmpty())
        fail(QStringLiteral("--dir is required; see --help"));
    if (segments.isEmpty())
        fail(QStringLiteral("give at least one --segment; see --help"));
    for (const QString &segment : segments) {
        if (const std::optional<QString> problem = HiUtils::validatorSegment(segment))
            fail(QStringLiteral("\"%1\" is not an IP segment (%2)").arg(segment, *problem));
    }

    HiProfile::use(dir);
    HiCache *cache = HiCache::preInit();
    if (!cache->isLoaded())
        fail(QStringLiteral("cannot open the settings in %1").arg(HiCache::storageDirectory()));
    if (cache->getString(HiCache::settingKey)) {
        print(QStringLiteral("profile %1 is already set up; left as it is").arg(QDir(dir).absolutePath()));
        return 0;
    }

    try {
        const Place place = newPlace(placeName);
        AppSettingModel record;
        record.usageModel = 0;
        record.placeList = QList<Place>{place};
        record.currentPlace = place;
        record.networkSegmentMap = QMap<QString, NetworkSegment>{};
        record.fieldList = QList<CustomField>{};
        HiConstant::setSettingConfig(record);

        DbService db;
        db.init();
        PlaceService places(db.scanIpDao());
        places.init();
        int total = 0;
        for (const QString &segment : segments)
            total += places.addNetworkSegmentAndExpand(place, segment, QString());
        const PoolModel pool = demoPool();
        places.pools()->addPool(pool);
        places.triggers()->addTrigger(demoTrigger(*place.id, QStringLiteral("1"), *pool.name, QString()));
        places.triggers()->addTrigger(
            demoTrigger(*place.id, QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("1")));
        print(QStringLiteral("profile %1: place \"%2\" with %3 segments, %4 addresses")
                  .arg(QDir(dir).absolutePath(), placeName)
                  .arg(segments.size())
                  .arg(total));
    } catch (const HiError &e) {
        fail(e.message());
    }
    return 0;
}
