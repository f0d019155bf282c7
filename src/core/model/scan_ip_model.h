#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One scan address (a row of tb_ip_parse), and the device record of every batch
// operation: targetIp, mask and gateway are never stored.
struct ScanIpModel {
    std::optional<qint64> id;
    std::optional<QString> placeId;
    std::optional<QString> ipSegment;
    std::optional<QString> ip;
    std::optional<qint64> port;
    std::optional<QString> targetIp;
    std::optional<QString> mask;
    std::optional<QString> gateway;

    static ScanIpModel fromJson(const QVariantMap &map);
    QVariantMap toJson() const;
    QString toString() const;

    bool operator==(const ScanIpModel &) const = default;
};
