#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// One entry of a miner's reply to {"command":"pools"}: one object of its "POOLS" list.
//
// Text fields hold the text form of whatever the key holds (HiJson::valueText): a
// missing key or null reads as the four letters "null", 12.0 as "12.0", 12 as "12".
// The four flags are absent for a missing key or null.
struct MachinePoolModel {
    std::optional<QString> pool;
    std::optional<QString> url;
    std::optional<QString> status;
    std::optional<QString> priority;
    std::optional<QString> quota;
    std::optional<QString> longPoll;
    std::optional<QString> getworks;
    std::optional<QString> accepted;
    std::optional<QString> rejected;
    std::optional<QString> works;
    std::optional<QString> discarded;
    std::optional<QString> stale;
    std::optional<QString> getFailures;
    std::optional<QString> remoteFailures;
    std::optional<QString> user;
    std::optional<QString> lastShareTime;
    std::optional<QString> diff1Shares;
    std::optional<QString> proxyType;
    std::optional<QString> proxy;
    std::optional<QString> difficultyAccepted;
    std::optional<QString> difficultyRejected;
    std::optional<QString> difficultyStale;
    std::optional<QString> lastShareDifficulty;
    std::optional<QString> workDifficulty;
    std::optional<bool> hasStratum;
    std::optional<bool> stratumActive;
    std::optional<QString> stratumUrl;
    std::optional<QString> stratumDifficulty;
    std::optional<bool> hasVmask;
    std::optional<bool> hasGbt;
    std::optional<QString> bestShare;
    std::optional<QString> poolRejected;
    std::optional<QString> poolStale;
    std::optional<QString> badWork;
    std::optional<QString> currentBlockHeight;
    std::optional<QString> currentBlockVersion;

    // Throws HiError when one of the four flags holds anything but true, false or null.
    // Feed it maps from HiJson::decode: maps from QJsonDocument have lost 12.0 vs 12.
    static MachinePoolModel fromJson(const QVariantMap &map);

    // Decodes a whole pool reply and reads every object of its "POOLS" list, in order.
    // Throws HiError for text that is not JSON, a missing "POOLS" list or an entry that
    // is not an object.
    static QList<MachinePoolModel> listFromReply(const QString &replyText);

    // Exactly the keys of jsonKeys(), absent fields as null (QVariantMap sorts its keys;
    // walk jsonKeys() for the reply's order).
    QVariantMap toJson() const;

    // "MachinePoolModel{pool: ..., url: ..., ...}" in field order, absent as null.
    QString toString() const;

    // The reply's key names in field order: "POOL", "URL", ..., "Current Block Version".
    static const QStringList &jsonKeys();

    bool operator==(const MachinePoolModel &) const = default;
};
