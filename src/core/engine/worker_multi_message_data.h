#pragma once

#include "engine/readback_plan.h"
#include "engine/readback_timing.h"
#include "model/scan_ip_model.h"

#include <QList>
#include <QString>
#include <QStringList>

// Start record of a batch worker: its shard of miners and the commands each of them gets.
// The worker holds its own copy; the way back to the UI thread is its WorkerContext.
struct WorkerMultiMessageData {
    QList<ScanIpModel> devicesList;
    QStringList cmdList;
    // Pause after every miner of a reboot or wake run, read from the settings when the run
    // starts. When they could not be read, threadDelayError says why and 200 ms apply.
    int threadDelayMs = 200;
    QString threadDelayError;
    // After each block, the miners whose operation went through are asked again (kind None:
    // they are not).
    ReadbackPlan readback;
    ReadbackTiming readbackTiming;
};
