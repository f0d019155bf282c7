#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The scan lock of a profile: one file, "scan.lock", next to the profile's database. Whoever
// empties and refills the status table holds it for the whole run - the window's scan and the
// command line's - so two programs on one profile never scan at once and neither empties the
// table under the other. The file names the holder's process; a lock left behind by a process
// that has ended (a crash, a kill) is taken over, however old it is, and a live holder's lock
// never goes stale, however long its scan runs.
class ProfileLock final {
public:
    enum class Result {
        Taken,       // held from now on, until release() or the destructor
        Busy,        // another process (or another lock of this one) holds it
        Unavailable, // the file cannot be made (no such directory, no permission)
    };

    static constexpr const char *kFileName = "scan.lock";

    explicit ProfileLock(const QString &directory);
    ~ProfileLock();
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

    // One attempt, without waiting.
    Result tryTake();
    void release();
    bool isHeld() const;
    QString filePath() const { return m_path; }
    // The process id the lock file names (0 when there is no readable lock file).
    qint64 holderPid() const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_file;
};
