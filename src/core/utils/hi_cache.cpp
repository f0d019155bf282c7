#include "utils/hi_cache.h"

#include "utils/hi_error.h"
#include "utils/ini_file_check.h"
#include "utils/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

HiCache *s_instance = nullptr;
QString s_directory;

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The file may hold pool passwords and the miners' administrator password: keep it private.
// Only ever takes permissions away - an operator who made the file read-only keeps it so.
void restrictToOwner(const QString &path)
{
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile file(path);
    const QFileDevice::Permissions current = file.permissions();
    if (current & kOthers)
        file.setPermissions(current & ~kOthers);
}

// Text a settings file can hold: UTF-8 without NUL bytes. Anything else is some other file
// (or a damaged one) that the INI reader would read as a few odd keys and then overwrite.
bool looksLikeText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    Q_UNUSED(text)
    return !decoder.hasError();
}

// A stored value as text: numbers and booleans as the INI reader gives them back, and with
// joinLists a hand-edited line with unquoted commas (which the reader turns into a list)
// joined again. Nothing for any other type.
std::optional<QString> storedText(const QVariant &v, bool joinLists)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toString();
    case QMetaType::QStringList:
        if (joinLists)
            return v.toStringList().join(QLatin1Char(','));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Every password the file holds: the device administrator's and each pool's.
QStringList secretsOf(const QSettings &settings)
{
    QStringList secrets;
    if (const auto admin = storedText(settings.value(QString(HiCache::deviceAdminPasswordKey)), true))
        secrets.append(*admin);
    const QByteArray pools = settings.value(QString(HiCache::poolSettingKey)).toString().toUtf8();
    const QJsonArray list = QJsonDocument::fromJson(pools).array();
    for (const QJsonValue &pool : list) {
        const QJsonValue password = pool.toObject().value(QStringLiteral("password"));
        if (password.isString())
            secrets.append(password.toString());
    }
    return secrets;
}

std::optional<qint64> storedNumber(const QSettings &settings, QLatin1StringView key)
{
    bool ok = false;
    const qint64 value = settings.value(QString(key)).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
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
        m_problem = LoadProblem::NoDirectory;
        return;
    }
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir)) {
            Logger::log(QStringLiteral("设置存储加载失败: 无法创建目录 ") + dir);
            m_problem = LoadProblem::NoDirectory;
            return;
        }
        QFile::setPermissions(dir, kOwnerOnlyDir);
    }
    const QString path = QDir(dir).absoluteFilePath(QString(fileName));
    m_problem = _open(path);
    if (m_problem != LoadProblem::None)
        Logger::log(QStringLiteral("设置存储加载失败: 文件无法读取、只读、格式错误或来自更新的版本 ") + path);
}

HiCache::LoadProblem HiCache::_open(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        // Created private before QSettings ever writes it; later atomic writes keep the mode.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile)) {
            Logger::log(QStringLiteral("设置存储加载失败: 无法创建文件 ") + path + QStringLiteral(" - ") +
                        file.errorString());
            return LoadProblem::CannotCreate;
        }
        file.close();
    }
    // Nothing below touches a file it refuses: the operator's settings stay as they were.
    if (!file.open(QIODevice::ReadOnly))
        return LoadProblem::Unreadable;
    const QByteArray bytes = file.readAll();
    file.close();
    // Writes would fail one by one while the window shows them as saved. The owner's write
    // bit counts too: the superuser's access check passes on a file made read-only on purpose.
    if (!QFileInfo(path).isWritable() || !(file.permissions() & QFileDevice::WriteOwner))
        return LoadProblem::ReadOnly;
    if (!looksLikeText(bytes))
        return LoadProblem::NotSettings;
    if (const std::optional<QString> streamed = IniFileCheck::firstStreamedValue(bytes)) {
        Logger::log(QStringLiteral("设置文件中有本程序从不写入的二进制值, 拒绝读取: ") + *streamed);
        return LoadProblem::NotSettings;
    }

    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->allKeys(); // parse now, so a broken file is noticed before anything reads it
    if (settings->status() != QSettings::NoError)
        return LoadProblem::NotSettings;
    const QVariant stamp = settings->value(QString(formatVersionKey));
    if (stamp.isValid()) {
        bool ok = false;
        const int version = stamp.toInt(&ok);
        if (!ok)
            return LoadProblem::NotSettings;
        if (version > formatVersion)
            return LoadProblem::NewerFormat;
    }
    restrictToOwner(path);

    QMutexLocker lock(&m_mutex);
    m_settings = std::move(settings);
    m_filePath = path;
    _publishLogSettings();
    return LoadProblem::None;
}

void HiCache::_publishLogSettings() const
{
    Logger::setSecrets(secretsOf(*m_settings));
    const std::optional<qint64> maxBytes = storedNumber(*m_settings, logMaxBytesKey);
    const std::optional<qint64> kept = storedNumber(*m_settings, logKeptFilesKey);
    Logger::setRotation(maxBytes.value_or(Logger::defaultMaxBytes), int(kept.value_or(Logger::defaultKeptFiles)));
}

HiCache::LoadProblem HiCache::loadProblem() const
{
    return m_problem;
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
    if (!m_settings->contains(QString(formatVersionKey)))
        m_settings->setValue(QString(formatVersionKey), formatVersion);
    if (value)
        m_settings->setValue(key, *value);
    else
        m_settings->remove(key);
    m_settings->sync();
    restrictToOwner(m_filePath);
    if (key == poolSettingKey || key == deviceAdminPasswordKey || key == logMaxBytesKey || key == logKeptFilesKey)
        _publishLogSettings();
    if (m_settings->status() != QSettings::NoError)
        Logger::log(QStringLiteral("设置写入失败: ") + key + QStringLiteral(" -> ") + m_filePath);
}

std::optional<QString> HiCache::getString(const QString &key) const
{
    const QVariant v = read(key);
    if (!v.isValid())
        return std::nullopt;
    if (auto text = storedText(v, false))
        return text;
    // e.g. a hand-edited line with unquoted commas, which the INI reader turns into a list
    wrongType(key, "a text");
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

void HiCache::refresh()
{
    QMutexLocker lock(&m_mutex);
    if (m_settings)
        m_settings->sync();
}

void HiCache::remove(const QString &key)
{
    write(key, nullptr);
}

// The miners' login as the operator wrote it: a hand-edited value with unquoted commas comes
// back from the INI reader as a list and is joined again; anything else unreadable falls back to
// the default (logged by key only, never by value).
QString HiCache::_loginText(QLatin1StringView key, QLatin1StringView fallback) const
{
    const QVariant v = read(QString(key));
    if (!v.isValid())
        return QString(fallback);
    if (auto text = storedText(v, true))
        return *text;
    Logger::log(QStringLiteral("设置项无法读取, 使用默认值: ") + QString(key));
    return QString(fallback);
}

QString HiCache::deviceAdminUser() const
{
    return _loginText(deviceAdminUserKey, defaultDeviceAdminUser);
}

QString HiCache::deviceAdminPassword() const
{
    return _loginText(deviceAdminPasswordKey, defaultDeviceAdminPassword);
}
