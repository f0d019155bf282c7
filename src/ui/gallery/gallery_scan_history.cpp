/*
 * Makes up two scans of the sample farm, compares them with ScanDiff and hands the result to the
 * home controller. showBanner sets the result and openList does the same before opening the list,
 * so neither needs a real scan.
 */
#include "gallery/gallery_scan_history.h"

#include "engine/scan_diff.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/place_service.h"
#include "service/service_registry.h"

#include <QDateTime>

namespace {

// The same number always gives the same miner, so unchanged ones match in both scans. Number 1
// ends in 001eef, which is 7919 in hex.
ScanMiner farmMiner(int n)
{
    return {QStringLiteral("10.12.1.%1").arg(n),
            QStringLiteral("02:1c:%1").arg(n * 7919, 6, 16, QLatin1Char('0')),
            QStringLiteral("0201000032a1%1").arg(n * 7919, 6, 16, QLatin1Char('0')),
            n % 3 ? QStringLiteral("K7") : QStringLiteral("K7 Pro"),
            QStringLiteral("K7-2024-06-18"),
            QStringLiteral("stratum+tcp://pool.example.org:3333")};
}

ScanDiffResult sampleDiff()
{
    QList<ScanMiner> before;
    for (int n = 1; n <= 62; ++n)
        before.append(farmMiner(n));
    QList<ScanMiner> after;
    // Stopping at 60 leaves out miners 61 and 62, which makes them the two that are gone.
    for (int n = 1; n <= 60; ++n) {
        ScanMiner miner = farmMiner(n);
        if (n == 9)
            miner.firmware = QStringLiteral("K7-2024-11-02");
        if (n == 18)
            miner.ip = QStringLiteral("10.12.1.77");
        after.append(miner);
    }
    // Number 90 is outside both loops, so its identifiers are new to the comparison.
    ScanMiner added = farmMiner(90);
    added.ip = QStringLiteral("10.12.1.63");
    after.append(added);

    ScanDiffResult result;
    result.scan.id = 2;
    result.scan.placeId = PlaceService::to() ? PlaceService::to()->currentPlaceId() : QString();
    result.scan.finishedMs = QDateTime(QDate(2026, 12, 15), QTime(9, 31)).toMSecsSinceEpoch();
    // 42 seconds earlier, so the scan runs from 09:30:18 to 09:31:00.
    result.scan.startedMs = result.scan.finishedMs - 42000;
    result.scan.askedCount = 254;
    result.scan.answeredCount = int(after.size());
    result.previousScanId = 1;
    result.entries = ScanDiff::compare(before, after);
    return result;
}

} // namespace

void GalleryScanHistory::showBanner(QWidget *)
{
    if (PcHomeController *home = ServiceRegistry::find<PcHomeController>())
        home->setScanDiff(sampleDiff());
}

void GalleryScanHistory::openList(QWidget *window)
{
    showBanner(window);
    if (PcHomeController *home = ServiceRegistry::find<PcHomeController>())
        home->openScanDiff();
}
