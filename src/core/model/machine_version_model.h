#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// One entry of a miner's reply to {"command":"version"}: the first object of its
// "VERSION" list. Every field is a text that may be absent.
struct MachineVersionModel {
    std::optional<QString> cgMiner;
    std::optional<QString> api;
    std::optional<QString> stm8;
    std::optional<QString> prod;
    std::optional<QString> model;
    std::optional<QString> hwtype;
    std::optional<QString> swtype;
    std::optional<QString> version;
    std::optional<QString> loader;
    std::optional<QString> dna;
    std::optional<QString> mac;
    std::optional<QString> upapi;

    // A missing or null key leaves its field absent. Throws HiError when a key holds
    // anything but a text (a number, boolean, list or object).
    static MachineVersionModel fromJson(const QVariantMap &map);

    // Decodes a whole version reply and reads the first object of its "VERSION" list.
    // Throws HiError for text that is not JSON, a missing or empty "VERSION" list, or
    // a first entry that is not an object.
    static MachineVersionModel fromReply(const QString &replyText);

    // Exactly the keys of jsonKeys(), absent fields as null. QVariantMap sorts its keys;
    // callers that need the reply's order walk jsonKeys().
    QVariantMap toJson() const;

    // "MachineVersionModel{cgMiner: ..., api: ..., ...}" in field order, absent as null.
    QString toString() const;

    // The reply's key names in field order: "CGMiner", "API", ..., "UPAPI".
    static const QStringList &jsonKeys();

    bool operator==(const MachineVersionModel &) const = default;
};
