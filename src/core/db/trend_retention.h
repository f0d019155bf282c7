#pragma once

// How many days of trend samples are kept: the INI key HiCache::trendRetentionDaysKey,
// kDefaultDays when absent. A stored value outside [kMinDays, kMaxDays] or not a number is
// logged and the default used: a typo must not have the history emptied down to nothing nor
// grow without bound.
class TrendRetention final {
public:
    static constexpr int kDefaultDays = 30;
    static constexpr int kMinDays = 1;
    static constexpr int kMaxDays = 365;

    static int days();
    // Stores a value within the range (clamped); returns what was stored.
    static int setDays(int days);
    // The value days() gives for a stored one (nothing: the key is absent).
    static int checked(int stored);
};
