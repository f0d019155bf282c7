/*
 * Drives the store's folding and pruning from one single-shot timer. startFolding and startIfDue
 * set a flag and arm it; _slice does one piece of work and arms it again while work remains.
 * Folding goes first, so a prune pass under way pauses and resumes once folding ends.
 */
#include "db/trend_pruner.h"

#include "db/trend_store.h"
#include "utils/logger.h"

#include <exception>

TrendPruner::TrendPruner(TrendStore *store, QObject *parent) : QObject(parent), m_store(store)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSliceGapMs);
    connect(&m_timer, &QTimer::timeout, this, &TrendPruner::_slice);
}

bool TrendPruner::startIfDue(qint64 now, qint64 cutoff)
{
    // After a start at 10000, 13599 is refused and 13600 accepted. A clock set back below
    // m_lastStart does not hold up a new pass.
    if (m_running || (m_started && now - m_lastStart < kPassEverySecs && now >= m_lastStart))
        return false;
    m_started = true;
    m_lastStart = now;
    m_running = true;
    m_cutoff = cutoff;
    m_deleted = 0;
    if (!m_timer.isActive())
        m_timer.start();
    return true;
}

void TrendPruner::startFolding()
{
    m_folding = true;
    if (!m_timer.isActive())
        m_timer.start();
}

void TrendPruner::_slice()
{
    if (m_folding) {
        // Folding first: the samples of a scan wait in the recent table until moved.
        bool done = true;
        try {
            // A throw leaves done true, which ends folding instead of retrying at every timer
            // tick.
            done = m_store->foldSlice();
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("整理趋势数据失败 - ") + QString::fromUtf8(e.what()));
        }
        if (done) {
            m_folding = false;
            emit folded();
        }
        if (m_folding || m_running)
            m_timer.start();
        return;
    }
    if (!m_running)
        return;
    bool done = false;
    try {
        int removed = 0;
        done = m_store->pruneSlice(m_cutoff, &removed);
        m_deleted += removed;
    } catch (const std::exception &e) {
        m_running = false;
        Logger::log(QStringLiteral("清理过期趋势数据失败 - ") + QString::fromUtf8(e.what()));
        emit finished(false, m_deleted);
        return;
    }
    if (!done) {
        m_timer.start();
        return;
    }
    // Cleared before the signal, so a connected slot already sees isRunning() as false.
    m_running = false;
    if (m_deleted > 0)
        Logger::log(QStringLiteral("清理过期趋势数据完毕, 删除 %1 条").arg(m_deleted));
    emit finished(true, m_deleted);
}
