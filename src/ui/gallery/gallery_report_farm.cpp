/*
 * Builds report screens over status tables of their own and switches the window to the report
 * destination. Each page factory goes through withReportModel, which puts a HomeViewModel over the
 * table from reportDao into the service registry before the page is made.
 */
#include "gallery/gallery_report_farm.h"

#include "gallery/gallery_home_farm.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "mvvm/home/home_binding.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_report/pc_report_page.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"

#include <QCoreApplication>

namespace {

// A status table in the gallery's throwaway directory, filled once per run.
MachineLogDao *reportDao(bool withMiners)
{
    static MachineLogDao *farm = nullptr;
    static MachineLogDao *empty = nullptr;
    // A reference to the static pointer, so the assignment below is remembered and later calls
    // return the same table.
    MachineLogDao *&dao = withMiners ? farm : empty;
    if (dao)
        return dao;
    // Set before instance() is asked for the database, so that it is opened in this directory.
    HiDBManager::setStorageDirectory(HiCache::storageDirectory());
    dao = new MachineLogDao(HiDBManager::instance(withMiners ? QStringLiteral("gallery_report_farm")
                                                             : QStringLiteral("gallery_report_empty")));
    dao->cleanMachineLog();
    if (!withMiners)
        return dao;
    QList<MachineLogModel> rows;
    for (int n = 1; n <= 60; ++n) {
        MachineLogModel row;
        row.ip = QStringLiteral("10.12.1.%1").arg(n);
        row.dna = QStringLiteral("0201000032a1%1").arg(n * 7919, 6, 16, QLatin1Char('0'));
        // Row 12 gets 57180.40 and row 41 gets 69699.70. The last branch spreads the others from
        // 100000 to just over 140000: row 1 gets 107932.37.
        if (n == 7 || n == 33 || n == 50)
            row.ghsspd = QStringLiteral("0"); // offline or not hashing
        else if (n == 12 || n == 41)
            row.ghsspd = QString::number(52000 + n * 431.7, 'f', 2); // a failing hash board
        else
            row.ghsspd = QString::number(100000 + (n * 7919) % 40000 + (n % 9) * 13.37, 'f', 2);
        rows << row;
    }
    dao->saveBatchMachineLog(rows);
    return dao;
}

// Registers a home view model over the report table for as long as `page` lives.
QWidget *withReportModel(bool withMiners, QWidget *(*makePage)())
{
    auto *model = ServiceRegistry::put(new HomeViewModel(reportDao(withMiners)));
    model->doInit();
    QWidget *page = makePage();
    // Put again with the page, after makePage(), so this model is the registered one even if
    // makePage() registered another.
    ServiceRegistry::put(model, page);
    QObject::connect(page, &QObject::destroyed, qApp, [] { HomeBinding().dependencies(); });
    return page;
}

} // namespace

QWidget *GalleryReportFarm::mainPage()
{
    return withReportModel(true, GalleryHomeFarm::page);
}

QWidget *GalleryReportFarm::emptyMainPage()
{
    return withReportModel(false, GalleryHomeFarm::page);
}

QWidget *GalleryReportFarm::pcReportPage()
{
    // The return type is spelled out because a lambda returning PcReportPage * would not convert
    // to the function pointer withReportModel takes.
    return withReportModel(true, []() -> QWidget * { return new PcReportPage; });
}

void GalleryReportFarm::chooseReport(QWidget *)
{
    // Either layout's controller may be missing, so each is switched only if registered.
    if (auto *desktop = ServiceRegistry::find<PcNavigatorController>())
        desktop->handleScreenChanged(PcNavigatorController::kReport);
    if (auto *compact = ServiceRegistry::find<MainViewModel>())
        compact->changeIndex(MainViewModel::kReport);
}
