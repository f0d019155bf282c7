/*
 * Fills a machine record from the replies of one miner: the version object, the pool list and the
 * IP item. The apply methods have the shape of the read callback that readPart runs, which takes a
 * list for the names of fields it could not read. A JSON reply first passes replyList, which
 * throws when the expected list is missing, and then readObject, which drops single bad values. So
 * a broken reply ends as an exception, while an odd value ends only as a name in that list.
 */
#include "engine/scan_entry_parser.h"

#include "model/machine_pool_model.h"
#include "model/machine_version_model.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"
#include "utils/logger.h"
#include "utils/parse_machine_log_utils.h"

#include <QVariantList>
#include <QVariantMap>

#include <exception>

namespace {

// Pool slot fields of the record, one set per slot.
struct SlotFields {
    MachineLogModel::TextMember url;
    MachineLogModel::TextMember accepted;
    MachineLogModel::TextMember rejected;
    MachineLogModel::TextMember stale;
    MachineLogModel::TextMember lastShareTime;
    MachineLogModel::IntMember stratumActive;
};

// The row number is the index slotIndex returns, so the order matters: pool number "0" of a reply
// fills the pool1 fields, "2" the pool3 fields.
const SlotFields kSlots[3] = {
    {&MachineLogModel::pool1Url, &MachineLogModel::pool1Accepted, &MachineLogModel::pool1Rejected,
     &MachineLogModel::pool1Stale, &MachineLogModel::pool1LastShareTime, &MachineLogModel::pool1StratumActive},
    {&MachineLogModel::pool2Url, &MachineLogModel::pool2Accepted, &MachineLogModel::pool2Rejected,
     &MachineLogModel::pool2Stale, &MachineLogModel::pool2LastShareTime, &MachineLogModel::pool2StratumActive},
    {&MachineLogModel::pool3Url, &MachineLogModel::pool3Accepted, &MachineLogModel::pool3Rejected,
     &MachineLogModel::pool3Stale, &MachineLogModel::pool3LastShareTime, &MachineLogModel::pool3StratumActive},
};

// applyPools looks this up among the refused keys, so it has to match the pool model's JSON key
// letter for letter.
const QString kStratumActive = QStringLiteral("Stratum Active");

// The comparison is exact: an absent number, "3" or "01" gives -1, which applyPools takes as no
// slot.
int slotIndex(const std::optional<QString> &pool)
{
    if (!pool)
        return -1;
    if (*pool == QLatin1String("0"))
        return 0;
    if (*pool == QLatin1String("1"))
        return 1;
    if (*pool == QLatin1String("2"))
        return 2;
    return -1;
}

// The model of one reply object, without the keys whose values it refuses: firmware that
// sends one odd value (a number for a text, "yes" for a boolean) still gets every other
// field read. The refused keys are added to refused.
template <typename Model> Model readObject(QVariantMap object, QStringList *refused)
{
    // The whole object is tried first, so a clean reply costs one conversion; the search key by
    // key runs only after a failure.
    try {
        return Model::fromJson(object);
    } catch (const std::exception &) {
    }
    for (const QString &key : Model::jsonKeys()) {
        if (!object.contains(key))
            continue;
        try {
            // A model built from this key alone shows whether its value is the one that throws.
            Model::fromJson(QVariantMap{{key, object.value(key)}});
        } catch (const std::exception &) {
            refused->append(key);
            object.remove(key);
        }
    }
    // An exception here is not caught and reaches the caller.
    return Model::fromJson(object);
}

// The list under listKey of a reply object; throws HiError when the reply has none.
QVariantList replyList(const QString &reply, const QString &listKey)
{
    const QVariant decoded = HiJson::decode(reply);
    const QVariant list = decoded.toMap().value(listKey);
    // A reply that is no object gives an empty map above, so the lookup is harmless and both cases
    // end in this throw.
    if (decoded.typeId() != QMetaType::QVariantMap || list.typeId() != QMetaType::QVariantList)
        throw HiError(QStringLiteral("reply without a \"%1\" list").arg(listKey));
    return list.toList();
}

// A null list is allowed and means the caller does not want the names.
void note(QStringList *unread, const QString &field)
{
    if (unread)
        unread->append(field);
}

} // namespace

// Keeps the exception of one part away from the caller, so the other parts of the same miner can
// still be read. After an exception only its message is logged, not the names collected so far,
// and fields that read had already set keep their values.
void ScanEntryParser::readPart(const QString &ip, const QString &part, const std::function<void(QStringList *)> &read)
{
    QStringList unread;
    try {
        read(&unread);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("矿机回复无法读取, 其字段留空: ") + ip + QLatin1Char(' ') + part +
                    QStringLiteral(" - ") + QString::fromUtf8(e.what()));
        return;
    }
    if (!unread.isEmpty())
        Logger::log(QStringLiteral("矿机回复部分字段无法读取, 这些字段留空: ") + ip + QLatin1Char(' ') + part +
                    QStringLiteral(": ") + unread.join(QStringLiteral(", ")));
}

void ScanEntryParser::applyVersion(MachineLogModel &record, const QString &reply, QStringList *unread)
{
    const QVariantList entries = replyList(reply, QStringLiteral("VERSION"));
    // Both checks throw before the record is touched, so a bad version reply changes nothing in
    // it.
    if (entries.isEmpty() || entries.first().typeId() != QMetaType::QVariantMap)
        throw HiError(QStringLiteral("version reply without a first \"VERSION\" object"));
    QStringList refused;
    const MachineVersionModel v = readObject<MachineVersionModel>(entries.first().toMap(), &refused);
    for (const QString &key : refused)
        note(unread, QStringLiteral("VERSION.") + key);
    // Each of these fields is assigned without a test, so a key that was refused or absent
    // replaces an earlier value with the model's own empty one.
    record.type = v.model;
    record.cgminer = v.cgMiner;
    record.api = v.api;
    record.stm8 = v.stm8;
    record.prod = v.prod;
    record.hwtype = v.hwtype;
    record.swtype = v.swtype;
    record.version = v.version;
    record.loader = v.loader;
    record.mac = v.mac;
    record.upapi = v.upapi;
}

ScanEntryParser::PoolUsers ScanEntryParser::applyPools(MachineLogModel &record, const QString &reply,
                                                       QStringList *unread)
{
    const QVariantList entries = replyList(reply, QStringLiteral("POOLS"));
    PoolUsers users;
    // Same order as kSlots, so one slot number selects both the record fields and the user.
    std::optional<QString> *userOf[3] = {&users.pool1, &users.pool2, &users.pool3};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).typeId() != QMetaType::QVariantMap) {
            // The number is the position in the list, not the pool's slot; the remaining entries
            // are still read.
            note(unread, QStringLiteral("POOLS[%1]").arg(i));
            continue;
        }
        QStringList refused;
        const MachinePoolModel pool = readObject<MachinePoolModel>(entries.at(i).toMap(), &refused);
        for (const QString &key : refused)
            note(unread, QStringLiteral("POOLS[%1].").arg(i) + key);
        const int slot = slotIndex(pool.pool);
        // Refused keys are noted before this test, so they are reported even for an entry without
        // a slot. When two entries name the same slot, the later one wins.
        if (slot < 0)
            continue;
        const SlotFields &f = kSlots[slot];
        record.*f.url = pool.url;
        record.*f.accepted = pool.accepted;
        record.*f.rejected = pool.rejected;
        record.*f.stale = pool.stale;
        record.*f.lastShareTime = pool.lastShareTime;
        // A refused value leaves the state unknown, while a missing one counts as inactive and is
        // stored as 0.
        if (refused.contains(kStratumActive))
            record.*f.stratumActive = std::nullopt;
        else
            record.*f.stratumActive = pool.stratumActive.value_or(false) ? 1 : 0;
        *userOf[slot] = pool.user;
    }
    return users;
}

void ScanEntryParser::applyIpItem(MachineLogModel &record, const QString &reply, QStringList *unread)
{
    // captured(0) is empty when nothing matches; the record then stays as it was and nothing is
    // noted.
    const QString item = ParseMachineLogUtils::ipRegex().match(reply).captured(0);
    if (item.isEmpty())
        return;
    // Fields go by position: "a b c d" gives protocol a, mask c and gateway d, and the second word
    // is not used. Splitting a text that is not empty gives at least one word, so at(0) is valid.
    const QStringList words = item.split(QLatin1Char(' '));
    record.ipProtocol = words.at(0);
    if (words.size() > 2)
        record.mask = words.at(2);
    else
        note(unread, QStringLiteral("mask"));
    if (words.size() > 3)
        record.gateway = words.at(3);
    else
        note(unread, QStringLiteral("gateway"));
}
