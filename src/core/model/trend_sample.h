#pragma once

#include <QString>

#include <optional>

// One miner's figures from one scan, in the compact units the trend history stores:
// hashrate in hundredths of GH/s (the two decimals the grid shows), temperature in tenths
// of a degree Celsius, fan speed in rpm. An absent figure is one the miner did not report
// or reported as nonsense.
struct TrendSample {
    enum State { Unknown = 0, Working = 1, Sleeping = 2 };

    QString identity; // lower-cased MAC, else the DNA
    QString placeId;
    std::optional<qint64> centiGhs;
    std::optional<int> deciCelsius;
    std::optional<int> fanRpm;
    int state = Unknown;
    int poolSlot = 0; // 1..3: the pool the miner works on; 0: none active

    bool operator==(const TrendSample &) const = default;
};
