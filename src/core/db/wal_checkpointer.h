#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

// Moves the write-ahead log of one SQLite database into the database file on a thread of
// its own, through a connection of its own.
//
// SQLite's automatic checkpoint runs inside the commit that crosses its threshold: on the
// connection's thread, copying megabytes and syncing the file. For the database of the UI
// thread that is a pause of tens of milliseconds every few hundred saved rows of a scan.
// With this checkpointer the owner switches the automatic checkpoint off and only reports
// its commits; a passive checkpoint then runs here, at most once per interval. A passive
// checkpoint never waits for, nor blocks, the owner's readers and writers.
class WalCheckpointer final {
public:
    // Opens the second connection to the database file (waits until the thread has tried).
    explicit WalCheckpointer(const QString &databasePath,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(500));
    // Lets a running checkpoint finish, then closes the connection and ends the thread.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // False when the connection could not be opened: the owner then keeps SQLite's own
    // automatic checkpoint.
    bool isReady() const { return m_ready; }

    // Called by the owner after a commit; cheap, never waits for a checkpoint.
    void afterCommit();

    // Checkpoints completed so far (for tests and diagnostics).
    int checkpointCount() const;

private:
    void _run(const QString &databasePath, std::promise<bool> *opened);

    const std::chrono::milliseconds m_interval;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_stop = false;
    int m_checkpoints = 0;
    bool m_ready = false;
    std::thread m_thread;
};
