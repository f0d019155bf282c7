/*
 * Puts the farm page into an empty state by changing the shared PlaceService, not the page. The
 * three page functions share one path: build the page, remember the current farm, switch to
 * another, and switch back when the holder is destroyed. The remaining functions are prepare steps
 * that reach the page through the registered PcHomeController.
 */
#include "gallery/gallery_home_empty.h"

#include "gallery/gallery_home_farm.h"

#include "model/place.h"
#include "model/scan_diff_result.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/place_service.h"
#include "service/service_registry.h"

#include <QDateTime>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString kSilentFarm = QStringLiteral("gallery-silent-farm");
const QString kBareFarm = QStringLiteral("gallery-bare-farm");
const QString kGoneFarm = QStringLiteral("gallery-gone-farm");

// Matches by id, so rendering the same screen in another theme does not add the farm twice.
void ensurePlace(PlaceService *places, const QString &id, const QString &name)
{
    for (const Place &place : places->placeList()) {
        if (place.id == id)
            return;
    }
    places->doAddPlace(Place{id, name, QString()});
}

// The farm page inside a holder that makes `enter` true for the picture and puts the farm
// of the other pictures back when the window goes.
QWidget *pageWith(const std::function<void(PlaceService *)> &enter)
{
    // The page comes first because GalleryHomeFarm::page() registers the services on its first
    // call; the farm id must be read before enter() switches it.
    QWidget *page = GalleryHomeFarm::page();
    PlaceService *places = PlaceService::to();
    const QString farmId = places && places->currentPlace() ? places->currentPlaceId() : QString();
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    if (!places)
        return holder;
    enter(places);
    // With places as the context object the connection ends with the service, so the captured
    // pointer is not used after that.
    QObject::connect(holder, &QObject::destroyed, places, [places, farmId] {
        if (!farmId.isEmpty())
            places->changeCurrentPlace(farmId);
    });
    return holder;
}

} // namespace

QWidget *GalleryHomeEmpty::noFarm()
{
    return pageWith([](PlaceService *places) {
        ensurePlace(places, kGoneFarm, QStringLiteral("Farm C"));
        // Made current before it is deleted, so that currentPlace() names this farm and not the
        // one the other pictures use.
        places->changeCurrentPlace(kGoneFarm);
        places->doDelPlace(*places->currentPlace());
    });
}

QWidget *GalleryHomeEmpty::noSegment()
{
    return pageWith([](PlaceService *places) {
        ensurePlace(places, kBareFarm, QStringLiteral("Farm B"));
        places->changeCurrentPlace(kBareFarm);
    });
}

QWidget *GalleryHomeEmpty::noAnswer()
{
    return pageWith([](PlaceService *places) {
        ensurePlace(places, kSilentFarm, QStringLiteral("Farm A"));
        places->changeCurrentPlace(kSilentFarm);
        // The service outlives the page, so a later picture finds the segment and does not add it
        // again.
        if (places->currentEnableSegment().isEmpty())
            places->addNetworkSegmentAndExpand(*places->currentPlace(), QStringLiteral("10.12.9.1-20"), QString());
    });
}

void GalleryHomeEmpty::reload(QWidget *)
{
    if (PcHomeController *home = ServiceRegistry::find<PcHomeController>())
        home->refreshDataSource();
}

void GalleryHomeEmpty::scannedSilent(QWidget *window)
{
    if (PcHomeController *home = ServiceRegistry::find<PcHomeController>()) {
        // The farm's first scan, recorded without any miner answering.
        ScanDiffResult scan;
        scan.scan.placeId = kSilentFarm;
        scan.scan.finishedMs = QDateTime(QDate(2026, 12, 15), QTime(9, 31)).toMSecsSinceEpoch();
        scan.scan.startedMs = scan.scan.finishedMs - 6000;
        scan.scan.askedCount = 20;
        home->setScanDiff(scan);
    }
    reload(window);
}

void GalleryHomeEmpty::searchNobody(QWidget *)
{
    if (PcHomeController *home = ServiceRegistry::find<PcHomeController>())
        home->onSubmitted(QStringLiteral("10.12.7.200"));
}

void GalleryHomeEmpty::abnormalOnly(QWidget *)
{
    if (PcHomeController *home = ServiceRegistry::find<PcHomeController>())
        home->setAbnormalOnly(true);
}
