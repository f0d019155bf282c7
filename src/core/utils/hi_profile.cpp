#include "utils/hi_profile.h"

#include "db/hi_db_manager.h"
#include "utils/hi_cache.h"

#include <QDir>

void HiProfile::use(const QString &directory)
{
    const QString path = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
    HiCache::setStorageDirectory(path);
    HiDBManager::setStorageDirectory(path);
}

QString HiProfile::applyEnvironment()
{
    const QString directory = qEnvironmentVariable(kEnvironmentVariable);
    if (directory.isEmpty())
        return QString();
    use(directory);
    return QDir(directory).absolutePath();
}
