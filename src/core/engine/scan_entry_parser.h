#pragma once

#include "engine/abnormal_classifier.h"
#include "model/machine_log_model.h"

#include <QString>
#include <QStringList>

#include <optional>

// Turns one address entry of a scan worker into a status record. An entry is the JSON
// text {"key": ip, "value": [texts]}: either ["未响应"] (the miner did not answer
// "estats") or the four replies to "estats", version, pools and "ascset|0,ip", each of
// the last three "" when that request got no reply.
//
// Runs on the UI thread for every answering miner of a scan, so it reads each reply once
// and keeps no state of its own: one parser serves a whole results message.
class ScanEntryParser final {
public:
    struct PoolUsers {
        std::optional<QString> pool1;
        std::optional<QString> pool2;
        std::optional<QString> pool3;
    };

    struct Entry {
        QString ip;
        QStringList values;
    };

    ScanEntryParser(QString placeId, AbnormalClassifier classifier);

    // The record of an answering miner, nothing for one that did not answer. Throws HiError
    // for an entry it cannot read: not the entry shape, a version reply without a "VERSION"
    // entry, a pool reply without "POOLS", an IP item of fewer than four words.
    std::optional<MachineLogModel> parse(const QString &entryText) const;

    // The entry text a worker sends for one address, and its reading. readEntry throws HiError
    // for a text that is not such an entry or holds no reply.
    static QString entryText(const QString &ip, const QStringList &values);
    static Entry readEntry(const QString &text);

    // Copies the first "VERSION" entry into the record; MODEL replaces the type.
    static void applyVersion(MachineLogModel &record, const QString &reply);
    // Fills the three pool slots from the "POOLS" entries ("0", "1", "2"; others ignored,
    // a later entry of a slot wins) and gives the users of the slots that appeared.
    static PoolUsers applyPools(MachineLogModel &record, const QString &reply);
    // ipProtocol, mask and gateway from the first IP item, when the reply has one.
    static void applyIpItem(MachineLogModel &record, const QString &reply);

private:
    QString m_placeId;
    AbnormalClassifier m_classifier;
};
