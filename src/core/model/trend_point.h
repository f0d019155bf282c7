#pragma once

#include <QtGlobal>

#include <optional>

// A point of a miner's chart: seconds since the epoch, GH/s and the highest temperature
// in degrees Celsius (absent where no sample in the point's span reported them).
struct TrendPoint {
    qint64 time = 0;
    std::optional<double> ghs;
    std::optional<double> celsius;

    bool operator==(const TrendPoint &) const = default;
};

// A point of the farm chart: the place's total GH/s and the miners that answered a scan.
struct FarmTrendPoint {
    qint64 time = 0;
    double ghs = 0;
    double online = 0; // a mean when the point stands for several scans

    bool operator==(const FarmTrendPoint &) const = default;
};
