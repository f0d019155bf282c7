/*
 * Runs passive checkpoints of one database's write-ahead log on a background thread. The owner's
 * commits only set a flag under the mutex and wake the thread; it waits for that flag, then for
 * what is left of the interval, and checkpoints with the mutex released. The constructor returns
 * after the thread's attempt to open its connection, the destructor after the thread has ended.
 */
#include "db/wal_checkpointer.h"

#include "utils/logger.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <future>

WalCheckpointer::WalCheckpointer(const QString &databasePath, std::chrono::milliseconds interval) : m_interval(interval)
{
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    // The thread gets its own copy of the path but only a pointer to the local promise, so the
    // constructor must not return before the value is set.
    m_thread = std::thread(&WalCheckpointer::_run, this, databasePath, &opened);
    m_ready = result.get();
}

WalCheckpointer::~WalCheckpointer()
{
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // check of it and its sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void WalCheckpointer::afterCommit()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_wake.notify_one();
}

int WalCheckpointer::checkpointCount() const
{
    std::lock_guard lock(m_mutex);
    return m_checkpoints;
}

void WalCheckpointer::_run(const QString &databasePath, std::promise<bool> *opened)
{
    static std::atomic<int> counter{0};
    // Qt replaces a connection added under an existing name, so each instance takes a new number.
    const QString connection = QStringLiteral("tallow_checkpoint_%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath);
        const bool ok = db.isValid() && db.open();
        if (!ok)
            Logger::log(QStringLiteral("日志检查点连接打开失败: ") + db.lastError().text());
        opened->set_value(ok); // the constructor returns from here on; `opened` is gone
        std::unique_lock lock(m_mutex);
        // Backdated by one interval, so the first commit is checkpointed without a wait.
        auto last = std::chrono::steady_clock::now() - m_interval;
        while (ok && !m_stop) {
            m_wake.wait(lock, [this] { return m_pending || m_stop; });
            // Commits come in bursts during a scan: one checkpoint per interval covers them all.
            if (m_wake.wait_until(lock, last + m_interval, [this] { return m_stop; }))
                break;
            // Cleared before the checkpoint runs: a commit arriving meanwhile sets it again and
            // gets a round of its own.
            m_pending = false;
            lock.unlock();
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
                Logger::log(QStringLiteral("日志检查点失败: ") + query.lastError().text());
            query.finish();
            last = std::chrono::steady_clock::now();
            lock.lock();
            ++m_checkpoints;
        }
        lock.unlock();
        db.close();
    }
    // Runs outside the block above, because Qt requires the connection's handles and queries to be
    // gone before it is removed.
    QSqlDatabase::removeDatabase(connection);
}
