#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// What went wrong on a farm with a completed scan and was not told before: the miners that
// became abnormal (or abnormal in another way) and the miners that answered the previous
// scan and not this one. Made by ScanAlerts, told by the tray and the webhook.
struct ScanAlert {
    struct Miner {
        QString identity; // MAC in lower case, else DNA, else empty
        QString ip;
        QString model;
        QString code; // abnormality code (the status table's execType); empty for missing miners

        bool operator==(const Miner &) const = default;
    };

    QString placeId;
    QString placeName;
    QDateTime time;
    QList<Miner> newlyAbnormal;
    QList<Miner> newlyMissing;

    bool isEmpty() const { return newlyAbnormal.isEmpty() && newlyMissing.isEmpty(); }
    // Every address named, abnormal ones first.
    QStringList ips() const
    {
        QStringList all;
        for (const Miner &miner : newlyAbnormal)
            all.append(miner.ip);
        for (const Miner &miner : newlyMissing)
            all.append(miner.ip);
        return all;
    }
};
