#pragma once

#include "settings_sandbox.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "service/place_service.h"

#include <memory>

// A settings sandbox with the status and scan-address tables of its own and a started place
// service whose current place limits the status reads, as the program has them after start-up.
// Destroyed in the reverse order, closing the database before the sandbox goes.
class FarmStore final {
public:
    FarmStore() : box(std::make_unique<SettingsSandbox>())
    {
        HiDBManager::setStorageDirectory(box->path());
        HiDBManager *db = HiDBManager::instance(QStringLiteral("machine_log_table"));
        scanIpDao = std::make_unique<ScanIpDao>(db);
        logDao = std::make_unique<MachineLogDao>(db);
        places = std::make_unique<PlaceService>(scanIpDao.get());
        places->init();
        logDao->setPlaceIdProvider([this] { return places->currentPlaceId(); });
    }
    ~FarmStore()
    {
        places.reset();
        logDao.reset();
        scanIpDao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        box.reset();
    }
    FarmStore(const FarmStore &) = delete;
    FarmStore &operator=(const FarmStore &) = delete;

    bool isValid() const { return box->isValid(); }

    std::unique_ptr<SettingsSandbox> box;
    std::unique_ptr<ScanIpDao> scanIpDao;
    std::unique_ptr<MachineLogDao> logDao;
    std::unique_ptr<PlaceService> places;
};
