#pragma once

#include <optional>

// Figures over every stored miner of one farm (the current place), as the home page's
// summary shows them. Hashrates are in TH/s; the temperature is the highest stored `temp`
// in °C (the screens convert it for display).
struct FarmSummary {
    int miners = 0;   // rows of the farm
    int abnormal = 0; // rows carrying an abnormality code (the table lists them first)
    int hashing = 0;  // rows reporting a one-hour average hashrate above 0
    double totalThs = 0.0;
    // The hottest miner's temperature; none when no miner reported one.
    std::optional<double> hottestCelsius;

    // Over the miners that hash: an asleep or broken miner would drag the mean down to a
    // figure no working miner shows.
    double averageThs() const { return hashing > 0 ? totalThs / hashing : 0.0; }
    bool operator==(const FarmSummary &) const = default;
};
