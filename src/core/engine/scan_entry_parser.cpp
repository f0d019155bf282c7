#include "engine/scan_entry_parser.h"

#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/logger.h"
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
    // A report without a DNA item has no natural key: stored as NULL, which the unique
    // index lets repeat, so a farm of such miners keeps one row per miner.
    if (record.dna && record.dna->isEmpty())
        record.dna.reset();
    record.ip = entry.ip;
    record.placeId = m_placeId;
    // The status report is what makes the row; an odd answer to one of the other three
    // requests costs only the fields it should have filled.
    const QString version = entry.values.value(1);
    const QString pools = entry.values.value(2);
    const QString ipReply = entry.values.value(3);
    PoolUsers users;
    readPart(entry.ip, QStringLiteral("version"), [&](QStringList *unread) {
        if (!version.isEmpty())
            applyVersion(record, version, unread);
    });
    readPart(entry.ip, QStringLiteral("pools"), [&](QStringList *unread) {
        if (!pools.isEmpty())
            users = applyPools(record, pools, unread);
    });
    readPart(entry.ip, QStringLiteral("ip"), [&](QStringList *unread) {
        if (!ipReply.isEmpty())
            applyIpItem(record, ipReply, unread);
    });
    readPart(entry.ip, QStringLiteral("execType"), [&](QStringList *) {
        record.execType = m_classifier.parseException(record, users.pool1, users.pool2, users.pool3);
    });
    return record;
}

QString ScanEntryParser::entryText(const QString &ip, const QStringList &values)
{
    const QJsonObject object{{kKey, ip}, {kValue, QJsonArray::fromStringList(values)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
