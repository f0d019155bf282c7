#pragma once

#include "model/scan_diff_result.h"
#include "model/scan_miner.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Compares the miners of two scans of one farm. A miner is the same miner in both when:
//  1. both report a MAC and the MACs are equal (case and blanks aside);
//  2. else both report the same DNA, unless each reports a MAC (two MACs that differ are two
//     miners, whatever their DNA) ...
//  2a. ... except at the same address: the same DNA answering where it stood with another MAC
//     is one miner whose MAC changed (a "mac" change);
//  3. else they answered at the same address and at least one of them reports no identity at
//     all: a miner whose reply lost its identity items is not a new one.
// Within each rule a miner that kept its address is matched first, so duplicated identities
// (a cloned MAC) pair up where they stood.
//
// A change counts only when both scans report the item and the texts differ: an item that one
// reply lacked (a request that timed out) is unknown, not changed. A miner of the previous scan
// at an address this scan did not ask (a scan of some segments only) is not missing.
// Pure: no database, no clock.
class ScanDiff final {
public:
    static inline const QString kFieldMac = QStringLiteral("mac");
    static inline const QString kFieldModel = QStringLiteral("model");
    static inline const QString kFieldFirmware = QStringLiteral("firmware");
    static inline const QString kFieldPool = QStringLiteral("pool");

    // The entries, missing first, then new, moved and changed, each kind in address order.
    // asked: the addresses this scan asked; none means every address of the previous scan.
    static QList<ScanDiffEntry> compare(const QList<ScanMiner> &previous, const QList<ScanMiner> &current,
                                        const std::optional<QSet<QString>> &asked = std::nullopt);

    // The MAC in lower case, else the DNA, else empty.
    static QString identityOf(const ScanMiner &miner);
};
