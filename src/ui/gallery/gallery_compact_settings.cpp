#include "gallery/gallery_compact.h"

#include "gallery/gallery_home_farm.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/setting/setting_page.h"
#include "mvvm/setting/setting_view_model.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "widget/linear_progress_indicator.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPushButton>

namespace {

const QList<QSize> kPhone{QSize(420, 860)};

// The farm's main page with a fresh settings view model, offline (a previous picture may
// have left another choice).
QWidget *settingsPage()
{
    ServiceRegistry::remove<SettingViewModel>();
    QWidget *page = GalleryHomeFarm::page();
    if (PlaceService *places = PlaceService::to())
        places->changeUsageMode(PlaceService::kOfflineMode);
    return page;
}

// Switches the bottom bar to the settings and returns their page.
SettingPage *showSettings(QWidget *window)
{
    // The pointer rests on an empty part of the page, not on the back button in the corner.
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() / 2, window->height() * 2 / 3)));
    ServiceRegistry::find<MainViewModel>()->changeIndex(MainViewModel::kSetting);
    QCoreApplication::processEvents();
    return window->findChild<SettingPage *>();
}

// A few more places and segments for the list pictures, taken away with the window so the
// other pictures show the farm as it was.
void addSamples(QWidget *window)
{
    PlaceService *places = PlaceService::to();
    if (!places || !places->currentPlace())
        return;
    const QList<Place> extra{Place{QStringLiteral("gallerynorth"), QStringLiteral("North hall"), {}},
                             Place{QStringLiteral("galleryriver"),
                                   QStringLiteral("Riverside container farm, rows 1 to 40 (west bank)"),
                                   {}}};
    for (const Place &place : extra)
        places->doAddPlace(place);
    const Place current = *places->currentPlace();
    const QStringList segments{QStringLiteral("10.12.2.1-254"), QStringLiteral("10.12.3-4.1-254")};
    for (const QString &segment : segments)
        places->addNetworkSegment(current, segment, QString());
    places->enableSegment(QString(), segments.first(), false);
    QObject::connect(window, &QObject::destroyed, places, [places, extra, segments] {
        // The window's pages still exist at this point: no refresh must reach them.
        ServiceRegistry::remove<SettingViewModel>();
        for (const QString &segment : segments)
            places->delNetworkSegment(QString(), segment);
        for (const Place &place : extra)
            places->doDelPlace(place);
    });
}

GalleryScreen screen(const QString &name, std::function<void(QWidget *, SettingPage *)> prepare)
{
    return {name, settingsPage,
            [prepare](QWidget *window) {
                if (SettingPage *page = showSettings(window); page && prepare)
                    prepare(window, page);
            },
            kPhone};
}

} // namespace

QList<GalleryScreen> GalleryCompact::settingScreens()
{
    return {
        screen(QStringLiteral("compact_settings_offline"), {}),
        screen(QStringLiteral("compact_settings_online"),
               [](QWidget *window, SettingPage *page) {
                   page->viewModel()->changeUsageMode(PlaceService::kOnlineMode);
                   // Offline again once the picture is taken: the other screens show the farm.
                   QObject::connect(window, &QObject::destroyed, PlaceService::to(), [] {
                       ServiceRegistry::remove<SettingViewModel>(); // its page is going too
                       PlaceService::to()->changeUsageMode(PlaceService::kOfflineMode);
                   });
               }),
        screen(QStringLiteral("compact_settings_places"),
               [](QWidget *window, SettingPage *page) {
                   addSamples(window);
                   page->openPlaceList();
               }),
        screen(QStringLiteral("compact_settings_segments"),
               [](QWidget *window, SettingPage *page) {
                   addSamples(window);
                   page->openSegmentList();
               }),
        // The look of a running scan, without one: the bar frozen mid-sweep, the button off.
        screen(QStringLiteral("compact_settings_scanning"),
               [](QWidget *, SettingPage *page) {
                   page->progressBar()->show();
                   page->progressBar()->setPhase(0.45);
                   page->scanButton()->setEnabled(false);
               }),
    };
}
