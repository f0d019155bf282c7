#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

#include <ctime>

// CPU time the calling thread has used so far, in microseconds.
inline qint64 threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The UI thread's pulse: a precise timer ticking every few milliseconds on the thread that
// starts it. A tick that comes late is a stall of that thread's event loop; the thread's own
// CPU time inside the gap tells work apart from waiting for a processor.
class UiThreadPulse final {
public:
    struct Gap {
        qint64 ms = 0;    // between two ticks
        qint64 cpuUs = 0; // the thread's CPU time inside it
        qint64 endMs = 0; // when it ended, from start()
    };

    explicit UiThreadPulse(int intervalMs = 5) : m_intervalMs(intervalMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { _tick(); });
    }

    void start()
    {
        m_clock.start();
        m_lastTick = 0;
        m_lastCpu = threadCpuUs();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // Gaps that begin at or after this moment also count for longestAfterMark().
    void mark() { m_markMs = m_clock.elapsed(); }
    // Called on every tick (for sampling something else alongside).
    void setOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

    int intervalMs() const { return m_intervalMs; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    const Gap &longest() const { return m_longest; }
    const Gap &longestAfterMark() const { return m_longestAfterMark; }
    // The most CPU time the thread used inside any one gap.
    qint64 maxCpuInGapUs() const { return m_maxCpuInGapUs; }
    // How much a gap exceeds the interval.
    qint64 stallMs(const Gap &gap) const { return gap.ms > m_intervalMs ? gap.ms - m_intervalMs : 0; }

private:
    void _tick()
    {
        const qint64 now = m_clock.elapsed();
        const qint64 cpu = threadCpuUs();
        const Gap gap{now - m_lastTick, cpu - m_lastCpu, now};
        if (gap.ms > m_longest.ms)
            m_longest = gap;
        if (m_markMs >= 0 && m_lastTick >= m_markMs && gap.ms > m_longestAfterMark.ms)
            m_longestAfterMark = gap;
        if (gap.cpuUs > m_maxCpuInGapUs)
            m_maxCpuInGapUs = gap.cpuUs;
        m_lastTick = now;
        m_lastCpu = cpu;
        if (m_onTick)
            m_onTick();
    }

    const int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_lastCpu = 0;
    qint64 m_markMs = -1;
    Gap m_longest;
    Gap m_longestAfterMark;
    qint64 m_maxCpuInGapUs = 0;
    std::function<void()> m_onTick;
};
