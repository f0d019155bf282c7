#include "app/global.h"

#include "app/startup_advice.h"
#include "db/hi_db_error.h"
#include "db/machine_log_dao.h"
#include "engine/auto_scan_timer.h"
#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "engine/scan_engine.h"
#include "engine/schedule_executor.h"
#include "feedback/farm_session_alerts.h"
#include "feedback/loading.h"
#include "i18n/app_locale.h"
#include "service/config_service.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "style/theme.h"
#include "utils/hi_cache.h"
#include "utils/hi_error.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <memory>

QString Global::settingsFilePath()
{
    return QDir::toNativeSeparators(QDir(HiCache::storageDirectory()).filePath(QString(HiCache::fileName)));
}

std::optional<StartupFailure> Global::init(QWidget *window)
{
    if (auto failure = openSettingsStore())
        return failure;
    Loading::configure(window);
    // Started one after the other: each is quick, and stopping at the first failure keeps
    // the later ones from writing their defaults into a profile that is about to be left.
    if (auto failure = startConfigService())
        return failure;
    if (auto failure = startDbService())
        return failure;
    if (auto failure = startPlaceService())
        return failure;

    // Grid and schedule reads are limited to the current place.
    DbService::to()->machineLogDao()->setPlaceIdProvider([] {
        const PlaceService *places = PlaceService::to();
        return places ? places->currentPlaceId() : QString();
    });
    startFarmSession();
    startScheduleExecutor();
    return std::nullopt;
}

void Global::startFarmSession()
{
    // The scans, the auto-scan and the operations live as long as the program, whichever
    // layout and pages are shown.
    DbService *db = DbService::to();
    auto *session = ServiceRegistry::put(new FarmSession(PlaceService::to(), db->machineLogDao(), db->scanIpDao()));
    // Whichever layout is shown (or none), a scan that cannot start or store, or an operation
    // left without miners, says why, once.
    FarmSessionAlerts::sayEngineAlerts(session->scanEngine(), session);
    FarmSessionAlerts::sayRunnerAlerts(session->batchRunner(), session);
    session->autoScanTimer()->startScanTimer();
}

void Global::startScheduleExecutor()
{
    // Schedules run for the whole life of the program, whichever layout is shown and while
    // the window is minimised, on the farm session's batch runner (their runs have no summary);
    // they wait while the session scans.
    FarmSession *session = FarmSession::to();
    auto *executor = new ScheduleExecutor(session->batchRunner(), DbService::to()->machineLogDao());
    executor->setScanningQuery([session] { return session->scanEngine()->isScanning(); });
    executor->install(PlaceService::to());
    ServiceRegistry::put(executor);
}

std::optional<StartupFailure> Global::openSettingsStore()
{
    const HiCache *cache = HiCache::preInit();
    if (cache->isLoaded())
        return std::nullopt;
    const QString path = settingsFilePath();
    return StartupFailure(StartupFailure::Stage::SettingsStore, path,
                          StartupAdvice::settingsProblem(cache->loadProblem(), path),
                          StartupAdvice::forSettings(cache->loadProblem()));
}

std::optional<StartupFailure> Global::startConfigService()
{
    auto service = std::make_unique<ConfigService>();
    service->setHooks({
        [] { AppLocale::initLocale(); },
        [] { Theme::instance()->init(); },
        [](const QString &code) { AppLocale::onLocaleUpdate(code); },
    });
    try {
        service->init();
    } catch (const std::exception &e) {
        return StartupFailure(StartupFailure::Stage::ConfigService, settingsFilePath(), errorText(e));
    }
    ServiceRegistry::put(service.release());
    return std::nullopt;
}

std::optional<StartupFailure> Global::startDbService()
{
    auto service = std::make_unique<DbService>();
    try {
        service->init();
    } catch (const HiDbError &e) {
        return StartupFailure(StartupFailure::Stage::DbService, DbService::databasePath(), errorText(e),
                              StartupAdvice::forDatabase(e.kind()));
    } catch (const std::exception &e) {
        return StartupFailure(StartupFailure::Stage::DbService, DbService::databasePath(), errorText(e));
    }
    ServiceRegistry::put(service.release());
    return std::nullopt;
}

std::optional<StartupFailure> Global::startPlaceService()
{
    auto service = std::make_unique<PlaceService>(DbService::to()->scanIpDao());
    try {
        service->init();
    } catch (const std::exception &e) {
        return StartupFailure(StartupFailure::Stage::PlaceService, settingsFilePath(), errorText(e));
    }
    // The command line may change the farms while the window is open.
    service->watchStore();
    ServiceRegistry::put(service.release());
    return std::nullopt;
}
