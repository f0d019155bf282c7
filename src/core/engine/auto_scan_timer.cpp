/*
 * Drives the repeating rescan request from a timer that is created on start and discarded on stop.
 * The settings and the current place are read through the place service, and the loop switch is
 * checked both at start and on each tick, so turning it off ends the loop at the next tick at the
 * latest.
 */
#include "engine/auto_scan_timer.h"

#include "service/place_service.h"
#include "utils/logger.h"

#include <QDateTime>
#include <QTimer>

AutoScanTimer::AutoScanTimer(PlaceService *placeService, QObject *parent)
    : QObject(parent), m_placeService(placeService)
{
}

// Defined here because unique_ptr needs the complete QTimer type to destroy it, and the header
// only forward-declares it.
AutoScanTimer::~AutoScanTimer() = default;

void AutoScanTimer::startScanTimer()
{
    // The interval is read only here; a changed setting takes effect at the next start.
    const int minutes = m_placeService->scanSettings()->autoScanSelectedValue();
    if (!m_placeService->scanSettings()->enableScanLoop())
        return;
    Logger::log(QStringLiteral("定时调度间隔: %1 秒").arg(qint64(minutes) * 60));
    _cancel();
    m_scanTimer = std::make_unique<QTimer>();
    m_scanTimer->setTimerType(Qt::CoarseTimer);
    // At least one minute is used, and the product is computed in 64 bits so that it cannot
    // overflow an int: 10 minutes give 600000 ms.
    m_scanTimer->setInterval(std::chrono::milliseconds(qint64(qMax(1, minutes)) * m_minuteMs));
    connect(m_scanTimer.get(), &QTimer::timeout, this, &AutoScanTimer::_onTick);
    m_scanTimer->start();
}

void AutoScanTimer::stopScanTimer()
{
    Logger::log(QStringLiteral("销毁扫描定时器"));
    _cancel();
}

bool AutoScanTimer::isActive() const
{
    return m_scanTimer && m_scanTimer->isActive();
}

// Applies from the next start; a running timer keeps its interval.
void AutoScanTimer::setMinuteMs(int ms)
{
    m_minuteMs = qMax(1, ms);
}

// Hour 0 and hour 12 both show as 12, and 13:05:09 becomes 01:05:09.
QString AutoScanTimer::tickTimeText(const QDateTime &time)
{
    const int hour = time.time().hour() % 12;
    return time.toString(QStringLiteral("yyyy-MM-dd ")) +
           QStringLiteral("%1").arg(hour == 0 ? 12 : hour, 2, 10, QLatin1Char('0')) +
           time.toString(QStringLiteral(":mm:ss"));
}

void AutoScanTimer::_onTick()
{
    if (!m_placeService->scanSettings()->enableScanLoop()) {
        Logger::log(QStringLiteral("自动扫描开关没有开启, 停止"));
        _cancel();
        return;
    }
    const QString now = tickTimeText(QDateTime::currentDateTime());
    const std::optional<Place> place = m_placeService->currentPlace();
    const QString placeText = place ? place->toString() : QStringLiteral("null");
    if (!m_placeService->currentEnableSegment().isEmpty()) {
        Logger::log(QStringLiteral("[%1] 当前场地: [%2] 开始重复调用扫描函数").arg(now, placeText));
        emit scanRequested();
    } else {
        Logger::log(QStringLiteral("[%1] 当前场地: [%2] 没有配置网段, 停止扫描").arg(now, placeText));
    }
}

// Giving up ownership first leaves m_scanTimer null, so isActive() is false at once and a new
// timer can be created before the old one is deleted.
void AutoScanTimer::_cancel()
{
    if (!m_scanTimer)
        return;
    m_scanTimer->stop();
    // The tick that cancels the timer runs inside the timer's own signal.
    m_scanTimer.release()->deleteLater();
}
