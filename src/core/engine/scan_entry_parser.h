#pragma once

#include "engine/abnormal_classifier.h"
#include "model/machine_log_model.h"

#include <QString>
#include <QStringList>

#include <functional>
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
    // for an entry it cannot read (not the entry shape, no reply). A status report without a
    // DNA item gives a record without dna. A version, pool or IP reply that cannot be read,
    // wholly or in part, leaves only its own fields empty; the log names the miner and the fields.
    std::optional<MachineLogModel> parse(const QString &entryText) const;

    // The entry text a worker sends for one address, and its reading. readEntry throws HiError
    // for a text that is not such an entry or holds no reply.
    static QString entryText(const QString &ip, const QStringList &values);
    static Entry readEntry(const QString &text);

    // The three readers below fill what they can read. Each throws HiError for a reply it
    // cannot read at all (not JSON, no "VERSION"/"POOLS" list), before touching the record,
    // and adds to unread (when given) the name of every field whose value it had to leave out.
    //
    // Copies the first "VERSION" entry into the record; MODEL replaces the type.
    static void applyVersion(MachineLogModel &record, const QString &reply, QStringList *unread = nullptr);
    // Fills the three pool slots from the "POOLS" entries ("0", "1", "2"; others ignored,
    // a later entry of a slot wins) and gives the users of the slots that appeared. A slot
    // whose "Stratum Active" is not a boolean keeps that field empty.
    static PoolUsers applyPools(MachineLogModel &record, const QString &reply, QStringList *unread = nullptr);
    // ipProtocol, mask and gateway from words 1, 3 and 4 of the first IP item, as many as it has.
    static void applyIpItem(MachineLogModel &record, const QString &reply, QStringList *unread = nullptr);

private:
    // Runs one reader of the entry of ip and logs what it could not read; never throws.
    static void readPart(const QString &ip, const QString &part, const std::function<void(QStringList *)> &read);

    QString m_placeId;
    AbnormalClassifier m_classifier;
};
