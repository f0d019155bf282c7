/*
 * Reads and writes the retention period through HiCache, falling back to the default when the
 * stored value is missing, unreadable or out of range.
 */
#include "db/trend_retention.h"

#include "utils/hi_cache.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <algorithm>

int TrendRetention::checked(int stored)
{
    if (stored >= kMinDays && stored <= kMaxDays)
        return stored;
    Logger::log(QStringLiteral("趋势数据保留天数 [%1] 超出范围 (%2-%3), 使用默认值 %4")
                    .arg(stored)
                    .arg(kMinDays)
                    .arg(kMaxDays)
                    .arg(kDefaultDays));
    return kDefaultDays;
}

int TrendRetention::days()
{
    try {
        const std::optional<int> stored = HiCache::getInstance()->getInt(QString(HiCache::trendRetentionDaysKey));
        return stored ? checked(*stored) : kDefaultDays;
    } catch (const HiError &e) {
        Logger::log(QStringLiteral("读取趋势数据保留天数失败, 使用默认值 - ") + e.message());
        return kDefaultDays;
    }
}

int TrendRetention::setDays(int days)
{
    // Clamps where checked() falls back: 400 is stored as 365 here, while a stored 400 is read as
    // 30. Errors from setInt are not caught here.
    const int value = std::clamp(days, kMinDays, kMaxDays);
    HiCache::getInstance()->setInt(QString(HiCache::trendRetentionDaysKey), value);
    return value;
}
