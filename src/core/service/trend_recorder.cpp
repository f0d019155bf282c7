/*
 * Hands a finished scan's place id and the current time to the trend store, turning a missing
 * store or a thrown std::exception into a return of 0.
 */
#include "service/trend_recorder.h"

#include "db/trend_store.h"
#include "service/db_service.h"
#include "utils/logger.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <exception>

int TrendRecorder::afterScan(const QString &placeId)
{
    DbService *db = DbService::to();
    TrendStore *store = db ? db->trendStore() : nullptr;
    if (!store)
        return 0;
    try {
        // Spans recordScan() alone, so the logged milliseconds are the storing time.
        QElapsedTimer timer;
        timer.start();
        const int stored = store->recordScan(QDateTime::currentSecsSinceEpoch(), placeId);
        Logger::log(QStringLiteral("保存趋势数据 %1 条, 耗时: [%2]ms").arg(stored).arg(timer.elapsed()));
        return stored;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("保存趋势数据失败 - ") + QString::fromUtf8(e.what()));
        return 0;
    }
}
