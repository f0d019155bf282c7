#include "utils/hi_cache.h"

#include "utils/hi_error.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

HiCache *s_instance = nullptr;
QString s_directory;

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The file may hold pool passwords and the miners' administrator password: keep it private.
void restrictToOwner(const QString &path)
{
    QFile file(path);
    if (file.permissions() != kOwnerOnlyFile)
        file.setPermissions(kOwnerOnlyFile);
}

[[noreturn]] void wrongType(const QString &key, const char *expected)
{
    throw HiError(QStringLiteral("the stored value of \"%1\" is not %2").arg(key, QLatin1String(expected)));
}

} // namespace

HiCache *HiCache::preInit()
{
    return getInstance();
}

HiCache *HiCache::getInstance()
{
    if (!s_instance) {
        s_instance = new HiCache();
        s_instance->load();
    }
    return s_instance;
}

void HiCache::setStorageDirectory(const QString &path)
{
    s_directory = path;
}

QString HiCache::storageDirectory()
{
    if (!s_directory.isEmpty())
        return s_directory;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void HiCache::reset()
{
    delete s_instance;
    s_instance = nullptr;
}

HiCache::~HiCache()
{
    QMutexLocker lock(&m_mutex);
    if (m_settings)
        m_settings->sync();
}

void HiCache::load()
{
    const QString dir = storageDirectory();
    if (dir.isEmpty()) {
        Logger::log(QStringLiteral("设置存储加载失败: 找不到用户配置目录"));
        return;
    }
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir)) {
            Logger::log(QStringLiteral("设置存储加载失败: 无法创建目录 ") + dir);
            return;
        }
        QFile::setPermissions(dir, kOwnerOnlyDir);
    }
    const QString path = QDir(dir).absoluteFilePath(QString(fileName));
    QFile file(path);
    if (!file.exists()) {
        // Created private before QSettings ever writes it; later atomic writes keep the mode.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile)) {
            Logger::log(QStringLiteral("设置存储加载失败: 无法创建文件 ") + path + QStringLiteral(" - ") +
                        file.errorString());
            return;
        }
        file.close();
    }
    restrictToOwner(path);

    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->allKeys(); // parse now, so a broken file is noticed before anything reads it
    if (settings->status() != QSettings::NoError) {
        // Writing would replace the operator's settings with defaults: keep the file as it is.
        Logger::log(QStringLiteral("设置存储加载失败: 文件无法读取或格式错误 ") + path);
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_settings = std::move(settings);
    m_filePath = path;
}

bool HiCache::isLoaded() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings != nullptr;
}

QString HiCache::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_filePath;
}

QVariant HiCache::read(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_settings)
        return {};
    return m_settings->value(key);
}

void HiCache::write(const QString &key, const QVariant *value)
{
    QMutexLocker lock(&m_mutex);
    if (!m_settings)
        return;
    if (value)
        m_settings->setValue(key, *value);
    else
        m_settings->remove(key);
    m_settings->sync();
    restrictToOwner(m_filePath);
    if (m_settings->status() != QSettings::NoError)
        Logger::log(QStringLiteral("设置写入失败: ") + key + QStringLiteral(" -> ") + m_filePath);
}

std::optional<QString> HiCache::getString(const QString &key) const
{
    const QVariant v = read(key);
    if (!v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toString();
    default:
        // e.g. a hand-edited line with unquoted commas, which the INI reader turns into a list
        wrongType(key, "a text");
    }
}

std::optional<int> HiCache::getInt(const QString &key) const
{
    const QVariant v = read(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok)
            return n;
    } else if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        if (ok)
            return n;
    }
    wrongType(key, "an integer");
}

std::optional<bool> HiCache::getBool(const QString &key) const
{
    const QVariant v = read(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    wrongType(key, "a boolean");
}

void HiCache::setString(const QString &key, const QString &value)
{
    const QVariant v(value);
    write(key, &v);
}

void HiCache::setInt(const QString &key, int value)
{
    const QVariant v(value);
    write(key, &v);
}

void HiCache::setBool(const QString &key, bool value)
{
    const QVariant v(value);
    write(key, &v);
}

void HiCache::remove(const QString &key)
{
    write(key, nullptr);
}

QString HiCache::deviceAdminUser() const
{
    return getString(deviceAdminUserKey).value_or(QString(defaultDeviceAdminUser));
}

QString HiCache::deviceAdminPassword() const
{
    return getString(deviceAdminPasswordKey).value_or(QString(defaultDeviceAdminPassword));
}
