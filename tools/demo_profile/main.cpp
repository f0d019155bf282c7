// tallow-demo-profile: prepares a profile directory for Tallow with one place, current,
// whose IP segments are added and expanded as the settings screen would do it:
//
//   tallow-demo-profile --dir build/demo-profile --place "Demo Farm"
//                       --segment 127.0.1.1-200 --segment 127.0.2.1-100
//
// A directory that already holds a configured profile is left as it is (exit 0), so the
// changes made in a demo survive the next run; remove the directory to start afresh.

#include "model/app_setting_model.h"
#include "model/place.h"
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
        print(QStringLiteral("profile %1: place \"%2\" with %3 segments, %4 addresses")
                  .arg(QDir(dir).absolutePath(), placeName)
                  .arg(segments.size())
                  .arg(total));
    } catch (const HiError &e) {
        fail(e.message());
    }
    return 0;
}
