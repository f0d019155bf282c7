/*
 * Shows the home page after or during a scan without running one. The two last-scan states go
 * through the controller's view memory, whereas the running scan is set directly on the page's
 * widgets.
 */
#include "gallery/gallery_home_layout.h"

#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "widget/scan_progress_bar.h"
#include "service/place_service.h"
#include "service/service_registry.h"

#include <QDateTime>

namespace {

void showScan(bool stopped)
{
    PcHomeController *home = ServiceRegistry::find<PcHomeController>();
    const PlaceService *places = PlaceService::to();
    if (!home || !places)
        return;
    LastScanSummary scan;
    scan.placeId = places->currentPlaceId();
    // Today, so the line shows the time alone as it does on the day.
    scan.endedAt = QDateTime(QDate::currentDate(), QTime(21, 43));
    scan.total = 60;
    scan.asked = stopped ? 24 : 60;
    scan.answered = stopped ? 22 : 57;
    scan.durationMs = stopped ? 3040 : 8120;
    scan.stopped = stopped;
    // Works on a copy with only lastScan replaced, so restoring it hands back the rest of the view
    // memory unchanged.
    HomeViewMemory memory = home->viewMemory();
    memory.lastScan = scan;
    home->restoreViewMemory(memory);
}

} // namespace

void GalleryHomeLayout::showLastScan(QWidget *)
{
    showScan(false);
}

void GalleryHomeLayout::showStoppedScan(QWidget *)
{
    showScan(true);
}

void GalleryHomeLayout::showScanning(QWidget *window)
{
    PcHomePage *page = window->findChild<PcHomePage *>();
    if (!page)
        return;
    page->progressBar()->setVisible(true);
    // The same 96 of 254 goes to the bar and to the header row below, so the two agree.
    page->progressBar()->setProgress(96, 254);
    page->headerRow()->setScanning(true);
    page->headerRow()->setScanProgress(true, 96, 254, 41);
    page->bottomBar()->setLastScanText(QString());
}
