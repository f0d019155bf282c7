/*
 * Prepares the settings pages and sheets with a sample configuration. page() builds the home
 * farm's page, adds the configuration and drops the old settings controller. The functions
 * returned by category() and sheet() run later on the shown window: both go through
 * chooseCategory, and sheet() then fills a form and opens its sheet. They reach the controllers
 * through ServiceRegistry, so the window argument is unused.
 */
#include "gallery/gallery_settings.h"

#include "gallery/gallery_home_farm.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/hi_utils.h"

namespace {

// All three addresses use the same host and differ only in the port. The values are given by
// position, so they must keep the order of PoolModel's fields.
PoolModel samplePool(const QString &name, const QString &worker, const QString &host)
{
    return PoolModel{HiUtils::uuidHex(),
                     name,
                     worker,
                     QStringLiteral("stratum+tcp://%1:3333").arg(host),
                     QStringLiteral("stratum+tcp://%1:443").arg(host),
                     QStringLiteral("stratum+tcp://%1:25").arg(host),
                     QStringLiteral("x")};
}

ScheduleModel sampleSchedule(const QString &placeId, const QString &action, const QString &time,
                             const QStringList &days, qint64 count, const QString &code)
{
    return ScheduleModel{HiUtils::uuidHex(), placeId, action, time, days, count, true, code};
}

// Once per run: a second farm, a few segments, pools, triggers and schedules.
void ensureConfiguration()
{
    PlaceService *places = PlaceService::to();
    // The place added below raises the count above one, so later calls stop here and nothing is
    // added twice.
    if (!places || places->placeList().size() > 1)
        return;
    places->doAddPlace(Place{HiUtils::uuidHex(), QStringLiteral("North Hall"),
                             QStringLiteral("Second building, containers 1 to 12, immersion cooling")});
    // Read after North Hall is added, so the segments, triggers and schedules below go to the
    // place that is current at this point. It is a copy, which later changes in the service do not
    // alter.
    const Place current = *places->currentPlace();
    const QString id = current.id.value_or(QString());
    places->addNetworkSegment(current, QStringLiteral("10.12.2.1-255"), QStringLiteral("Rack B, upper shelves"));
    places->addNetworkSegment(current, QStringLiteral("10.12.3-4.1-255"), QStringLiteral("Containers 3 and 4"));
    // The text must equal that of the segment added just above, since it is what names the segment
    // here.
    places->enableSegment(id, QStringLiteral("10.12.3-4.1-255"), false);
    places->pools()->addPool(
        samplePool(QStringLiteral("Main pool"), QStringLiteral("farm01"), QStringLiteral("pool.example.org")));
    places->pools()->addPool(samplePool(QStringLiteral("Backup pool"), QStringLiteral("farm01.backup"),
                                        QStringLiteral("eu.backup-pool.example.net")));
    // "Main pool" repeats the name of the first sample pool; change both together.
    places->triggers()->addTrigger(TriggerModel{HiUtils::uuidHex(), id, QStringLiteral("1"),
                                                QStringLiteral("Main pool"), QStringLiteral("4"), true});
    places->triggers()->addTrigger(
        TriggerModel{HiUtils::uuidHex(), id, QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("1"), true});
    places->triggers()->addTrigger(
        TriggerModel{HiUtils::uuidHex(), id, QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2"), false});
    // Time and days are given twice, as fields and as a cron expression, and nothing here checks
    // that they agree: 22:00 on days 1 to 5 is "0 22 * * 1,2,3,4,5".
    places->schedules()->addSchedule(sampleSchedule(
        id, QStringLiteral("1"), QStringLiteral("22:00"),
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}, 40,
        QStringLiteral("0 22 * * 1,2,3,4,5")));
    // All seven days are listed, which the cron expression writes as * in its last field.
    places->schedules()->addSchedule(
        sampleSchedule(id, QStringLiteral("2"), QStringLiteral("06:30"),
                       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")},
                       40, QStringLiteral("30 6 * * *")));
}

PcSettingController *chooseCategory(int index)
{
    if (auto *desktop = ServiceRegistry::find<PcNavigatorController>())
        desktop->handleScreenChanged(PcNavigatorController::kSetting);
    if (auto *compact = ServiceRegistry::find<MainViewModel>())
        compact->changeIndex(MainViewModel::kSetting);
    // Looked up after the switch to the settings, because page() has removed the earlier
    // controller. The result may be null, and the callers check for it.
    PcSettingController *settings = ServiceRegistry::find<PcSettingController>();
    if (settings)
        settings->onCategoryTap(index);
    return settings;
}

void fill(SheetForm *form, const QList<QPair<QString, QString>> &texts)
{
    for (const auto &[field, text] : texts)
        form->setText(field, text);
}

} // namespace

QWidget *GallerySettings::page()
{
    QWidget *page = GalleryHomeFarm::page();
    // Runs after GalleryHomeFarm::page(), because without a registered PlaceService it would
    // return without adding anything.
    ensureConfiguration();
    // Keeps the category and form texts of a previous screen from showing up in the next one.
    ServiceRegistry::remove<PcSettingController>();
    return page;
}

std::function<void(QWidget *)> GallerySettings::category(int index)
{
    return [index](QWidget *) { chooseCategory(index); };
}

// The id is copied into the returned function, so it may outlive the argument. An id that matches
// no branch does nothing.
std::function<void(QWidget *)> GallerySettings::sheet(const QString &sheetId)
{
    return [sheetId](QWidget *) {
        using C = PcSettingController;
        if (sheetId == C::kPlaceSheet) {
            if (C *c = chooseCategory(C::kPlace)) {
                // The form is filled before its sheet is opened, here and in the segment and
                // trigger branches.
                fill(c->farms()->placeForm(), {{C::kFieldName, QStringLiteral("South Hall")}});
                c->farms()->openPlaceSheet();
            }
        } else if (sheetId == C::kScanIpSheet || sheetId == kRefusedSegmentSheet) {
            // The refused one shows the error that names the accepted forms.
            const QString text =
                sheetId == C::kScanIpSheet ? QStringLiteral("10.12.5.1-120") : QStringLiteral("10.12.5.1-10.12.6");
            if (C *c = chooseCategory(C::kScanIp)) {
                fill(c->farms()->segmentForm(), {{C::kFieldSegment, text}});
                c->farms()->openSegmentSheet();
            }
        } else if (sheetId == C::kPoolSheet) {
            // value(1) is the second pool in the list, and an empty PoolModel if there are fewer
            // than two.
            if (C *c = chooseCategory(C::kPool))
                c->pools()->openPoolSheet(PlaceService::to()->pools()->poolList().value(1));
        } else if (sheetId == C::kTriggerSheet) {
            if (C *c = chooseCategory(C::kWarning)) {
                // The same three values as the second sample trigger: "2", "1" and "40".
                c->triggers()->changeTriggerValue(QStringLiteral("2"));
                c->triggers()->changeTriggerConditionValue(QStringLiteral("1"));
                fill(c->triggers()->triggerForm(), {{C::kFieldValue, QStringLiteral("40")}});
                c->triggers()->openTriggerSheet();
            }
        } else if (sheetId == C::kScheduleSheet) {
            // Straight to the sheet: the gallery's status rows are not a fresh scan.
            if (C *c = chooseCategory(C::kSchedule))
                emit c->sheetRequested(C::kScheduleSheet);
        }
    };
}
