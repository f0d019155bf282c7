/*
 * Sums up a farm's last scan and words it for display in the current language. fromRecord() fills
 * the summary from a stored scan; text() picks the stopped or the completed wording and takes its
 * duration from durationText().
 */
#include "mvvm/pc_home/last_scan_summary.h"

#include "i18n/tr.h"

#include <algorithm>

LastScanSummary LastScanSummary::fromRecord(const ScanRecord &record)
{
    LastScanSummary summary;
    summary.placeId = record.placeId;
    summary.endedAt = QDateTime::fromMSecsSinceEpoch(record.finishedMs);
    summary.answered = record.answeredCount;
    summary.asked = record.askedCount;
    // A recorded scan ran to its end, so the addresses asked are also the total.
    summary.total = record.askedCount;
    summary.durationMs = std::max<qint64>(0, record.durationMs());
    return summary;
}

QString LastScanSummary::text(const QDateTime &now) const
{
    // A scan of an earlier day without its date would read as today's.
    const QString format = endedAt.date() == now.date() ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm");
    const Tr::Params params{{QStringLiteral("time"), endedAt.toString(format)},
                            {QStringLiteral("answered"), QString::number(answered)},
                            {QStringLiteral("asked"), QString::number(asked)},
                            {QStringLiteral("total"), QString::number(total)},
                            {QStringLiteral("duration"), durationText(durationMs)}};
    return Tr::t(stopped ? QStringLiteral("扫描停止摘要") : QStringLiteral("上次扫描摘要"), params);
}

QString LastScanSummary::durationText(qint64 ms)
{
    ms = std::max<qint64>(0, ms);
    if (ms < 60000) {
        // Tenths, rounded: 8049 ms reads 8.0 s, 59960 ms reads 60.0 s rather than "1 min 00 s".
        return Tr::t(QStringLiteral("耗时秒"), {{QStringLiteral("seconds"), QString::number(ms / 1000.0, 'f', 1)}});
    }
    // Rounded to whole seconds before splitting, so the seconds part never reads 60: 119600 ms
    // gives 120 s, shown as 2 min 00 s. 3599600 ms gives 3600 s and moves on to hours.
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds < 3600) {
        return Tr::t(QStringLiteral("耗时分秒"),
                     {{QStringLiteral("minutes"), QString::number(seconds / 60)},
                      {QStringLiteral("seconds"), QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'))}});
    }
    // Leftover seconds are dropped, not rounded: 3899 s is 64 minutes, shown as 1 h 04 min.
    const qint64 minutes = seconds / 60;
    return Tr::t(QStringLiteral("耗时时分"),
                 {{QStringLiteral("hours"), QString::number(minutes / 60)},
                  {QStringLiteral("minutes"), QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'))}});
}
