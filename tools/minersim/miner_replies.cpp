/*
 * Builds the reply bytes of a simulated miner: status report, version, pool list, acknowledgements
 * and errors. The functions keep no state; each result follows from the arguments, including the
 * time, so a fixed nowMs gives repeatable bytes. Version and pool replies exist as JSON and as
 * text, and both forms draw on one field list, so they cannot drift apart. The status report is
 * text only, with bracketed items written straight into the reply buffer. Text records end in '|',
 * which lets them be appended one after another.
 */
#include "miner_replies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Inserted into JSON without escaping and into comma-separated text, so it must stay free of
// quotes, backslashes, commas and '|'.
const char kDescription[] = "cgminer 4.11.1";

QByteArray num(qint64 v)
{
    return QByteArray::number(v);
}
QByteArray fixed2(double v)
{
    return QByteArray::number(v, 'f', 2);
}

// Lets Qt do the escaping: the text is wrapped in a one-element array, since a JSON document needs
// an array or object at the top, and the brackets are cut off again. For x the array is 5 bytes,
// [\"x\"], and the middle 3 are the quoted string.
QByteArray jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// A JSON number that stays a floating-point number on the wire: 2048.0, not 2048.
QByteArray jsonDouble(double v)
{
    // JSON has no notation for NaN or infinity; either would make the whole reply unparsable.
    if (!std::isfinite(v))
        return "0.0";
    QByteArray text = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
    // A text with an exponent, such as 1e+22, already reads as floating point; appending \".0\" to
    // it would make it invalid.
    if (!text.contains('.') && !text.contains('e') && !text.contains('E'))
        text.append(".0");
    return text;
}

QByteArray separatorOf(MinerBehavior::ItemSeparator separator)
{
    // There is no default label, so the compiler can warn when a new separator is not handled
    // here.
    switch (separator) {
    case MinerBehavior::ItemSeparator::TwoBlanks:
        return "  ";
    case MinerBehavior::ItemSeparator::None:
        return "";
    case MinerBehavior::ItemSeparator::OneBlank:
        break;
    }
    return " ";
}

// Writes TAG[value] items with the miner's separator straight into the reply.
class ItemWriter final {
public:
    // Keeps a reference and a view, not copies: the reply buffer and the separator's bytes must
    // outlive the writer.
    ItemWriter(QByteArray &out, QByteArrayView separator) : m_out(out), m_separator(separator) {}
    // The separator goes before every item but the first, so none trails at the end. Values are
    // not escaped; a ']' inside one would end the item early for a reader.
    void item(QByteArrayView tag, QByteArrayView value)
    {
        if (m_first)
            m_first = false;
        else
            m_out.append(m_separator);
        m_out.append(tag).append('[').append(value).append(']');
    }
    // Writes one item per board, the board number appended to the prefix: PLL0, PLL1, PLL2. The
    // series must not be empty, because its size is the divisor. With three entries, section 1
    // gives the boards entries 1, 2 and 0.
    void boards(QByteArrayView prefix, const QList<QByteArray> &series, int section)
    {
        for (int b = 0; b < 3; ++b) {
            char tag[16];
            // Clips the prefix to 14 bytes so that it and the digit fit the 16-byte buffer.
            const int n = qMin(int(prefix.size()), 14);
            memcpy(tag, prefix.data(), size_t(n));
            tag[n] = char('0' + b);
            item(QByteArrayView(tag, n + 1), series.at((b + section) % series.size()));
        }
    }

private:
    QByteArray &m_out;
    QByteArrayView m_separator;
    bool m_first = true;
};

// One status section. Later sections of multi-board firmware shift the boards' series.
void writeSection(ItemWriter &w, const MinerState &s, int section, qint64 nowMs)
{
    const bool idle = s.sleeping;
    // Makes the current hashrate vary by up to 0.3 percent in a seven-second cycle: at 12 s, 12 %
    // 7 - 3 = 2 gives the factor 1.002, so 90000 becomes 90180.
    const double wobble = 1.0 + double((nowMs / 1000) % 7 - 3) / 1000.0;
    const double ghs = idle ? 0.0 : s.ghsAvg * wobble;
    // Section 0 carries the miner's own DNA, the same as in the version reply. Later sections
    // replace its last character with the section number, so each has a distinct DNA of unchanged
    // length: ...abcd becomes ...abc2 for section 2.
    const QByteArray dna =
        section == 0 ? s.dna.toLatin1() : s.dna.left(s.dna.size() - 1).toLatin1() + QByteArray::number(section);
    const int tmax = idle ? s.ambientTemp + 5 : s.maxTemp;
    const int tavg = idle ? s.ambientTemp + 3 : s.avgTemp;
    const qint64 uptime = s.uptimeSec(nowMs);
    const QByteArray third = fixed2(ghs / 3);

    w.item("Ver", s.firmwareVersion.toLatin1());
    w.item("DNA", dna);
    w.item("STATE", "1");
    w.item("MEMFREE", num(s.memFree) + " B");
    w.item("NETFAIL", "0 0 0 0 0 0 0 0");
    w.item("SSID", "");
    w.item("RSSI", "0");
    w.item("NETDEVICE", "eth0");
    w.item("SYSTEMSTATU", idle ? "Work: In Idle, Hash Board: 3 " : "Work: In Work, Hash Board: 3 ");
    w.item("Elapsed", num(uptime));
    w.item("BOOTBY", "0x04.00000000");
    // Work grows by 17 per second of uptime, so successive reports show a rising counter.
    w.item("LW", num(s.localWork + uptime * 17));
    w.item("MH", "0 0 0");
    w.item("DHW", "0");
    w.item("HW", "0");
    w.item("DH", idle ? "0.000%" : "0.736%");
    w.item("Temp", num(s.ambientTemp));
    w.item("TMax", num(tmax));
    w.item("TAvg", num(tavg));
    static const char *const fans[] = {"Fan1", "Fan2", "Fan3", "Fan4"};
    // At most four fans have a tag; a miner with fewer simply lacks the later items. Asleep, a fan
    // shows a third of its speed, 4200 becoming 1400.
    for (int i = 0; i < s.fanRpm.size() && i < 4; ++i)
        w.item(fans[i], num(idle ? s.fanRpm[i] / 3 : s.fanRpm[i]));
    w.item("FanR", num(idle ? 15 : s.fanPercent) + '%');
    w.item("Vo", num(s.voltage));
    w.item("PS", "0 1213 1273 220 " + num(idle ? 0 : 2700 + s.voltage) + " 1272 2849");
    w.boards("PLL", s.plls, section);
    w.item("GHSspd", fixed2(ghs));
    w.item("DHspd", idle ? "0.000%" : "0.736%");
    // This figure and the two after it come from the plain average; only GHSspd, MGHS and the GHS
    // inside HS_RCD0 follow the wobble.
    w.item("GHSmm", fixed2(idle ? 0.0 : s.ghsAvg * 1.01));
    w.item("GHSavg", fixed2(idle ? 0.0 : s.ghsAvg));
    w.item("WU", fixed2(idle ? 0.0 : s.ghsAvg * 13.97));
    w.item("Freq", fixed2(s.frequency));
    w.item("Led", s.led ? "1" : "0");
    w.item("MGHS", third + ' ' + third + ' ' + third);
    // The first board holds the TMax figure and the others lie below it, so the maximum agrees
    // with TMax. The MTavg values likewise average exactly to TAvg.
    w.item("MTmax", num(tmax) + ' ' + num(tmax - 1) + ' ' + num(tmax - 2));
    w.item("MTavg", num(tavg) + ' ' + num(tavg - 1) + ' ' + num(tavg + 1));
    w.item("TA", num(s.targetTemp));
    w.item("Core", s.coreName.toLatin1());
    w.item("PING", num(60 + section));
    w.item("POWS", "0");
    w.item("EEPROM", "160 160 160");
    w.item("HASHS", "0 0 0");
    w.item("POOLS", "0");
    w.item("SoftOFF", s.sleeping ? "1" : "0");
    w.item("ECHU", "0 0 0");
    w.item("ECMM", "0");
    w.boards("SF", s.boardFreqs, section);
    w.boards("PVT_T", s.pvtTemps, section);
    w.boards("PVT_V", s.pvtVolts, section);
    w.item("MW", "1363456 1366788 1361223");
    // Adds MW0 to MW2 beside the plain MW item above, so a reader has to match the tag together
    // with its '['.
    w.boards("MW", s.moduleWork, section);
    w.item("CRC", "0 0 0");
    for (const char *tag : {"FACOPTS0", "FACOPTS1", "FACOPTS2"})
        w.item(tag, "");
    // The frequency is truncated to a whole number here, 512.75 becoming 512, while the Freq item
    // shows two decimals.
    const QByteArray options = "-c 1 -f " + num(int(s.frequency)) + " -v " + num(s.voltage);
    for (const char *tag : {"ATAOPTS0", "ATAOPTS1", "ATAOPTS2"})
        w.item(tag, options);
    w.item("ADJ", "1");
    w.item("COP", "0 0 0");
    w.item("MPO", "3300");
    w.item("MVL", "87");
    w.boards("ATABD", s.boardFreqs, section);
    w.item("WORKMODE", num(s.workMode));
    w.item("HS_RCD0", "Tenv:" + num(s.ambientTemp) + " Tmax:" + num(tmax) + " Fan:" + num(s.fanPercent) +
                          " GHS:" + fixed2(ghs) + " P_P:2809");
}

void appendSections(QByteArray &text, const MinerState &s, const MinerBehavior &b, qint64 nowMs)
{
    const QByteArray separator = separatorOf(b.separator);
    // The clamped count also goes into \"MM Count\", so that figure always equals the number of
    // sections written.
    const int sections = qBound(1, b.statusSections, 6);
    for (int section = 0; section < sections; ++section) {
        if (section)
            text.append(',');
        text.append("MM ID").append(num(section)).append('=');
        ItemWriter writer(text, separator);
        writeSection(writer, s, section, nowMs);
        // Only the first section is padded. Tag, brackets and separator come on top: 100 bytes
        // with a one-blank separator lengthen the reply by 109.
        if (section == 0 && b.estatsPaddingBytes > 0)
            writer.item("DBGLOG", QByteArray(b.estatsPaddingBytes, 'a'));
    }
    text.append(",MM Count=").append(num(sections));
}

QByteArray versionField(const MinerState &s, const char *key)
{
    const QByteArray k(key);
    if (k == "CGMiner")
        return "4.11.1";
    if (k == "API")
        return "3.7";
    if (k == "STM8")
        return "20.08.01";
    if (k == "PROD")
        return "MN" + s.model.toLatin1();
    if (k == "MODEL")
        return s.model.toLatin1();
    // HWTYPE and SWTYPE use the first two characters of the model: 1246 gives HB12_X3 and SW12.
    if (k == "HWTYPE")
        return "HB" + s.model.toLatin1().left(2) + "_X3";
    if (k == "SWTYPE")
        return "SW" + s.model.toLatin1().left(2);
    // Everything after the second dash of the firmware version: a-b-c-d gives c-d, and a version
    // with fewer than two dashes gives an empty value.
    if (k == "VERSION")
        return s.firmwareVersion.section(QLatin1Char('-'), 2).toLatin1();
    if (k == "LOADER")
        return "d0d779de.00";
    if (k == "DNA")
        return s.dna.toLatin1();
    if (k == "MAC")
        return s.mac.toLatin1();
    return "2"; // UPAPI
}

// Sets the keys and their order for both version replies. A key added here needs its own branch in
// versionField, or it is reported as \"2\".
const char *const kVersionKeys[] = {"CGMiner", "API",     "STM8",   "PROD", "MODEL", "HWTYPE",
                                    "SWTYPE",  "VERSION", "LOADER", "DNA",  "MAC",   "UPAPI"};

// One pool entry as (key, JSON value) pairs in the order the miner writes them.
QList<std::pair<QByteArray, QByteArray>> poolFields(const SimPool &p, int slot, qint64 nowSec)
{
    auto b = [](bool v) { return QByteArray(v ? "true" : "false"); };
    auto s = [](const QString &v) { return jsonString(v); };
    // A pool that never had a share accepted reports 0; otherwise the stored age is turned into a
    // timestamp, so 30 seconds ago at 1000 gives 970.
    const qint64 lastShare = p.accepted ? nowSec - p.lastShareAgoSec : 0;
    // Values are ready-made JSON: strings quoted and escaped, numbers and booleans bare. poolsText
    // relies on the leading quote to recognise strings. Stratum URL is the bare host, without
    // scheme and port, and is empty while stratum is inactive.
    return {
        {"POOL", num(slot)},
        {"URL", s(p.url)},
        {"Status", s(p.status)},
        {"Priority", num(slot)},
        {"Quota", "1"},
        {"Long Poll", s(QStringLiteral("N"))},
        {"Getworks", num(p.getworks)},
        {"Accepted", num(p.accepted)},
        {"Rejected", num(p.rejected)},
        {"Works", num(p.works)},
        {"Discarded", num(p.discarded)},
        {"Stale", num(p.stale)},
        {"Get Failures", num(p.getFailures)},
        {"Remote Failures", num(p.remoteFailures)},
        {"User", s(p.user)},
        {"Last Share Time", num(lastShare)},
        {"Diff1 Shares", num(p.diff1Shares)},
        {"Proxy Type", s(QString())},
        {"Proxy", s(QString())},
        {"Difficulty Accepted", jsonDouble(p.difficultyAccepted)},
        {"Difficulty Rejected", jsonDouble(p.difficultyRejected)},
        {"Difficulty Stale", jsonDouble(p.difficultyStale)},
        {"Last Share Difficulty", jsonDouble(p.lastShareDifficulty)},
        {"Work Difficulty", jsonDouble(p.workDifficulty)},
        {"Has Stratum", b(true)},
        {"Stratum Active", b(p.stratumActive)},
        {"Stratum URL",
         s(p.stratumActive ? QString(p.url).remove(QStringLiteral("stratum+tcp://")).section(QLatin1Char(':'), 0, 0)
                           : QString())},
        {"Stratum Difficulty", jsonDouble(p.stratumDifficulty)},
        {"Has Vmask", b(true)},
        {"Has GBT", b(false)},
        {"Best Share", num(p.bestShare)},
        {"Pool Rejected%", jsonDouble(p.poolRejectedPercent)},
        {"Pool Stale%", jsonDouble(p.poolStalePercent)},
        {"Bad Work", "0"},
        {"Current Block Height", num(p.currentBlockHeight)},
        {"Current Block Version", num(p.currentBlockVersion)},
    };
}

// Keeps the requested order and drops slots that are out of range or have no URL: asking for 2, 0,
// 5 of three configured pools gives 2, 0.
QList<int> listedSlots(const MinerState &s, const QList<int> &wanted)
{
    QList<int> result;
    for (int slot : wanted) {
        if (slot >= 0 && slot < s.pools.size() && !s.pools[slot].url.isEmpty())
            result.append(slot);
    }
    return result;
}

QByteArray jsonStatus(char status, int code, const QString &message, qint64 nowMs)
{
    return "{\"STATUS\":\"" + QByteArray(1, status) + "\",\"When\":" + num(nowMs / 1000) + ",\"Code\":" + num(code) +
           ",\"Msg\":" + jsonString(message) + ",\"Description\":\"" + kDescription + "\"}";
}

} // namespace

// The message goes in unescaped, so a comma or '|' in it would read as a field or record end. The
// closing '|' lets callers append the next record directly.
QByteArray MinerReplies::statusText(char status, int code, const QString &message, qint64 nowMs)
{
    return "STATUS=" + QByteArray(1, status) + ",When=" + num(nowMs / 1000) + ",Code=" + num(code) +
           ",Msg=" + message.toUtf8() + ",Description=" + kDescription + '|';
}

QByteArray MinerReplies::estats(const MinerState &s, const MinerBehavior &b, qint64 nowMs)
{
    const QByteArray elapsed = num(s.uptimeSec(nowMs));
    QByteArray text = statusText('S', 70, QStringLiteral("CGMiner stats"), nowMs);
    text.append("STATS=0,ID=ASC0,Elapsed=" + elapsed + ",Calls=0,Wait=0.000000,Max=0.000000,Min=99999999.000000,");
    // Reserves about 9000 bytes per section plus the padding to avoid repeated reallocation: two
    // sections and 500 bytes of padding reserve 18500. A longer reply still grows as needed.
    text.reserve(9000 * qBound(1, b.statusSections, 6) + qMax(0, b.estatsPaddingBytes));
    appendSections(text, s, b, nowMs);
    text.append(",Smart Speed=1,Connection Overloaded=false,Voltage Level Offset=0,Nonce Mask=25,"
                "USB Pipe=0,USB Delay=r0 0.000000 w0 0.000000,USB tmo=0 0|");
    // The traffic counters are derived from localWork by whole-number arithmetic, so they rise
    // with it: 700 gives 100 times sent and 140 received.
    text.append("STATS=1,ID=POOL0,Elapsed=" + elapsed +
                ",Calls=0,Wait=0.000000,Max=0.000000,Min=99999999.000000,Pool Calls=0,Pool Attempts=0,"
                "Pool Wait=0.000000,Pool Max=0.000000,Pool Min=99999999.000000,Pool Av=0.000000,"
                "Work Had Roll Time=false,Work Can Roll=false,Work Had Expire=false,Work Roll Time=0,"
                "Work Diff=131072.00000000,Min Diff=131072.00000000,Max Diff=131072.00000000,"
                "Min Diff Count=1,Max Diff Count=1,Times Sent=" +
                num(s.localWork / 7) + ",Bytes Sent=" + num(s.localWork * 19) + ",Times Recv=" + num(s.localWork / 5) +
                ",Bytes Recv=" + num(s.localWork * 23) + "|");
    return text;
}

QByteArray MinerReplies::versionJson(const MinerState &s, qint64 nowMs)
{
    QByteArray text =
        "{\"STATUS\":[" + jsonStatus('S', 22, QStringLiteral("CGMiner versions"), nowMs) + "],\"VERSION\":[{";
    bool first = true;
    for (const char *key : kVersionKeys) {
        if (!first)
            text.append(',');
        first = false;
        // versionField returns Latin-1 bytes, hence the conversion back from Latin-1 before
        // quoting.
        text.append('"').append(key).append("\":").append(jsonString(QString::fromLatin1(versionField(s, key))));
    }
    return text + "}],\"id\":1}";
}

QByteArray MinerReplies::versionText(const MinerState &s, qint64 nowMs)
{
    QByteArray text = statusText('S', 22, QStringLiteral("CGMiner versions"), nowMs) + "VERSION";
    // The comma can precede every key because the word VERSION already opens the record.
    for (const char *key : kVersionKeys)
        text.append(',').append(key).append('=').append(versionField(s, key));
    return text + '|';
}

QByteArray MinerReplies::poolsJson(const MinerState &s, const QList<int> &wanted, qint64 nowMs)
{
    const QList<int> listed = listedSlots(s, wanted);
    // The message counts the pools listed, not those configured. With none listed, the reply is
    // still valid, with an empty POOLS array.
    QByteArray text =
        "{\"STATUS\":[" + jsonStatus('S', 7, QStringLiteral("%1 Pool(s)").arg(listed.size()), nowMs) + "],\"POOLS\":[";
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (i)
            text.append(',');
        text.append('{');
        bool first = true;
        // Passes the slot itself, not the loop index, so POOL and Priority keep their numbers when
        // other slots are left out.
        for (const auto &[key, value] : poolFields(s.pools[listed[i]], listed[i], nowMs / 1000)) {
            if (!first)
                text.append(',');
            first = false;
            text.append('"').append(key).append("\":").append(value);
        }
        text.append('}');
    }
    return text + "],\"id\":1}";
}

QByteArray MinerReplies::poolsText(const MinerState &s, const QList<int> &wanted, qint64 nowMs)
{
    const QList<int> listed = listedSlots(s, wanted);
    QByteArray text = statusText('S', 7, QStringLiteral("%1 Pool(s)").arg(listed.size()), nowMs);
    for (int slot : listed) {
        bool first = true;
        for (const auto &[key, value] : poolFields(s.pools[slot], slot, nowMs / 1000)) {
            if (!first)
                text.append(',');
            first = false;
            QByteArray plain = value;
            // Text replies carry strings without their quotes: \"Alive\" loses its first and last
            // byte, and an empty string of two quotes becomes nothing after the '='.
            if (plain.startsWith('"'))
                plain = plain.mid(1, plain.size() - 2);
            text.append(key).append('=').append(plain);
        }
        text.append('|');
    }
    return text;
}

QString MinerReplies::ipItem(const SimNetwork &n)
{
    // The strings go through a single arg() call, which substitutes them in one pass, so a '%'
    // sequence inside a value is not taken for a placeholder.
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(n.dhcp ? QStringLiteral("D") : QStringLiteral("S"), n.ip, n.mask, n.gateway, n.dns1, n.dns2);
}

// The wording has no \"success\" in it, which is what sets this acknowledgement apart for clients
// that look for that word.
QByteArray MinerReplies::ascOk(qint64 nowMs)
{
    return statusText('S', 119, QStringLiteral("ASC 0 set OK"), nowMs);
}

QByteArray MinerReplies::ascInfo(const QString &payload, qint64 nowMs)
{
    return statusText('I', 118, QStringLiteral("ASC 0 set info: ") + payload, nowMs);
}

QByteArray MinerReplies::ascError(const QString &reason, qint64 nowMs)
{
    return statusText('E', 120, QStringLiteral("ASC 0 set failed: ") + reason, nowMs);
}

QByteArray MinerReplies::textError(int code, const QString &message, qint64 nowMs)
{
    return statusText('E', code, message, nowMs);
}

// Same envelope as the JSON data replies but without a data array, so a client finds the error in
// STATUS.
QByteArray MinerReplies::jsonError(int code, const QString &message, qint64 nowMs)
{
    return "{\"STATUS\":[" + jsonStatus('E', code, message, nowMs) + "],\"id\":1}";
}
