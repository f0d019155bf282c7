#include "gallery/gallery_home_farm.h"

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

// One miner's status row, with values in the shapes a scan stores.
MachineLogModel minerRow(int n, const QString &placeId)
{
    MachineLogModel row;
    row.placeId = placeId;
    row.ip = QStringLiteral("10.12.1.%1").arg(n);
    row.dna = QStringLiteral("0201000032a1%1").arg(n * 7919, 6, 16, QLatin1Char('0'));
    row.type = n % 3 ? QStringLiteral("K7") : QStringLiteral("K7 Pro");
    row.ghsavg = QString::number(90000 + (n * 3571) % 38000 + (n % 7) * 0.37, 'f', 2);
    row.temp = QString::number(24 + n % 5);
    row.tmax = QString::number(72 + n % 9);
    row.tavg = QString::number(66 + n % 6);
    row.mtmax = QStringLiteral("%1 %2 %3").arg(80 + n % 7).arg(82 + n % 5).arg(79 + n % 8);
    row.elapsed = QString::number(86400 + n * 5431);
    row.status = QStringLiteral("S");
    row.fanr = QStringLiteral("%1%").arg(45 + n % 30);
    row.fanstatus = QStringLiteral("OK");
    row.ps = QStringLiteral("[0 1214 1248 205 2532 1247 2636]");
    row.ver = QStringLiteral("K7-2024-06-18");
    row.bootby = QStringLiteral("0x01.00000000");
    row.workmode = QString::number(n % 3);
    row.ipProtocol = n % 4 ? QStringLiteral("S") : QStringLiteral("D");
    row.mask = QStringLiteral("255.255.255.0");
    row.gateway = QStringLiteral("10.12.1.254");
    row.pool1Url = QStringLiteral("stratum+tcp://pool.example.org:3333");
    row.pool1StratumActive = 1;
    row.updateAt = QDateTime(QDate(2026, 12, 15), QTime(9, 30)).toMSecsSinceEpoch() + n * 1000;
    if (n == 7 || n == 33)
        row.execType = QStringLiteral("1");
    if (n == 50)
        row.execType = QStringLiteral("2");
    return row;
}

void ensureServices()
{
    if (DbService::to() && PlaceService::to())
        return;
    // Never the operator's own database: the gallery's throwaway settings directory.
    HiDBManager::setStorageDirectory(HiCache::storageDirectory());
    DbService *db = ServiceRegistry::put((new DbService)->init());
    PlaceService *places = ServiceRegistry::put((new PlaceService(db->scanIpDao()))->init());
    if (places->currentEnableSegment().isEmpty())
        places->addNetworkSegmentAndExpand(*places->currentPlace(), QStringLiteral("10.12.1.1-60"), QString());
    MachineLogDao *dao = db->machineLogDao();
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
    for (int row : {3, 4, 6})
        selection->select(home->dataSource()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
