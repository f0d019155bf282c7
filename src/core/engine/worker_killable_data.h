#pragma once

#include "model/scan_ip_model.h"

#include <QList>

// Start record of an LED watch worker: only its shard. It runs until every miner of the
// shard was found or it is told to stop.
struct WorkerKillableData {
    QList<ScanIpModel> devicesList;
};
