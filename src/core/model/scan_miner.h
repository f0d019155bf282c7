#pragma once

#include <QString>

// One miner as a recorded scan saw it: where it answered and what the scan history compares.
// Texts are the miner's own; an item the miner did not report is empty.
struct ScanMiner {
    QString ip;
    QString mac;
    QString dna;
    QString model;
    QString firmware;
    QString pool; // the pool in use, else the first configured one

    bool operator==(const ScanMiner &) const = default;
};
