/*
 * Points the settings store, the miner database and the log at one chosen directory, or at their
 * defaults, and creates the directories that the log needs.
 */
#include "utils/hi_profile.h"

#include "db/hi_db_manager.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

void HiProfile::use(const QString &directory)
{
    // Empty must stay empty, since QDir would turn it into the current directory.
    const QString path = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
    HiCache::setStorageDirectory(path);
    HiDBManager::setStorageDirectory(path);
    if (!path.isEmpty())
        makeDirectory(path);
    Logger::setDirectory(path);
}

QString HiProfile::applyEnvironment()
{
    const QString directory = qEnvironmentVariable(kEnvironmentVariable);
    if (!directory.isEmpty()) {
        use(directory);
        return QDir(directory).absolutePath();
    }
    // Comes first because it also resets the log directory, which is then set below.
    use(QString());
    const QString logDirectory = defaultDirectory();
    if (!logDirectory.isEmpty()) {
        makeDirectory(logDirectory);
        Logger::setDirectory(logDirectory);
    }
    return QString();
}

QString HiProfile::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void HiProfile::makeDirectory(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    // Missing parents get default permissions; only the last directory is owner-only, and an
    // existing one keeps its permissions.
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // The log holds the farm's addresses and the miners' replies: for its owner only.
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
