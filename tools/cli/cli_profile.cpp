/*
 * Opens in two steps what a command needs to reach the miners' data. openSettings picks the
 * profile directory, loads the settings and sets the message language; openFarm then starts the
 * database service and, on its scan IP DAO, the place service, and hands both to ServiceRegistry.
 * The pointers kept here are borrowed from there and stay null until openFarm succeeds. A step
 * that fails returns false with a translated message in *problem.
 */
#include "cli_profile.h"

#include "cli_text.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"
#include "utils/hi_profile.h"
#include "utils/logger.h"

#include <QDir>

#include <exception>
#include <memory>

CliProfile::~CliProfile()
{
    // Services go before the connections, so that none is left holding a closed database. Pointers
    // taken from the accessors are dead from here on.
    ServiceRegistry::clear();
    HiDBManager::closeAll();
}

bool CliProfile::openSettings(QString *problem)
{
    const QString directory = HiProfile::applyEnvironment();
    Logger::log(QStringLiteral("命令行使用配置目录: ") + (directory.isEmpty() ? QStringLiteral("(默认)") : directory));
    const HiCache *cache = HiCache::preInit();
    if (!cache->isLoaded()) {
        const QString path =
            QDir::toNativeSeparators(QDir(HiCache::storageDirectory()).filePath(QString(HiCache::fileName)));
        QString key;
        // The message names the settings file, except when its directory could not be made: then
        // the directory is the path to look at.
        QString named = path;
        // There is no default, so a new LoadProblem value needs a case here, or key stays empty.
        switch (cache->loadProblem()) {
        case HiCache::LoadProblem::ReadOnly:
            key = QStringLiteral("命令行设置文件只读");
            break;
        case HiCache::LoadProblem::NoDirectory:
            key = QStringLiteral("命令行无法创建设置目录");
            named = QDir::toNativeSeparators(HiCache::storageDirectory());
            break;
        case HiCache::LoadProblem::CannotCreate:
            key = QStringLiteral("命令行无法创建设置文件");
            break;
        case HiCache::LoadProblem::NewerFormat:
            key = QStringLiteral("命令行设置文件版本更新");
            break;
        case HiCache::LoadProblem::NotSettings:
            key = QStringLiteral("命令行设置文件已损坏");
            break;
        case HiCache::LoadProblem::Unreadable:
        // A load that failed without a stated reason still needs a message, so None shares this
        // one.
        case HiCache::LoadProblem::None:
            key = QStringLiteral("命令行无法读取设置文件");
            break;
        }
        *problem = CliText::t(key, {{QStringLiteral("path"), named}});
        return false;
    }
    CliText::setLanguage(cache->getString(HiCache::i18nKey).value_or(QString()));
    return true;
}

bool CliProfile::openFarm(QString *problem)
{
    // Held by unique_ptr until init has passed: a throw frees the service, and the registry gets
    // nothing half-opened.
    auto db = std::make_unique<DbService>();
    try {
        db->init();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("命令行打开数据库失败: ") + QString::fromUtf8(e.what()));
        *problem = CliText::t(QStringLiteral("命令行无法打开数据库"),
                              {{QStringLiteral("path"), DbService::databasePath()},
                               {QStringLiteral("error"), QString::fromUtf8(e.what())}});
        return false;
    }
    DbService *service = ServiceRegistry::put(db.release());
    auto places = std::make_unique<PlaceService>(service->scanIpDao());
    try {
        places->init();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("命令行读取场地设置失败: ") + QString::fromUtf8(e.what()));
        *problem = CliText::t(QStringLiteral("命令行无法读取场地设置"),
                              {{QStringLiteral("error"), QString::fromUtf8(e.what())}});
        // The database service is registered by now; the destructor takes care of it.
        return false;
    }
    // Batch runs read the reboot pacing from the registered service, as in the window.
    m_places = ServiceRegistry::put(places.release());
    m_machineLog = service->machineLogDao();
    m_scanIps = service->scanIpDao();
    // The status reads are limited to the current place, as the window's grid.
    m_machineLog->setPlaceIdProvider([places = m_places] { return places->currentPlaceId(); });
    return true;
}
