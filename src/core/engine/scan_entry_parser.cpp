#include "engine/scan_entry_parser.h"

#include "model/machine_pool_model.h"
#include "model/machine_version_model.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/parse_machine_log_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");

using Entry = ScanEntryParser::Entry;

// Reads the JSON text starting at text[pos] (a '"'), unescaping it; pos ends after the
// closing quote. False for anything that is not a complete JSON text.
bool readText(QStringView text, qsizetype &pos, QString *out)
{
    if (pos >= text.size() || text[pos] != u'"')
        return false;
    ++pos;
    out->clear();
    qsizetype start = pos;
    while (pos < text.size()) {
        const char16_t c = text[pos].unicode();
        if (c == u'"') {
            out->append(text.mid(start, pos - start));
            ++pos;
            return true;
        }
        if (c < 0x20)
            return false;
        if (c != u'\\') {
            ++pos;
            continue;
        }
        out->append(text.mid(start, pos - start));
        if (pos + 1 >= text.size())
            return false;
        const char16_t e = text[pos + 1].unicode();
        pos += 2;
        switch (e) {
        case u'"':
            out->append(QChar(u'"'));
            break;
        case u'\\':
            out->append(QChar(u'\\'));
            break;
        case u'/':
            out->append(QChar(u'/'));
            break;
        case u'b':
            out->append(QChar(u'\b'));
            break;
        case u'f':
            out->append(QChar(u'\f'));
            break;
        case u'n':
            out->append(QChar(u'\n'));
            break;
        case u'r':
            out->append(QChar(u'\r'));
            break;
        case u't':
            out->append(QChar(u'\t'));
            break;
        case u'u': {
            if (pos + 4 > text.size())
                return false;
            bool ok = false;
            const uint code = text.mid(pos, 4).toUInt(&ok, 16);
            if (!ok)
                return false;
            out->append(QChar(char16_t(code))); // surrogate halves pair up as UTF-16 units
            pos += 4;
            break;
        }
        default:
            return false;
        }
        start = pos;
    }
    return false;
}

bool skip(QStringView text, qsizetype &pos, QLatin1StringView expected)
{
    if (!text.mid(pos).startsWith(expected))
        return false;
    pos += expected.size();
    return true;
}

// The exact compact form entryText() writes, read without building a JSON document: a
// results message carries about a megabyte of such text, read on the UI thread's behalf.
std::optional<Entry> readCompactEntry(QStringView text)
{
    Entry entry;
    qsizetype pos = 0;
    if (!skip(text, pos, QLatin1StringView("{\"key\":")) || !readText(text, pos, &entry.ip) ||
        !skip(text, pos, QLatin1StringView(",\"value\":[")))
        return std::nullopt;
    QString value;
    if (!skip(text, pos, QLatin1StringView("]"))) {
        do {
            if (!readText(text, pos, &value))
                return std::nullopt;
            entry.values.append(value);
        } while (skip(text, pos, QLatin1StringView(",")));
        if (!skip(text, pos, QLatin1StringView("]")))
            return std::nullopt;
    }
    if (!skip(text, pos, QLatin1StringView("}")) || pos != text.size())
        return std::nullopt;
    return entry;
}

} // namespace

ScanEntryParser::Entry ScanEntryParser::readEntry(const QString &text)
{
    if (std::optional<Entry> entry = readCompactEntry(text)) {
        if (entry->values.isEmpty())
            throw HiError(QStringLiteral("entry of %1 holds no reply").arg(entry->ip));
        return std::move(*entry);
    }
    // Anything else (other spacing or key order, or not an entry at all) goes through the
    // full JSON reader, which also words the error.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw HiError(QStringLiteral("entry is not JSON: ") + error.errorString());
    const QJsonObject object = doc.object();
    const QJsonValue key = object.value(kKey);
    const QJsonValue value = object.value(kValue);
    if (!doc.isObject() || !key.isString() || !value.isArray())
        throw HiError(QStringLiteral("entry without an address and a list of replies"));
    Entry entry{key.toString(), {}};
    const QJsonArray array = value.toArray();
    entry.values.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isString())
            throw HiError(QStringLiteral("entry of %1 holds a reply that is not a text").arg(entry.ip));
        entry.values.append(item.toString());
    }
    if (entry.values.isEmpty())
        throw HiError(QStringLiteral("entry of %1 holds no reply").arg(entry.ip));
    return entry;
}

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

const SlotFields kSlots[3] = {
    {&MachineLogModel::pool1Url, &MachineLogModel::pool1Accepted, &MachineLogModel::pool1Rejected,
     &MachineLogModel::pool1Stale, &MachineLogModel::pool1LastShareTime, &MachineLogModel::pool1StratumActive},
    {&MachineLogModel::pool2Url, &MachineLogModel::pool2Accepted, &MachineLogModel::pool2Rejected,
     &MachineLogModel::pool2Stale, &MachineLogModel::pool2LastShareTime, &MachineLogModel::pool2StratumActive},
    {&MachineLogModel::pool3Url, &MachineLogModel::pool3Accepted, &MachineLogModel::pool3Rejected,
     &MachineLogModel::pool3Stale, &MachineLogModel::pool3LastShareTime, &MachineLogModel::pool3StratumActive},
};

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

} // namespace

ScanEntryParser::ScanEntryParser(QString placeId, AbnormalClassifier classifier)
    : m_placeId(std::move(placeId)), m_classifier(std::move(classifier))
{
}

std::optional<MachineLogModel> ScanEntryParser::parse(const QString &entryText) const
{
    const Entry entry = readEntry(entryText);
    if (entry.values.first() == HiConstant::resultNoResponse())
        return std::nullopt;

    MachineLogModel record = ParseMachineLogUtils::parse(entry.values.at(0));
    record.ip = entry.ip;
    record.placeId = m_placeId;
    const QString version = entry.values.value(1);
    const QString pools = entry.values.value(2);
    const QString ipReply = entry.values.value(3);
    if (!version.isEmpty())
        applyVersion(record, version);
    PoolUsers users;
    if (!pools.isEmpty())
        users = applyPools(record, pools);
    if (!ipReply.isEmpty())
        applyIpItem(record, ipReply);
    record.execType = m_classifier.parseException(record, users.pool1, users.pool2, users.pool3);
    return record;
}

QString ScanEntryParser::entryText(const QString &ip, const QStringList &values)
{
    const QJsonObject object{{kKey, ip}, {kValue, QJsonArray::fromStringList(values)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void ScanEntryParser::applyVersion(MachineLogModel &record, const QString &reply)
{
    const MachineVersionModel v = MachineVersionModel::fromReply(reply);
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

ScanEntryParser::PoolUsers ScanEntryParser::applyPools(MachineLogModel &record, const QString &reply)
{
    PoolUsers users;
    std::optional<QString> *userOf[3] = {&users.pool1, &users.pool2, &users.pool3};
    for (const MachinePoolModel &pool : MachinePoolModel::listFromReply(reply)) {
        const int slot = slotIndex(pool.pool);
        if (slot < 0)
            continue;
        const SlotFields &f = kSlots[slot];
        record.*f.url = pool.url;
        record.*f.accepted = pool.accepted;
        record.*f.rejected = pool.rejected;
        record.*f.stale = pool.stale;
        record.*f.lastShareTime = pool.lastShareTime;
        record.*f.stratumActive = pool.stratumActive.value_or(false) ? 1 : 0;
        *userOf[slot] = pool.user;
    }
    return users;
}

void ScanEntryParser::applyIpItem(MachineLogModel &record, const QString &reply)
{
    const QString item = ParseMachineLogUtils::ipRegex().match(reply).captured(0);
    if (item.isEmpty())
        return;
    const QStringList words = item.split(QLatin1Char(' '));
    if (words.size() < 4)
        throw HiError(QStringLiteral("IP item \"%1\" has fewer than four words").arg(item));
    record.ipProtocol = words.at(0);
    record.mask = words.at(2);
    record.gateway = words.at(3);
}
