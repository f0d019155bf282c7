#pragma once

#include <atomic>

// Reply delays shared by every miner of a farm; changed by tests while the farm runs.
struct FarmDelays {
    std::atomic<int> estatsMs{0};
    std::atomic<int> otherMs{0};
};
