#pragma once

#include "model/trend_point.h"

#include <QList>

// Thins a time series to at most maxPoints for a chart a few hundred pixels wide. The span
// [from, to] is cut into maxPoints equal buckets and each bucket that holds points becomes
// one point at the mean time of its members: hashrate and online miners are averaged, the
// temperature keeps the bucket's highest value, since a short heat peak is what the operator
// looks for. Series that are short enough come back unchanged. Input in ascending time.
class TrendDownsampler final {
public:
    static QList<TrendPoint> miner(const QList<TrendPoint> &points, qint64 from, qint64 to, int maxPoints);
    static QList<FarmTrendPoint> farm(const QList<FarmTrendPoint> &points, qint64 from, qint64 to, int maxPoints);

    // The bucket of a time in [from, to] cut into `buckets` equal spans (times outside are clamped).
    static int bucketOf(qint64 time, qint64 from, qint64 to, int buckets);
};
