/*
 * Turns a miner's status reply into a MachineLogModel. One table, kFields, drives the work: it
 * feeds the scanner that extracts the raw texts, the member pointers that store them, the key list
 * and a second extractor built on regular expressions. These are matched up by row number alone,
 * so they must all keep the table's order. parse stores the raw texts first and then derives the
 * type, the running time and the fan status from them. The scanner, the patterns and the lists are
 * built at first use and shared by later calls.
 */
#include "utils/parse_machine_log_utils.h"

#include "utils/estats_field_scanner.h"
#include "utils/logger.h"

#include <QDateTime>

#include <exception>
#include <vector>

namespace {

using Kind = EstatsFieldScanner::Kind;

// What marker holds depends on kind: an Item has the bare tag, without its "[", while the header
// kinds have the full prefix with its "=".
struct FieldDef {
    const char *key;
    const char *marker; // item tag, or header prefix
    Kind kind;
};

// The field table: the record key that receives each value and where it comes from.
// The first three come from the reply header, the others from "TAG[value]" items.
// " HW" starts with a blank so that the "HW[" inside "DHW[" is not taken for it.
constexpr FieldDef kFields[] = {
    {"status", "STATUS=", Kind::UpperWord},
    {"when", "When=", Kind::Digits},
    {"code", "Code=", Kind::Digits},
    {"ver", "Ver", Kind::Item},
    {"dna", "DNA", Kind::Item},
    {"memfree", "MEMFREE", Kind::Item},
    {"netfail", "NETFAIL", Kind::Item},
    {"systemstatu", "SYSTEMSTATU", Kind::Item},
    {"elapsed", "Elapsed", Kind::Item},
    {"bootby", "BOOTBY", Kind::Item},
    {"lw", "LW", Kind::Item},
    {"mh", "MH", Kind::Item},
    {"dhw", "DHW", Kind::Item},
    {"hw", " HW", Kind::Item},
    {"dh", "DH", Kind::Item},
    {"temp", "Temp", Kind::Item},
    {"tmax", "TMax", Kind::Item},
    {"tavg", "TAvg", Kind::Item},
    {"fan1", "Fan1", Kind::Item},
    {"fan2", "Fan2", Kind::Item},
    {"fan3", "Fan3", Kind::Item},
    {"fan4", "Fan4", Kind::Item},
    {"fanr", "FanR", Kind::Item},
    {"vo", "Vo", Kind::Item},
    {"ps", "PS", Kind::Item},
    {"pll0", "PLL0", Kind::Item},
    {"pll1", "PLL1", Kind::Item},
    {"pll2", "PLL2", Kind::Item},
    {"ghsspd", "GHSspd", Kind::Item},
    {"dhspd", "DHspd", Kind::Item},
    {"ghsmm", "GHSmm", Kind::Item},
    {"ghsavg", "GHSavg", Kind::Item},
    {"wu", "WU", Kind::Item},
    {"freq", "Freq", Kind::Item},
    {"led", "Led", Kind::Item},
    {"mghs", "MGHS", Kind::Item},
    {"mtmax", "MTmax", Kind::Item},
    {"mtavg", "MTavg", Kind::Item},
    {"ta", "TA", Kind::Item},
    {"core", "Core", Kind::Item},
    {"ping", "PING", Kind::Item},
    {"pows", "POWS", Kind::Item},
    {"eeprom", "EEPROM", Kind::Item},
    {"hashs", "HASHS", Kind::Item},
    {"pools", "POOLS", Kind::Item},
    {"softoff", "SoftOFF", Kind::Item},
    {"echu", "ECHU", Kind::Item},
    {"ecmm", "ECMM", Kind::Item},
    {"sf0", "SF0", Kind::Item},
    {"sf1", "SF1", Kind::Item},
    {"sf2", "SF2", Kind::Item},
    {"pvtT0", "PVT_T0", Kind::Item},
    {"pvtT1", "PVT_T1", Kind::Item},
    {"pvtT2", "PVT_T2", Kind::Item},
    {"pvtV0", "PVT_V0", Kind::Item},
    {"pvtV1", "PVT_V1", Kind::Item},
    {"pvtV2", "PVT_V2", Kind::Item},
    {"mw", "MW", Kind::Item},
    {"mw0", "MW0", Kind::Item},
    {"mw1", "MW1", Kind::Item},
    {"mw2", "MW2", Kind::Item},
    {"crc", "CRC", Kind::Item},
    {"facopts0", "FACOPTS0", Kind::Item},
    {"facopts1", "FACOPTS1", Kind::Item},
    {"facopts2", "FACOPTS2", Kind::Item},
    {"ataopts0", "ATAOPTS0", Kind::Item},
    {"ataopts1", "ATAOPTS1", Kind::Item},
    {"ataopts2", "ATAOPTS2", Kind::Item},
    {"adj", "ADJ", Kind::Item},
    {"cop", "COP", Kind::Item},
    {"mpo", "MPO", Kind::Item},
    {"mvl", "MVL", Kind::Item},
    {"atabd0", "ATABD0", Kind::Item},
    {"atabd1", "ATABD1", Kind::Item},
    {"atabd2", "ATABD2", Kind::Item},
    {"workmode", "WORKMODE", Kind::Item},
};
constexpr int kFieldCount = int(std::size(kFields));
// Stops the build when a row is added or removed without changing this number, a reminder that the
// positions in the extracted lists move with the table.
static_assert(kFieldCount == 76);

// The brackets and the tag are matched by lookaround, so captured(0) is the value alone:
// "Fan1[3000]" gives "3000". At least one character is needed, so "Fan1[]" does not match. The tag
// goes in unescaped and must therefore hold no regex metacharacters.
QString itemPattern(const QString &tag)
{
    return QStringLiteral("(?<=") + tag + QStringLiteral("\\[)[^\\[\\]]+(?=\\])");
}

QString patternOf(const FieldDef &f)
{
    const QString marker = QString::fromLatin1(f.marker);
    switch (f.kind) {
    case Kind::UpperWord:
        // Takes the run of capitals right after the prefix and stops at the first other character:
        // "STATUS=S,When=" gives "S".
        return QStringLiteral("(?<=") + marker + QStringLiteral(")[A-Z]+");
    case Kind::Digits:
        return QStringLiteral("(?<=") + marker + QStringLiteral(")\\d+");
    case Kind::Item:
        // Leaves the switch for the item pattern below, so the function returns a pattern on each
        // path.
        break;
    }
    return itemPattern(marker);
}

const EstatsFieldScanner &scanner()
{
    static const EstatsFieldScanner instance = [] {
        QList<EstatsFieldScanner::Field> fields;
        // Fields are handed over in table order, which lets parse pair value i with member i.
        for (const FieldDef &f : kFields)
            fields.append({QString::fromLatin1(f.marker), f.kind});
        return EstatsFieldScanner(fields);
    }();
    return instance;
}

// The record member of each table row, resolved once.
const std::vector<MachineLogModel::TextMember> &fieldMembers()
{
    // Looking members up by name once spares each parsed reply 76 lookups. Each key in the table
    // must name a text member of the model, because parse writes through these pointers without
    // testing them.
    static const std::vector<MachineLogModel::TextMember> members = [] {
        std::vector<MachineLogModel::TextMember> out;
        for (const FieldDef &f : kFields) {
            out.push_back(MachineLogModel::textMember(QString::fromLatin1(f.key)));
            Q_ASSERT(out.back());
        }
        return out;
    }();
    return members;
}

QRegularExpression compiled(const QString &pattern)
{
    QRegularExpression re(pattern);
    re.optimize();
    return re;
}

QString emptyText()
{
    return QStringLiteral("");
}

// A whole decimal integer (surrounding blanks and a sign allowed), else nullopt.
std::optional<qint64> readInteger(const QString &text)
{
    // The conversion also fails for empty text, for a fraction such as "12.5" and for a number
    // beyond 64 bits, and all of these end as nullopt.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString notAnInteger()
{
    return QStringLiteral("不是有效的整数");
}

// Two is the least width, not the greatest: 5 becomes "05" and 100 stays "100".
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

MachineLogModel ParseMachineLogUtils::parse(const QString &reply)
{
    MachineLogModel model;
    try {
        const QStringList values = extractFields(reply);
        const auto &members = fieldMembers();
        // This loop has to come before the derived fields, which dereference ver, elapsed and the
        // four fan members that it fills.
        for (int i = 0; i < kFieldCount; ++i)
            model.*members[i] = values[i];
        // Milliseconds from this computer's clock, independent of the "When" value in the reply.
        model.updateAt = QDateTime::currentMSecsSinceEpoch();
        model.type = _parseTypeFromVer(*model.ver);
        // Replaces the raw seconds in place, so after this line the model holds only the formatted
        // text and the seconds are gone.
        model.elapsed = _formatDuration(*model.elapsed);
        model.fanstatus = _parseFanStatus(*model.fan1, *model.fan2, *model.fan3, *model.fan4);
    } catch (const std::exception &e) {
        // The exception ends here and the caller still gets a model, holding whatever was stored
        // before the throw.
        Logger::log(QStringLiteral("解析失败: ") + QString::fromLocal8Bit(e.what()));
    }
    return model;
}

// Returns the content of the first "LED[...]" item, so "LED[1]" gives "1". Matching is
// case-sensitive, which keeps it apart from the "Led" row of the table.
QString ParseMachineLogUtils::parseLedStatus(const QString &reply)
{
    try {
        const QRegularExpressionMatch match = ledRegex().match(reply);
        if (match.hasMatch())
            return match.captured(0);
    } catch (const std::exception &e) {
        Logger::log(QString::fromLocal8Bit(e.what()));
    }
    return emptyText();
}

const QRegularExpression &ParseMachineLogUtils::ipRegex()
{
    static const QRegularExpression re = compiled(itemPattern(QStringLiteral("IP")));
    return re;
}

const QRegularExpression &ParseMachineLogUtils::ledRegex()
{
    static const QRegularExpression re = compiled(itemPattern(QStringLiteral("LED")));
    return re;
}

// The key at index i names the value at index i of both extractFields and extractFieldsByRegex.
const QStringList &ParseMachineLogUtils::fieldKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const FieldDef &f : kFields)
            out << QString::fromLatin1(f.key);
        return out;
    }();
    return keys;
}

QStringList ParseMachineLogUtils::extractFields(QStringView reply)
{
    return scanner().scan(reply);
}

// Searches the whole reply once for each table row and takes the first match, where extractFields
// hands the reply to the scanner in a single call.
QStringList ParseMachineLogUtils::extractFieldsByRegex(const QString &reply)
{
    QStringList values;
    values.reserve(kFieldCount);
    for (const FieldPattern &field : _regexList()) {
        if (!field.regex.isValid()) {
            Logger::log(field.key + QStringLiteral("解析失败: ") + field.regex.errorString());
            // A broken pattern still adds an entry; skipping it would shift the later values onto
            // the wrong keys.
            values << emptyText();
            continue;
        }
        const QRegularExpressionMatch match = field.regex.match(reply);
        values << (match.hasMatch() ? match.captured(0) : emptyText());
    }
    return values;
}

const QList<ParseMachineLogUtils::FieldPattern> &ParseMachineLogUtils::_regexList()
{
    static const QList<FieldPattern> list = [] {
        QList<FieldPattern> out;
        // The key is stored beside its pattern so that the log can name the field whose pattern is
        // invalid.
        for (const FieldDef &f : kFields)
            out.append({QString::fromLatin1(f.key), compiled(patternOf(f))});
        return out;
    }();
    return list;
}

QString ParseMachineLogUtils::_parseTypeFromVer(const QString &ver)
{
    const qsizetype dash = ver.indexOf(QLatin1Char('-'));
    // Covers both a missing dash (-1) and a dash in first place (0), since neither leaves any text
    // for the type. Otherwise the first dash decides: "A10-21-x" gives "A10".
    if (dash <= 0)
        return emptyText();
    return ver.left(dash);
}

QString ParseMachineLogUtils::_formatDuration(const QString &seconds)
{
    const std::optional<qint64> total = readInteger(seconds);
    if (!total) {
        Logger::log(QStringLiteral("当前参数: ") + seconds + QLatin1Char(' ') + notAnInteger());
        return emptyText();
    }
    const qint64 s = *total;
    const qint64 h = s / 3600;
    // Minutes and seconds are what remains after the larger units: 3725 gives h = 1, m = 62 - 60 =
    // 2 and c = 3725 - 3720 = 5, so "01:02:05".
    const qint64 m = s / 60 - h * 60;
    const qint64 c = s - (s / 60) * 60;
    // Below one hour the hour part is left out, so 59 gives "00:59". Hours are not split into
    // days: 360000 gives "100:00:00".
    if (h == 0)
        return twoDigits(m) + QLatin1Char(':') + twoDigits(c);
    return twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(c);
}

QString ParseMachineLogUtils::_parseFanStatus(const QString &fan1, const QString &fan2, const QString &fan3,
                                              const QString &fan4)
{
    QStringList words;
    for (const QString &speed : {fan1, fan2, fan3, fan4}) {
        // A fan without a value adds no word, so the position of a word does not tell which fan it
        // belongs to: "3000", "", "0", "2900" gives "NORMAL FAILED NORMAL".
        if (speed.isEmpty())
            continue;
        const std::optional<qint64> value = readInteger(speed);
        if (!value) {
            Logger::log(QStringLiteral("风扇转速解析失败: ") + speed + QLatin1Char(' ') + notAnInteger());
            // One unreadable speed drops the words already gathered, so the status is never built
            // from only some of the reported fans.
            return emptyText();
        }
        // A speed of zero counts as failed, as does a negative one; any positive speed is normal,
        // however low.
        words << (*value <= 0 ? QStringLiteral("FAILED") : QStringLiteral("NORMAL"));
    }
    return words.isEmpty() ? emptyText() : words.join(QLatin1Char(' '));
}
