/*
 * Builds reply text from a seeded random generator, so a seed gives the same sample again within
 * one build. A realistic reply is a header, sections of "tag[value]" items and a tail, and the
 * values are recorded as the expected result while the items are joined. A damaged reply starts
 * from such text or from random tokens and comes back without expected values. The helpers share
 * and advance one generator, so adding or moving a draw changes what later draws give for a seed.
 */
#pragma once

// "estats" replies for tests and benchmarks: realistic ones (with the values a
// correct parser must find) and deliberately damaged ones for differential checks.
// Header-only on purpose: the benchmarks link no test library and include this file
// by path, so tests and benchmarks run on the same replies.

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace EstatsSamples {

// What stands between the "]" of one item and the tag of the next. None also changes the expected
// values: see the HW case in realistic().
enum class Separator { OneBlank, TwoBlanks, None };

struct Options {
    int sections = 1; // "MM ID0" .. ; older multi-board miners send up to six
    Separator separator = Separator::OneBlank;
    int chips = 0; // numbers in each per-chip list; 0 picks 110..190
};

struct Sample {
    QString reply;
    // Record key -> the value a parser must extract (raw, before any formatting);
    // keys the reply does not provide are missing.
    QHash<QString, QString> expected;
};

// section() fills these by position and the three are strings alike, so reordering the fields
// would still compile but mix up tags, keys and values.
struct Item {
    QString tag;
    QString key; // record key, or empty for items the parser does not read
    QString value;
};

class Generator final {
public:
    explicit Generator(quint32 seed) : _rng(seed) {}

    // Both ends are included: bounded() leaves out its upper end, hence the + 1. Needs lo <= hi.
    int between(int lo, int hi) { return int(_rng.bounded(lo, hi + 1)); }
    // 0 is never true and 100 always is; chance(40) holds for draws 1 to 40.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty. The result refers into the list, so with a braced temporary it
    // has to be copied or used within the same statement.
    template <typename T> const T &pick(const QList<T> &list) { return list[between(0, int(list.size()) - 1)]; }

    QString hex(int digits)
    {
        QString out;
        for (int i = 0; i < digits; ++i)
            out += QLatin1Char("0123456789abcdef"[between(0, 15)]);
        return out;
    }
    QString num(int lo, int hi) { return QString::number(between(lo, hi)); }
    // The fraction is padded to two digits: 3 and 7 give "3.07", not "3.7". It is added to the
    // whole part, so decimal(0, 3) reaches 3.99.
    QString decimal(int lo, int hi)
    {
        return QStringLiteral("%1.%2").arg(between(lo, hi)).arg(between(0, 99), 2, 10, QLatin1Char('0'));
    }
    // "n n n" or, padded, " 59  58  55" as the per-chip temperature lists come.
    QString numbers(int count, int lo, int hi, bool padded = false)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << (padded ? QStringLiteral("%1").arg(between(lo, hi), 3) : num(lo, hi));
        return out.join(QLatin1Char(' '));
    }

    // One status section: the items a parser reads, with others in between.
    QList<Item> section(int chips)
    {
        // Gives text such as "1366-xx-23084821_" followed by two groups of seven hex digits joined
        // by "_".
        const QString ver = pick<QString>({"1366", "2210", "3150", "880"}) + QStringLiteral("-xx-") +
                            QStringLiteral("2308%1").arg(between(1000, 9999)) + QLatin1Char('_') + hex(7) +
                            QLatin1Char('_') + hex(7);
        // Drawn once because DH and DHspd carry the same figure below.
        const QString dh = decimal(0, 3) + QLatin1Char('%');
        QList<Item> items{
            {"Ver", "ver", ver},
            {"LVer", "", "24.03.05-prod"},
            {"BVer", "", "24.03.05-prod"},
            {"HVer", "", "HB" + num(10, 99)},
            {"FVer", "", "FW1." + num(0, 9)},
            {"LED", "", num(0, 1)},
            {"DNA", "dna", "0201" + hex(12)},
            {"STATE", "", num(0, 3)},
            {"MEMFREE", "memfree", num(100000, 400000) + " B"},
            {"NETFAIL", "netfail", numbers(8, 0, 2)},
            {"SSID", "", ""},
            {"RSSI", "", "0"},
            {"NetDevType", "", "0"},
            {"SYSTEMSTATU", "systemstatu", "Work: In Work, Hash Board: " + num(1, 3) + " "},
            {"Elapsed", "elapsed", num(0, 2000000)},
            {"BOOTBY", "bootby", "0x0" + num(1, 9) + ".00000000"},
            {"LW", "lw", num(100000, 9999999)},
            {"MH", "mh", numbers(3, 0, 5)},
            {"DHW", "dhw", num(0, 9)},
            {"HW", "hw", num(0, 99)},
            {"DH", "dh", dh},
            {"Temp", "temp", num(15, 40)},
            {"TMax", "tmax", num(60, 90)},
            {"TAvg", "tavg", num(55, 80)},
            {"TarT", "", "85"},
            {"Fan1", "fan1", num(0, 6000)},
            {"Fan2", "fan2", num(3000, 6000)},
            {"Fan3", "fan3", num(3000, 6000)},
            {"Fan4", "fan4", num(3000, 6000)},
            {"FanR", "fanr", num(20, 100) + "%"},
            {"Vo", "vo", num(300, 400)},
            {"PS", "ps", "0 " + numbers(6, 0, 1400)},
            {"PLL0", "pll0", numbers(4, 100, 6000)},
            {"PLL1", "pll1", numbers(4, 100, 6000)},
            {"PLL2", "pll2", numbers(4, 100, 6000)},
            {"GHSspd", "ghsspd", decimal(80000, 130000)},
            {"DHspd", "dhspd", dh},
            {"GHSmm", "ghsmm", decimal(80000, 130000)},
            {"GHSavg", "ghsavg", decimal(80000, 130000)},
            {"WU", "wu", decimal(1000000, 1900000)},
            {"Freq", "freq", decimal(400, 600)},
            {"Led", "led", num(0, 1)},
            {"MGHS", "mghs", decimal(30000, 40000) + " " + decimal(30000, 40000) + " " + decimal(30000, 40000)},
            {"MTmax", "mtmax", numbers(3, 70, 95)},
            {"MTavg", "mtavg", numbers(3, 60, 85)},
            {"TA", "ta", num(300, 400)},
            {"Core", "core", "C" + num(10, 99) + "B"},
            {"PING", "ping", num(10, 300)},
            {"POWS", "pows", "0"},
            {"EEPROM", "eeprom", numbers(3, 150, 170)},
            {"HASHS", "hashs", numbers(3, 0, 1)},
            {"POOLS", "pools", numbers(3, 0, 1)},
            {"SoftOFF", "softoff", pick<QString>({"0", "0", "5"})},
            {"ECHU", "echu", numbers(3, 0, 512)},
            {"ECMM", "ecmm", "0"},
        };
        // The numbered tags come in threes, 0 to 2. The record key is not always the tag in lower
        // case: PVT_T0 is stored as "pvtT0".
        for (int b = 0; b < 3; ++b)
            items << Item{"SF" + QString::number(b), "sf" + QString::number(b), numbers(4, 400, 500)};
        for (int b = 0; b < 3; ++b)
            items << Item{"PVT_T" + QString::number(b), "pvtT" + QString::number(b), numbers(chips, 40, 99, true)};
        for (int b = 0; b < 3; ++b)
            items << Item{"PVT_V" + QString::number(b), "pvtV" + QString::number(b), numbers(chips, 280, 340)};
        items << Item{"MW", "mw", numbers(3, 0, 9)};
        for (int b = 0; b < 3; ++b)
            items << Item{"MW" + QString::number(b), "mw" + QString::number(b), numbers(chips, 1000, 9999)};
        items << Item{"CRC", "crc", numbers(3, 0, 3)};
        // Sent as "FACOPTS0[]". The item has a key, but its empty value keeps it out of the
        // expected record.
        for (int b = 0; b < 3; ++b)
            items << Item{"FACOPTS" + QString::number(b), "facopts" + QString::number(b), ""};
        for (int b = 0; b < 3; ++b)
            items << Item{"ATAOPTS" + QString::number(b), "ataopts" + QString::number(b),
                          "--tmp 85 --fan 0 --freq 425:450:475:500 --voltage " + num(3100, 3400)};
        items << Item{"ADJ", "adj", "1"} << Item{"COP", "cop", numbers(3, 0, 9)} << Item{"MPO", "mpo", num(3000, 3400)}
              << Item{"MVL", "mvl", num(80, 95)};
        for (int b = 0; b < 3; ++b)
            items << Item{"ATABD" + QString::number(b), "atabd" + QString::number(b), numbers(4, 400, 500)};
        items << Item{"WORKMODE", "workmode", num(0, 2)};
        // One bracketed value holding blanks and names close to real tags, such as "Freq:". A
        // parser that splits the reply at blanks would cut it apart.
        for (int b = 0; b < 3; ++b)
            items << Item{"HS_RCD" + QString::number(b), "",
                          QStringLiteral("Tenv:%1 Tmax:%2 Tavg:%3 GHS:%4 Vol:%5 Freq:%6 P_P:%7")
                              .arg(num(15, 40), num(60, 90), num(55, 80), decimal(30000, 40000), num(300, 400),
                                   num(400, 600), num(2500, 3000))};
        return items;
    }

    Sample realistic(const Options &options)
    {
        // Settled once per reply, so the per-chip lists have the same length in every section.
        const int chips = options.chips > 0 ? options.chips : between(110, 190);
        const QString sep = options.separator == Separator::OneBlank    ? " "
                            : options.separator == Separator::TwoBlanks ? "  "
                                                                        : "";
        Sample sample;
        // Kept in a variable because the same number goes into the header and into the expected
        // record.
        const QString when = num(1000, 99999999);
        sample.expected = {{"status", "S"}, {"when", when}, {"code", "70"}};
        // The header has an "Elapsed=" of its own, drawn separately from the section's
        // "Elapsed[...]". The expected "elapsed" is the bracketed one.
        QString reply =
            "STATUS=S,When=" + when +
            ",Code=70,Msg=CGMiner stats,Description=cgminer 4.11.1|STATS=0,ID=MM0,Elapsed=" + num(0, 2000000) +
            ",Calls=0,Wait=0.000000,Max=0.000000,Min=99999999.000000";
        for (int s = 0; s < options.sections; ++s) {
            QStringList parts;
            for (const Item &item : section(chips)) {
                parts << item.tag + QLatin1Char('[') + item.value + QLatin1Char(']');
                // " HW" needs the blank that separates it from the item before.
                const bool readable = !item.value.isEmpty() && (item.tag != QLatin1String("HW") || !sep.isEmpty());
                // The first section to provide a key wins; later sections draw other values for
                // the same tags, and those are not recorded. With Separator::None the text reads
                // "DHW[3]HW[12]", so "hw" stays out of the record.
                if (!item.key.isEmpty() && readable && !sample.expected.contains(item.key))
                    sample.expected.insert(item.key, item.value);
            }
            // The separator goes between items only: the first tag follows the "=" directly, as in
            // ",MM ID0=Ver[".
            reply += QStringLiteral(",MM ID%1=").arg(s) + parts.join(sep);
        }
        reply += QStringLiteral(",MM Count=%1,Smart Speed=1,Nonce Mask=25|").arg(options.sections);
        sample.reply = reply;
        return sample;
    }

    // A reply that breaks the usual shape: a soup of tags, brackets, header markers
    // and non-ASCII text, or a realistic reply with a few kinds of damage.
    QString damaged()
    {
        // Soup of 0 tokens gives an empty reply, so callers must accept one. The repair comes last
        // because any round of damage may cut through a character.
        QString text = chance(40) ? soup(between(0, 300)) : damage(realistic(randomOptions()).reply, between(1, 6));
        repairSurrogates(text);
        return text;
    }

    // Half the replies on average use one blank, as that value is listed twice among four. The
    // chip count starts at 1, since 0 would ask realistic() for its long lists of 110 to 190.
    Options randomOptions()
    {
        Options o;
        o.sections = chance(80) ? 1 : between(2, 4);
        o.separator =
            pick<Separator>({Separator::OneBlank, Separator::OneBlank, Separator::TwoBlanks, Separator::None});
        o.chips = between(1, 40);
        return o;
    }

private:
    QRandomGenerator _rng;

    // Bare tags without brackets. An entry's odds follow from how often it is listed, so "Code="
    // comes up twice as often as "When=".
    static const QStringList &confusers()
    {
        static const QStringList list{
            "Ver", "DNA", "MEMFREE", "NETFAIL", "SYSTEMSTATU", "Elapsed", "BOOTBY", "LW", "MH", "DHW", " HW", "HW",
            "DH", "Temp", "TMax", "TAvg", "Fan1", "Fan2", "Fan3", "Fan4", "FanR", "Vo", "PS", "PLL0", "PLL1", "PLL2",
            "GHSspd", "DHspd", "GHSmm", "GHSavg", "WU", "Freq", "Led", "LED", "MGHS", "MTmax", "MTavg", "TA", "Core",
            "PING", "POWS", "EEPROM", "HASHS", "POOLS", "SoftOFF", "ECHU", "ECMM", "SF0", "SF1", "SF2", "PVT_T0",
            "PVT_T1", "PVT_T2", "PVT_V0", "PVT_V1", "PVT_V2", "MW", "MW0", "MW1", "MW2", "CRC", "FACOPTS0", "FACOPTS1",
            "FACOPTS2", "ATAOPTS0", "ATAOPTS1", "ATAOPTS2", "ADJ", "COP", "MPO", "MVL", "ATABD0", "ATABD1", "ATABD2",
            "WORKMODE",
            // near misses: other case, longer words ending in a tag, fragments
            "ver", "VER", "led", "temp", "MMW", "ADHW", "XDH", "HBITemp", "LVer", "PVT_", "Fan", "FanRR", "W", "D", "M",
            "IP", "STATUS=", "When=", "Code=", "STATUS", "When", "Code=", "=", ",", "|"};
        return list;
    }

    // Single brackets are listed twice to make them likelier. The non-Latin digits and the
    // no-break space count as digits or blanks for Unicode-aware tests but not for ASCII ones; the
    // zero-width space is no blank to QChar::isSpace().
    static const QStringList &fillers()
    {
        static const QStringList list{"[",    "]",    "[",   "]",  "[]",  " ",    "  ",     "0",      "12", "S",
                                      "sS",   "AB",   "x y", "5%", "a,b", ":",    "\n",     "\t",     "Ä",  "é",
                                      "温度", "正常", "😀",   "𝟘",  "١٢",  "１２", "\u00a0", "\u200b", "-",  "_"};
        return list;
    }

    // Tokens are joined with nothing between them, so new tags can form across a seam: "D"
    // followed by "HW" reads as "DHW".
    QString soup(int tokens)
    {
        QString out;
        for (int i = 0; i < tokens; ++i)
            out += chance(45) ? pick(confusers()) : pick(fillers());
        return out;
    }

    // Each round works on what the last one left, so kinds of damage pile up.
    QString damage(QString text, int count)
    {
        for (int i = 0; i < count; ++i) {
            // An index of an existing character, or 0 once the text is empty; without that test,
            // between() would be given the range 0 to -1.
            const int at = text.isEmpty() ? 0 : between(0, int(text.size()) - 1);
            switch (between(0, 8)) {
            case 0: { // lose a bracket or a separator
                const QChar lost = pick<QChar>({u'[', u']', u' '});
                const qsizetype p = text.indexOf(lost, at);
                // No such character from here to the end: this round changes nothing.
                if (p >= 0)
                    text.remove(p, 1);
                break;
            }
            case 1:
                text.insert(at, pick<QString>({"[", "]", "[[", "]]", "[x]"}));
                break;
            case 2:
                // Keeps what lies before the position; at 0 nothing is left, and the later rounds
                // then start from empty text.
                text.truncate(at);
                break;
            case 3:
                // The copy starts at or before the insertion point and holds up to 3000
                // characters; mid() stops at the end of the text. Whole items may thus appear
                // twice.
                text.insert(at, text.mid(between(0, at), between(0, 3000)));
                break; // repeated text
            case 4:
                // Works on the whole text, not from the position on. Where two blanks separate
                // items, one remains: "A[1]  B[2]" becomes "A[1] B[2]".
                text.replace(QStringLiteral("] "), QStringLiteral("]"));
                break; // no separators
            case 5: {  // empty a value
                const qsizetype open = text.indexOf(u'[', at);
                const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
                // Fails when either bracket is missing, as close is then -1. For "LW[482]" open is
                // 2 and close is 6, so three characters go and "LW[]" remains.
                if (close > open)
                    text.remove(open + 1, close - open - 1);
                break;
            }
            case 6:
                text.insert(at, pick(fillers()) + pick(fillers()));
                break;
            case 7: // another case
                // Changes one character, which can turn "Temp" into "temp"; digits and brackets
                // have no case and stay as they are.
                if (!text.isEmpty())
                    text[at] = text[at].isUpper() ? text[at].toLower() : text[at].toUpper();
                break;
            default:
                // An extra item, possibly in the middle of another one's tag or value. Its own
                // value is soup and may hold further brackets.
                text.insert(at, pick(confusers()) + "[" + soup(between(0, 4)) + "]");
                break;
            }
        }
        return text;
    }

    // Cutting text can split a surrogate pair; a reply decoded from bytes never
    // holds a lone half, so neither do the samples.
    static void repairSurrogates(QString &text)
    {
        // A whole pair is stepped over; any other half becomes "?". One unit replaces one unit, so
        // the index stays right. In high, high, low the first turns into "?" and the pair after it
        // survives.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                text[i] = u'?';
        }
    }
};

// A new generator for each call, so a sample depends on its seed and options and not on the
// samples made before it.
inline Sample realisticSample(quint32 seed, const Options &options = {})
{
    return Generator(seed).realistic(options);
}

inline QString damagedReply(quint32 seed)
{
    return Generator(seed).damaged();
}

} // namespace EstatsSamples
