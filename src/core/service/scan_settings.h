#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class PlaceService;

// The scan settings of the farm: the auto-scan loop on or off and its interval in minutes,
// the thread count of scans and batch operations, and the delay between their threads.
// Owned by the place service, which loads them at start-up; every change is stored at once
// and announced by enableScanLoopChanged() or scanSettingsChanged().
class ScanSettings final : public QObject {
    Q_OBJECT
public:
    // Thread count used until the operator picks one ("threadCountIntervalKey" absent).
    static constexpr int kDefaultThreadCount = 8;
    // The stored thread counts start-up accepts; the choices offered lie well inside.
    static constexpr int kMinThreadCount = 1;
    static constexpr int kMaxThreadCount = 64;

    // The process-wide thread count in force: every scan, batch operation and schedule run
    // splits its address list into at most this many shards. Safe from any thread.
    static int threadCount();

    bool enableScanLoop() const { return m_enableScanLoop; }
    const QList<int> &autoScanList() const { return m_autoScanList; }
    int autoScanSelectedValue() const { return m_autoScanSelectedValue; }
    const QList<int> &threadCountList() const { return m_threadCountList; }
    int threadCountSelectedValue() const { return m_threadCountSelectedValue; }
    double threadDelay() const { return m_threadDelay; }
    const QList<double> &threadDelayList() const { return m_threadDelayList; }

    void changeAutoScan(int minutes);
    void updateScanLoop(bool flag);
    void changeAutoScanThreadCount(int count);
    void changeThreadDelay(double seconds);

    // The decimal text a delay is stored as: 0.2 -> "0.2", 1 -> "1.0".
    static QString delayText(double seconds);

signals:
    void enableScanLoopChanged(bool enabled);
    void scanSettingsChanged(); // interval, thread count or thread delay

private:
    friend class PlaceService;
    explicit ScanSettings(QObject *parent);
    // Start-up, in two steps around the place service's lists: the loop flag first, then the
    // interval, thread count and delay (absent ones written as the defaults). Throws when the
    // stored delay is no number.
    void _loadScanLoop();
    void _loadIntervals();

    bool m_enableScanLoop = true;
    const QList<int> m_autoScanList{5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    int m_autoScanSelectedValue = 5;
    const QList<int> m_threadCountList{2, 4, 8, 16, 20, 30};
    int m_threadCountSelectedValue = kDefaultThreadCount;
    double m_threadDelay = 0.2;
    const QList<double> m_threadDelayList{0.2, 0.5, 1.0, 2.0, 3.0, 5.0};

    static std::atomic<int> s_threadCount;
};
