#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// One row of the IP change grid: a selected miner, the position in which its locating
// LED was found lit (from 1) and the address it is to get. `order` and `targetIp` stay
// absent until the LED watch finds the miner; `led` reads "off" until then and "on" after.
struct ChangeIpModel {
    std::optional<QString> ip;
    std::optional<qint64> order;
    std::optional<QString> led;
    std::optional<QString> targetIp;

    // A row for a miner not found yet: led "off", no order, no target.
    static ChangeIpModel unfound(const QString &ip);

    static ChangeIpModel fromJson(const QVariantMap &map);
    // The members "ip", "order", "led", "targetIp"; absent ones as null.
    QVariantMap toJson() const;
    // "ChangeIpModel{ip: ..., order: ..., led: ..., targetIp: ...}", absent as null.
    QString toString() const;

    bool operator==(const ChangeIpModel &) const = default;
};
