#include "service/profile_lock.h"

#include <QDir>
#include <QLockFile>

ProfileLock::ProfileLock(const QString &directory)
    : m_path(QDir(directory).filePath(QString::fromLatin1(kFileName))), m_file(std::make_unique<QLockFile>(m_path))
{
    // Age says nothing about a scan: a large farm takes longer than any fixed limit. Only a
    // holder that is no longer running leaves a stale lock.
    m_file->setStaleLockTime(0);
}

ProfileLock::~ProfileLock() = default;

ProfileLock::Result ProfileLock::tryTake()
{
    if (m_file->isLocked())
        return Result::Taken;
    if (m_file->tryLock(0))
        return Result::Taken;
    return m_file->error() == QLockFile::LockFailedError ? Result::Busy : Result::Unavailable;
}

void ProfileLock::release()
{
    if (m_file->isLocked())
        m_file->unlock();
}

bool ProfileLock::isHeld() const
{
    return m_file->isLocked();
}

qint64 ProfileLock::holderPid() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_file->getLockInfo(&pid, &host, &application) ? pid : 0;
}
