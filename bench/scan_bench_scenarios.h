#pragma once

// The scan benchmark's scenarios: which addresses, which of them are miners, where they live.

#include "scan_bench_lab.h"

#include <QList>
#include <QString>

enum class AddressKind { Miner, Empty, Blackhole };

struct Scenario {
    QString name;
    QList<AddressKind> layout; // one per address, in scan order
    QString firstAddress;
    int estatsMs = 0;
    int otherMs = 0;
    int threads = 30;
    double targetRatio = 0;  // 0: no ratio target
    qint64 targetWallMs = 0; // 0: no wall target
    BenchLab::Kind lab = BenchLab::Kind::None;
    QString segment;           // empty: a segment named "bench" with the layout's rows
    bool previousScan = false; // the miners answered a scan before the measured one

    bool isSlash16() const { return lab != BenchLab::Kind::None; }
    int minerCount() const { return int(layout.count(AddressKind::Miner)); }
};

inline Scenario defaultScenario()
{
    Scenario s;
    s.name = QStringLiteral("default");
    s.firstAddress = QStringLiteral("127.43.0.1");
    s.estatsMs = 20;
    s.otherMs = 5;
    s.targetRatio = 1.3;
    for (int i = 0; i < 2000; ++i)
        s.layout.append(i % 2 == 0 ? AddressKind::Miner : AddressKind::Empty);
    return s;
}

inline Scenario slash22Scenario()
{
    Scenario s;
    s.name = QStringLiteral("slash22");
    s.firstAddress = QStringLiteral("127.44.0.1");
    s.estatsMs = 150;
    s.otherMs = 30;
    s.targetWallMs = 5000;
    // 441 miners spread evenly over the 1,024 addresses, the rest never answering.
    for (int i = 0; i < 1024; ++i)
        s.layout.append((i + 1) * 441 / 1024 > i * 441 / 1024 ? AddressKind::Miner : AddressKind::Blackhole);
    return s;
}

// 198.18.0.0/16 (or its first `addresses`) with 2,000 miners (proportionally fewer) spread over
// it, clear of the lab's own addresses at the start and the broadcast address at the end.
inline Scenario slash16Scenario(BenchLab::Kind lab, int addresses)
{
    const bool lan = lab == BenchLab::Kind::Lan;
    Scenario s;
    s.name = lan ? QStringLiteral("slash16-lan") : QStringLiteral("slash16-routed");
    s.firstAddress = QStringLiteral("198.18.0.0");
    s.estatsMs = 20;
    s.otherMs = 5;
    s.targetWallMs = lan ? 0 : 25000;
    s.lab = lab;
    s.segment = QStringLiteral("198.18.0-255.0-255");
    s.previousScan = lan;
    const int n = qBound(64, addresses, 65536);
    const int miners = qMax(1, int(qint64(2000) * n / 65536));
    s.layout = QList<AddressKind>(n, AddressKind::Empty);
    for (int i = 0; i < miners; ++i)
        s.layout[16 + int(qint64(i) * (n - 32) / miners)] = AddressKind::Miner;
    return s;
}
