#pragma once

#include "model/scan_ip_model.h"

#include <QList>

// What a scan worker receives at start: its own copy of its shard. Its only way back
// to the UI thread is its WorkerContext (the sending end of the run's reply port).
struct ScanWorkerData {
    QList<ScanIpModel> shard;
};
