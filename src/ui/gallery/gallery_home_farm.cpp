/*
 * Registers the database and place services once, fills them with sixty invented miners, and
 * builds a new main page over them for each picture. page() runs ensureServices() first, then
 * renews the view model and the bindings. selectSome() finds the controller through the registry
 * and does nothing when none is registered.
 */
#include "gallery/gallery_home_farm.h"

#include "gallery/gallery_sheet_samples.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "mvvm/binding/initial_binding.h"
#include "mvvm/main/main_page.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"

#include <QDateTime>
#include <QItemSelectionModel>

namespace {

// One miner's status row, three of them abnormal.
MachineLogModel minerRow(int n, const QString &placeId)
{
    MachineLogModel row = GallerySheetSamples::farmRow(n, placeId, QStringLiteral("10.12.1.%1").arg(n),
                                                       QStringLiteral("255.255.255.0"), QStringLiteral("10.12.1.254"));
    if (n == 7 || n == 33)
        row.execType = QStringLiteral("1");
    if (n == 50)
        row.execType = QStringLiteral("2");
    return row;
}

// Both services being registered is taken as the sign that the farm is set up, so later pages
// reuse its rows.
void ensureServices()
{
    if (DbService::to() && PlaceService::to())
        return;
    // Never the operator's own database: the gallery's throwaway settings directory.
    HiDBManager::setStorageDirectory(HiCache::storageDirectory());
    // The order matters: PlaceService is built on a dao of the initialised DbService.
    DbService *db = ServiceRegistry::put((new DbService)->init());
    PlaceService *places = ServiceRegistry::put((new PlaceService(db->scanIpDao()))->init());
    if (places->currentEnableSegment().isEmpty())
        places->addNetworkSegmentAndExpand(*places->currentPlace(), QStringLiteral("10.12.1.1-60"), QString());
    MachineLogDao *dao = db->machineLogDao();
    // Asks for the current place at each call, so the dao follows when another farm is made
    // current.
    dao->setPlaceIdProvider([places] { return places->currentPlaceId(); });
    dao->cleanMachineLog();
    QList<MachineLogModel> rows;
    for (int n = 1; n <= 60; ++n)
        rows << minerRow(n, places->currentPlaceId());
    dao->saveBatchMachineLog(rows);
}

} // namespace

QWidget *GalleryHomeFarm::page()
{
    ensureServices();
    // Drops the view model of the previous page, so its state does not carry over into the new
    // one.
    ServiceRegistry::remove<MainViewModel>();
    InitialBinding().dependencies();
    return new MainPage;
}

void GalleryHomeFarm::selectSome(QWidget *)
{
    PcHomeController *home = ServiceRegistry::find<PcHomeController>();
    if (!home)
        return;
    QItemSelectionModel *selection = home->dataGridController();
    // Select adds to what is already selected; the row numbers count from 0.
    for (int row : {3, 4, 6})
        selection->select(home->dataSource()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
