#pragma once

// Small measurements and address arithmetic shared by the scan benchmark's scenarios.

#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

inline quint32 benchIpv4(const QString &text)
{
    const QStringList p = text.split(QLatin1Char('.'));
    return (p.value(0).toUInt() << 24) | (p.value(1).toUInt() << 16) | (p.value(2).toUInt() << 8) | p.value(3).toUInt();
}

inline QString benchIpText(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xff).arg((a >> 8) & 0xff).arg(a & 0xff);
}

inline QString addressAt(const QString &first, int offset)
{
    return benchIpText(benchIpv4(first) + quint32(offset));
}

inline qint64 processCpuUs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

inline double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The kernel's neighbour-table settings that bound a scan of an attached network. Read them
// before entering a lab namespace: the table is the whole machine's, and only the initial
// namespace shows its thresholds under /proc.
struct NeighbourSettings {
    int gcThresh1 = 0;
    int gcThresh2 = 0;
    int gcThresh3 = 0;
    int mcastSolicit = 0;
    int retransTimeMs = 0;

    static int read(const char *name)
    {
        QFile f(QStringLiteral("/proc/sys/net/ipv4/neigh/default/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }
    static NeighbourSettings host()
    {
        return {read("gc_thresh1"), read("gc_thresh2"), read("gc_thresh3"), read("mcast_solicit"),
                read("retrans_time_ms")};
    }
    // New addresses per second that keep the unresolved entries at three quarters of the table.
    double pacePerSecond() const
    {
        if (gcThresh3 <= 0 || mcastSolicit <= 0 || retransTimeMs <= 0)
            return 0;
        return 0.75 * gcThresh3 / (mcastSolicit * retransTimeMs / 1000.0);
    }
    QString text() const
    {
        return QStringLiteral("gc_thresh1=%1 gc_thresh2=%2 gc_thresh3=%3 mcast_solicit=%4 retrans_time_ms=%5")
            .arg(gcThresh1)
            .arg(gcThresh2)
            .arg(gcThresh3)
            .arg(mcastSolicit)
            .arg(retransTimeMs);
    }
};

// The kernel's count of neighbour-table overflows ("table_fulls" of /proc/net/stat/arp_cache,
// summed over the processors): each one is an address the kernel could not resolve, its packets
// dropped. The file exists only in the initial namespace, so it is opened before entering a lab
// and read again through the same descriptor.
class NeighbourOverflows final {
public:
    NeighbourOverflows() : m_fd(::open("/proc/net/stat/arp_cache", O_RDONLY | O_CLOEXEC)) {}
    ~NeighbourOverflows()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NeighbourOverflows(const NeighbourOverflows &) = delete;
    NeighbourOverflows &operator=(const NeighbourOverflows &) = delete;

    // -1 when unknown.
    qint64 count() const
    {
        if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
            return -1;
        QByteArray text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        const QList<QByteArray> lines = text.split('\n');
        const qsizetype column = lines.value(0).simplified().split(' ').indexOf("table_fulls");
        if (column < 0)
            return -1;
        qint64 sum = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
            if (fields.size() > column)
                sum += fields.at(column).toLongLong(nullptr, 16);
        }
        return sum;
    }

private:
    int m_fd;
};
