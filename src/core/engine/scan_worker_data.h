#pragma once

#include "model/scan_ip_model.h"

#include <QList>

#include <memory>

class LivenessSweep;

// What a scan worker receives at start: its own copy of its shard, and the run's liveness
// sweep with the sweep's index of each address of the shard (-1: ask without waiting, e.g. a
// miner that answered last time). Its only way back to the UI thread is its WorkerContext
// (the sending end of the run's reply port).
struct ScanWorkerData {
    QList<ScanIpModel> shard;
    // The first knownCount addresses answered the previous scan; they go out in messages of
    // their own, ahead of the rest.
    int knownCount = 0;
    std::shared_ptr<LivenessSweep> sweep;
    QList<int> sweepIndex;
};
