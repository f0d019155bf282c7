#pragma once

#include <QList>
#include <QString>

// One line of the comparison of a scan with the previous scan of the same farm. A miner that
// moved and changed gives two lines, one of each kind, so every line says one thing.
struct ScanDiffEntry {
    enum class Kind { New, Missing, Moved, Changed };

    // What changed on a miner that answered both scans (field: "mac", "model", "firmware", "pool").
    struct Change {
        QString field;
        QString before;
        QString after;
        bool operator==(const Change &) const = default;
    };

    Kind kind = Kind::New;
    // The MAC in lower case, else the DNA; empty for a miner that reports neither.
    QString identity;
    // The miner reports no identity, so it could only be compared by its address.
    bool byAddress = false;
    // Where it answered this scan; for a missing miner, where it answered last.
    QString ip;
    // Where it answered the previous scan (moved miners; for the others the same as ip or empty).
    QString previousIp;
    QString model;
    QList<Change> changes; // Changed lines only

    bool operator==(const ScanDiffEntry &) const = default;
};
