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
    // Answered, but with nothing that tells whether the change is in force.
    QStringList notVerifiable;

    QList<ScanIpModel> devices;
    QStringList cmdList;
    bool modeWorker = false;
    ReadbackPlan plan;

    // The miners a retry sends the change to again: those reported not applied and those
    // that did not answer the read-back, in the run's order.
    QStringList retryable() const
    {
        QStringList ips;
        for (const ScanIpModel &device : devices) {
            const QString ip = device.ip.value_or(QString());
            if (!ip.isEmpty() && (notApplied.contains(ip) || unreachable.contains(ip)))
                ips << ip;
        }
        return ips;
    }
    QList<ScanIpModel> retryableDevices() const
    {
        const QStringList ips = retryable();
        QList<ScanIpModel> chosen;
        for (const ScanIpModel &device : devices) {
            if (device.ip && ips.contains(*device.ip))
                chosen << device;
        }
        return chosen;
    }
};
