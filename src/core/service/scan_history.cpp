/*
 * Stores a completed scan and works out how it differs from the place's scan before it.
 * recordScan() writes on the caller's thread, then _compareInBackground() queues compareStored()
 * on a one-thread pool, where both scans are read back over a separate read-only SQLite
 * connection. The result returns through a queued call to _onCompared(), which updates m_latest
 * and picks the signal. The worker itself never touches m_latest or m_recorded, so they have no
 * lock. loadLatestDiff() takes the same path without recording anything.
 */
#include "service/scan_history.h"

#include "db/hi_db_error.h"
#include "db/scan_history_dao.h"
#include "engine/scan_diff.h"
#include "utils/logger.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThreadPool>

#include <atomic>
#include <exception>

namespace {

// Reads both scans through a connection of this thread's own and compares them.
ScanDiffResult compareStored(const QString &file, const ScanRecord &scan, const std::optional<ScanRecord> &previous,
                             const std::optional<QSet<QString>> &asked)
{
    ScanDiffResult result;
    result.scan = scan;
    // A first scan has nothing to be compared with: the result carries the scan and no entries,
    // and no connection is opened.
    if (!previous)
        return result;
    result.previousScanId = previous->id;
    // Qt keeps connection names process-wide, and adding a name already in use replaces that
    // connection. The counter is atomic because each ScanHistory has a worker thread of its own.
    static std::atomic<int> counter{0};
    const QString connection = QStringLiteral("tallow_scan_history_%1").arg(++counter);
    QString failure;
    {
        // The handle has to be gone before removeDatabase() runs, or Qt warns that the connection
        // is still in use. Hence the inner block, and hence a failure is carried out of it as text
        // and thrown only after the removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            try {
                result.entries = ScanDiff::compare(ScanHistoryDao::minersOf(db, previous->id),
                                                   ScanHistoryDao::minersOf(db, scan.id), asked);
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            db.close();
        } else {
            failure = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw HiDbError(QStringLiteral("scan comparison"), failure);
    return result;
}

} // namespace

ScanHistory::ScanHistory(ScanHistoryDao *dao, QObject *parent)
    : QObject(parent), m_dao(dao), m_pool(std::make_unique<QThreadPool>())
{
    // With one worker a later comparison cannot overtake an earlier one, so the last insert into
    // m_latest belongs to the newest request.
    m_pool->setMaxThreadCount(1);
}

ScanHistory::~ScanHistory()
{
    m_pool->waitForDone(); // a comparison posts back to this object
}

std::optional<ScanRecord> ScanHistory::recordScan(const QString &placeId, qint64 startedMs, qint64 finishedMs,
                                                  const QStringList &askedIps)
{
    ScanRecord scan;
    std::optional<ScanRecord> previous;
    try {
        scan = m_dao->recordScan(placeId, startedMs, finishedMs, int(askedIps.size()));
        // The scan just stored is the first of the two, so the one to compare with sits at index
        // 1; a list of one means this is the place's first scan.
        const QList<ScanRecord> last = m_dao->lastScans(placeId, 2);
        if (last.size() > 1)
            previous = last.at(1);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("扫描记录保存失败 - ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    // Noted before the comparison is queued, so a load still on its way for this place is dropped
    // in _onCompared() and cannot replace the newer result.
    m_recorded.insert(placeId, scan.id);
    _compareInBackground(scan, previous, askedIps, true);
    return scan;
}

std::optional<ScanDiffResult> ScanHistory::latestDiff(const QString &placeId) const
{
    const auto known = m_latest.constFind(placeId);
    if (known == m_latest.constEnd())
        return std::nullopt;
    return *known;
}

bool ScanHistory::loadLatestDiff(const QString &placeId)
{
    QList<ScanRecord> last;
    try {
        last = m_dao->lastScans(placeId, 2);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("读取扫描记录失败 - ") + QString::fromUtf8(e.what()));
        return false;
    }
    if (last.isEmpty())
        return true;
    // The addresses that scan asked are not kept: every miner of the scan before counts.
    _compareInBackground(last.at(0), last.size() > 1 ? std::optional<ScanRecord>(last.at(1)) : std::nullopt,
                         std::nullopt, false);
    return true;
}

void ScanHistory::_compareInBackground(const ScanRecord &scan, const std::optional<ScanRecord> &previous,
                                       const std::optional<QStringList> &asked, bool announce)
{
    // Fetched on the calling thread: the worker then has copies of all it needs and does not use
    // m_dao.
    const QString file = m_dao->databaseFile();
    m_pool->start([this, file, scan, previous, asked, announce] {
        QElapsedTimer timer;
        timer.start();
        ScanDiffResult result;
        result.scan = scan;
        bool ok = true;
        try {
            result = compareStored(file, scan, previous,
                                   asked ? std::optional<QSet<QString>>(QSet<QString>(asked->begin(), asked->end()))
                                         : std::nullopt);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("扫描对比失败 - ") + QString::fromUtf8(e.what()));
            ok = false;
        }
        if (ok)
            Logger::log(
                QStringLiteral("扫描对比完成, 场地: [%1] 矿机: [%2] 缺失: [%3] 新增: [%4] 迁移: [%5] 变更: [%6] "
                               "耗时: [%7]ms")
                    .arg(scan.placeId)
                    .arg(scan.answeredCount)
                    .arg(result.count(ScanDiffEntry::Kind::Missing))
                    .arg(result.count(ScanDiffEntry::Kind::New))
                    .arg(result.count(ScanDiffEntry::Kind::Moved))
                    .arg(result.count(ScanDiffEntry::Kind::Changed))
                    .arg(timer.elapsed()));
        // Queued with this object as context, the call runs on the object's own thread, and Qt
        // discards it if the object is destroyed before delivery.
        QMetaObject::invokeMethod(
            this, [this, result, announce, ok] { _onCompared(result, announce, ok); }, Qt::QueuedConnection);
    });
}

void ScanHistory::_onCompared(const ScanDiffResult &result, bool announce, bool ok)
{
    if (!ok)
        return;
    // A load started before a scan of the place was recorded in this run is out of date.
    if (!announce && m_recorded.contains(result.placeId()))
        return;
    // Stored before the signal, so a slot that calls latestDiff() already gets this result.
    m_latest.insert(result.placeId(), result);
    if (announce)
        emit scanCompared(result);
    else
        emit latestDiffLoaded(result);
}
