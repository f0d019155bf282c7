#pragma once

#include "test_env.h"

#include "utils/hi_cache.h"
#include "utils/hi_constant.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A private settings store and log file for one test: the INI file lives in a temporary
// directory, which is also the working directory (so ./log_file1.txt lands there).
// restart() forgets everything loaded in memory, as a new run of the program would.
class SettingsSandbox final {
public:
    SettingsSandbox() : m_oldCwd(QDir::currentPath())
    {
        tallowUseTestPaths();
        QDir::setCurrent(m_dir.path());
        HiCache::setStorageDirectory(m_dir.path());
        restart();
    }
    ~SettingsSandbox()
    {
        HiCache::reset();
        HiCache::setStorageDirectory(QString());
        HiConstant::forgetSettingConfig();
        QDir::setCurrent(m_oldCwd);
    }
    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;

    void restart()
    {
        HiCache::reset();
        HiConstant::forgetSettingConfig();
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString iniPath() const { return QDir(m_dir.path()).filePath(QString(HiCache::fileName)); }

    QByteArray iniBytes() const { return readAll(iniPath()); }
    QString logText() const
    {
        return QString::fromUtf8(readAll(QDir(m_dir.path()).filePath(QStringLiteral("log_file1.txt"))));
    }

private:
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_oldCwd;
};
