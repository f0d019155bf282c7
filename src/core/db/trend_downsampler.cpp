/*
 * Groups chart points by time bucket and emits one combined point per group. Both series functions
 * walk the list once, asking bucketOf for each point's group, so the points have to be in time
 * order: an unordered list could open a bucket twice and give more than maxPoints.
 */
#include "db/trend_downsampler.h"

#include <algorithm>

int TrendDownsampler::bucketOf(qint64 time, qint64 from, qint64 to, int buckets)
{
    // One bucket or an empty span leaves nothing to divide; this also keeps the divisor below
    // positive.
    if (buckets <= 1 || to <= from)
        return 0;
    const qint64 offset = std::clamp(time, from, to) - from;
    // 128-bit free: spans are seconds (a year is 3e7) and buckets a few hundred.
    const qint64 bucket = offset * buckets / (to - from + 1);
    // With from 0, to 9 and 5 buckets, time 9 gives 9 * 5 / 10 = 4, the last bucket; dividing by 9
    // would give 5.
    return int(std::min<qint64>(bucket, buckets - 1));
}

QList<TrendPoint> TrendDownsampler::miner(const QList<TrendPoint> &points, qint64 from, qint64 to, int maxPoints)
{
    if (maxPoints <= 0 || points.size() <= maxPoints)
        return points;
    QList<TrendPoint> out;
    out.reserve(maxPoints);
    qsizetype i = 0;
    while (i < points.size()) {
        const int bucket = bucketOf(points[i].time, from, to, maxPoints);
        qint64 timeSum = 0;
        int members = 0;
        double ghsSum = 0;
        int ghsCount = 0;
        std::optional<double> hottest;
        // The first point matches its own bucket, so members is at least 1 at the division.
        for (; i < points.size() && bucketOf(points[i].time, from, to, maxPoints) == bucket; ++i) {
            const TrendPoint &p = points[i];
            timeSum += p.time;
            ++members;
            if (p.ghs) {
                ghsSum += *p.ghs;
                ++ghsCount;
            }
            if (p.celsius && (!hottest || *p.celsius > *hottest))
                hottest = p.celsius;
        }
        TrendPoint point;
        point.time = timeSum / members;
        // Points without a hashrate do not pull the mean down.
        if (ghsCount > 0)
            point.ghs = ghsSum / ghsCount;
        point.celsius = hottest;
        out.append(point);
    }
    return out;
}

QList<FarmTrendPoint> TrendDownsampler::farm(const QList<FarmTrendPoint> &points, qint64 from, qint64 to, int maxPoints)
{
    if (maxPoints <= 0 || points.size() <= maxPoints)
        return points;
    QList<FarmTrendPoint> out;
    out.reserve(maxPoints);
    qsizetype i = 0;
    while (i < points.size()) {
        const int bucket = bucketOf(points[i].time, from, to, maxPoints);
        qint64 timeSum = 0;
        int members = 0;
        // Holds the sums until the bucket is complete, then the means.
        FarmTrendPoint point;
        for (; i < points.size() && bucketOf(points[i].time, from, to, maxPoints) == bucket; ++i) {
            timeSum += points[i].time;
            point.ghs += points[i].ghs;
            point.online += points[i].online;
            ++members;
        }
        point.time = timeSum / members;
        point.ghs /= members;
        point.online /= members;
        out.append(point);
    }
    return out;
}
