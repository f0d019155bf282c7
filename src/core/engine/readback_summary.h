#pragma once

#include "engine/readback_plan.h"
#include "model/scan_ip_model.h"

#include <QList>
#include <QStringList>

// The read-back of one finished batch run: the miners by verdict, and what running the same
// operation again needs (the device records and commands as first sent). Holds secrets
// (the pool commands): never log cmdList as it stands.
struct ReadbackSummary {
    QStringList applied;
    QStringList notApplied;
    QStringList unreachable;

    QList<ScanIpModel> devices;
    QStringList cmdList;
    bool modeWorker = false;
    ReadbackPlan plan;

    // The device records of the miners reported not applied, in the run's order.
    QList<ScanIpModel> notAppliedDevices() const
    {
        QList<ScanIpModel> chosen;
        for (const ScanIpModel &device : devices) {
            if (device.ip && notApplied.contains(*device.ip))
                chosen << device;
        }
        return chosen;
    }
};
