/*
 * Opens the miner database and builds the data-access objects on one shared manager, followed by
 * the scan history and alerts that work on top of them. Until init() has run, the accessors return
 * nullptr. Writes reported by the status table's object are passed on as machineLogChanged().
 */
#include "service/db_service.h"

#include "db/alert_state_dao.h"
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/machine_log_schema.h"
#include "db/scan_history_dao.h"
#include "db/scan_ip_dao.h"
#include "db/trend_store.h"
#include "service/place_service.h"
#include "service/scan_alerts.h"
#include "service/scan_history.h"
#include "service/service_registry.h"

#include <QDir>

DbService::DbService(QObject *parent) : QObject(parent) {}

DbService::~DbService() = default;

DbService *DbService::to()
{
    return ServiceRegistry::find<DbService>();
}

DbService *DbService::init()
{
    _initDb();
    return this;
}

void DbService::_initDb()
{
    m_manager = HiDBManager::instance(QString(kDatabaseName), &MachineLogSchema::schema());
    // The constructors request the tables and their indexes.
    m_machineLogDao = std::make_unique<MachineLogDao>(m_manager);
    m_machineLogDao->setChangeListener([this] { emit machineLogChanged(); });
    m_scanIpDao = std::make_unique<ScanIpDao>(m_manager);
    m_scanHistoryDao = std::make_unique<ScanHistoryDao>(m_manager);
    m_scanHistory = std::make_unique<ScanHistory>(m_scanHistoryDao.get());
    m_alertStateDao = std::make_unique<AlertStateDao>(m_manager);
    // The name is looked up when the callback runs, so it follows the place list of that moment.
    // No registered service, an unknown id or a place without a name gives an empty string.
    m_scanAlerts = std::make_unique<ScanAlerts>(m_alertStateDao.get(), [](const QString &placeId) {
        const PlaceService *places = PlaceService::to();
        if (!places)
            return QString();
        for (const Place &place : places->placeList()) {
            if (place.id.value_or(QString()) == placeId)
                return place.placeName.value_or(QString());
        }
        return QString();
    });
    // Members are destroyed in reverse order of declaration, so m_scanAlerts goes before the
    // history it watches.
    m_scanAlerts->watch(m_scanHistory.get());
    m_trendStore = std::make_unique<TrendStore>(m_manager);
}

QString DbService::databasePath()
{
    return QDir::toNativeSeparators(
        QDir(HiDBManager::storageDirectory()).filePath(QString(kDatabaseName) + QStringLiteral(".db")));
}
