/*
 * Keeps the scan settings both in members and in HiCache. The two load steps fill the members from
 * the store, and each change method updates member and store before it emits. The thread count has
 * two copies, one in the object and one in the static s_threadCount that threadCount() reads from
 * any thread; loading and changing set both.
 */
#include "service/scan_settings.h"

#include "utils/hi_cache.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"
#include "utils/logger.h"

#include <cmath>

// Holds the default from the start, so threadCount() gives 8 when it is read before
// _loadIntervals() has run.
std::atomic<int> ScanSettings::s_threadCount{ScanSettings::kDefaultThreadCount};

namespace {

bool usableThreadCount(int count)
{
    return count >= ScanSettings::kMinThreadCount && count <= ScanSettings::kMaxThreadCount;
}

// The stored thread count, or the one in force written back when there is none. A value no
// choice could have stored (a hand-edited or damaged file) would make every scan and batch
// run fail to start, or start thousands of threads: the built-in default replaces it, logged.
int storedThreadCount(HiCache *cache, int inForce)
{
    const QString key(HiCache::threadCountIntervalKey);
    QString shown;
    try {
        const std::optional<int> stored = cache->getInt(key);
        if (!stored) {
            const int count = usableThreadCount(inForce) ? inForce : ScanSettings::kDefaultThreadCount;
            cache->setInt(key, count);
            return count;
        }
        if (usableThreadCount(*stored))
            return *stored;
        shown = QString::number(*stored);
    } catch (const std::exception &e) {
        shown = QString::fromUtf8(e.what());
    }
    // Reached by a value out of range and by a read that threw, whose message then stands in for
    // the value. A stored 64 is kept, while 0 or 65 is replaced by 8.
    Logger::log(QStringLiteral("存储的线程个数无效: [%1], 改用默认值 %2 (有效范围 %3 - %4)")
                    .arg(shown)
                    .arg(ScanSettings::kDefaultThreadCount)
                    .arg(ScanSettings::kMinThreadCount)
                    .arg(ScanSettings::kMaxThreadCount));
    cache->setInt(key, ScanSettings::kDefaultThreadCount);
    return ScanSettings::kDefaultThreadCount;
}

} // namespace

ScanSettings::ScanSettings(QObject *parent) : QObject(parent) {}

int ScanSettings::threadCount()
{
    return s_threadCount.load();
}

void ScanSettings::_loadScanLoop()
{
    // An absent key loads as off, whatever the member's initial value, and is not written back.
    m_enableScanLoop = HiCache::getInstance()->getBool(HiCache::enableLoopKey).value_or(false);
    emit enableScanLoopChanged(m_enableScanLoop);
}

void ScanSettings::_loadIntervals()
{
    HiCache *cache = HiCache::getInstance();
    if (const std::optional<int> interval = cache->getInt(HiCache::autoScanIntervalKey)) {
        m_autoScanSelectedValue = *interval;
    } else {
        // The first choice in the list, 5 minutes, is the default interval.
        m_autoScanSelectedValue = m_autoScanList.first();
        cache->setInt(HiCache::autoScanIntervalKey, m_autoScanSelectedValue);
    }

    const int count = storedThreadCount(cache, threadCount());
    m_threadCountSelectedValue = count;
    s_threadCount = count;
    Logger::log(QStringLiteral("初始化线程个数:") + QString::number(count));

    // Begins with the text of the delay in force, so an absent key stores \"0.2\" and the parse
    // below yields 0.2 again.
    QString delay = delayText(m_threadDelay);
    if (const std::optional<QString> stored = cache->getString(HiCache::threadDelayIntervalKey))
        delay = *stored;
    else
        cache->setString(HiCache::threadDelayIntervalKey, delay);
    bool ok = false;
    const double seconds = delay.toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        throw HiError(QStringLiteral("the stored thread delay \"%1\" is not a number").arg(delay));
    m_threadDelay = seconds;
    Logger::log(QStringLiteral("初始化线程延迟:") + delayText(m_threadDelay));
    emit scanSettingsChanged();
}

void ScanSettings::changeAutoScan(int minutes)
{
    m_autoScanSelectedValue = minutes;
    HiCache::getInstance()->setInt(HiCache::autoScanIntervalKey, minutes);
    emit scanSettingsChanged();
}

void ScanSettings::updateScanLoop(bool flag)
{
    HiCache::getInstance()->setBool(HiCache::enableLoopKey, flag);
    m_enableScanLoop = flag;
    emit enableScanLoopChanged(flag);
}

void ScanSettings::changeAutoScanThreadCount(int count)
{
    m_threadCountSelectedValue = count;
    s_threadCount = count;
    Logger::log(QStringLiteral("默认扫描线程数修改为:") + QString::number(count));
    HiCache::getInstance()->setInt(HiCache::threadCountIntervalKey, count);
    emit scanSettingsChanged();
}

void ScanSettings::changeThreadDelay(double seconds)
{
    m_threadDelay = seconds;
    Logger::log(QStringLiteral("默认扫描线程延迟数修改为:") + delayText(seconds));
    // Stored as text, the form _loadIntervals() parses back: 1 is written as \"1.0\".
    HiCache::getInstance()->setString(HiCache::threadDelayIntervalKey, delayText(seconds));
    emit scanSettingsChanged();
}

QString ScanSettings::delayText(double seconds)
{
    return HiJson::valueText(QVariant(seconds));
}
