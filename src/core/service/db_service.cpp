#include "service/db_service.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/machine_log_schema.h"
#include "db/scan_ip_dao.h"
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
}

QString DbService::databasePath()
{
    return QDir::toNativeSeparators(
        QDir(HiDBManager::storageDirectory()).filePath(QString(kDatabaseName) + QStringLiteral(".db")));
}
