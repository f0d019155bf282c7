/*
 * Takes a finished reply text and returns one that is oversized, broken or full of extreme values.
 * reshape() picks the size and hands over to one function per kind; most of these first ask
 * shapeOf() which syntax the reply has, since the place and form of a change depend on it. Padding
 * and nesting go through unreadSlot(), which finds a spot where an extra element leaves the
 * existing ones intact. Nothing is stored between calls: each function works on its arguments and
 * returns a new text.
 */
#include "hostile_replies.h"

#include <utility>

namespace {

enum class Shape { Status, Json, Text };

// The leading brace is tested first, so a JSON reply that happens to contain "MM ID0=" still
// counts as JSON.
Shape shapeOf(const QByteArray &answer)
{
    if (answer.startsWith('{'))
        return Shape::Json;
    return answer.contains("MM ID0=") ? Shape::Status : Shape::Text;
}

// Where an element nobody reads fits into the answer, with what opens and closes it: an
// extra item in the first status section, an extra key of the JSON object (a text, or any
// value when raw), an extra field of the last text section.
struct Slot {
    qsizetype at = 0;
    QByteArray open;
    QByteArray close;
};

// For the text "STATUS=S|" the slot lies before the bar, giving "STATUS=S,Stuff=...|"; without a
// bar it is the end of the text. In JSON it follows the first brace, so the closing part brings
// the comma that separates the new key from the old first one. Only JSON looks at raw.
Slot unreadSlot(const QByteArray &answer, bool raw)
{
    switch (shapeOf(answer)) {
    case Shape::Json:
        return {answer.indexOf('{') + 1, raw ? "\"NEST\":" : "\"STUFF\":\"", raw ? "," : "\","};
    case Shape::Status:
        // 7 is the length of "MM ID0=", so the new item comes first in that section.
        return {answer.indexOf("MM ID0=") + 7, "DBGLOG[", "] "};
    case Shape::Text:
        break;
    }
    const qsizetype bar = answer.lastIndexOf('|');
    return {bar < 0 ? answer.size() : bar, ",Stuff=", ""};
}

QByteArray withUnread(const QByteArray &answer, const QByteArray &content, bool raw)
{
    const Slot slot = unreadSlot(answer, raw);
    return answer.left(slot.at) + slot.open + content + slot.close + answer.mid(slot.at);
}

// Puts text right after the first occurrence of the marker; false when there is none.
bool insertAfter(QByteArray &answer, QByteArrayView marker, const QByteArray &text)
{
    const qsizetype at = answer.indexOf(marker);
    if (at < 0)
        return false;
    answer.insert(at + marker.size(), text);
    return true;
}

bool isTagChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Replaces the value of every TAG[value] item of that exact tag.
void replaceItems(QByteArray &answer, QByteArrayView tag, QByteArrayView value)
{
    const QByteArray open = tag.toByteArray() + '[';
    for (qsizetype at = answer.indexOf(open); at >= 0; at = answer.indexOf(open, at + 1)) {
        // The tag has to start here: "Temp[" inside a longer name such as "XTemp[" is the end of
        // another tag and is passed over.
        if (at > 0 && isTagChar(answer.at(at - 1)))
            continue;
        const qsizetype begin = at + open.size();
        const qsizetype end = answer.indexOf(']', begin);
        if (end < 0)
            return;
        answer.replace(begin, end - begin, value.toByteArray());
    }
}

// Replaces every value of the key: "key":value in JSON, key=value in text.
void replaceValues(QByteArray &answer, QByteArrayView key, const QByteArray &value, bool json)
{
    // Characters that end a value. The scan stops in front of one, so the separator survives the
    // replacement; a value at the very end of the text ends with the text.
    const QByteArray ends = json ? ",}]" : ",|";
    const QByteArray lead = json ? '"' + key.toByteArray() + "\":" : key.toByteArray() + '=';
    for (qsizetype at = answer.indexOf(lead); at >= 0; at = answer.indexOf(lead, at + 1)) {
        // In text, "Accepted=" also occurs within "Difficulty Accepted=", where a space comes
        // before it, so a key must follow a comma, a bar or the start. JSON needs no such test
        // because the opening quote is part of the searched lead.
        if (!json && at > 0 && answer.at(at - 1) != ',' && answer.at(at - 1) != '|')
            continue;
        const qsizetype begin = at + lead.size();
        qsizetype end = begin;
        while (end < answer.size() && !ends.contains(answer.at(end)))
            ++end;
        answer.replace(begin, end - begin, value);
    }
}

// Levels of "[" and "{" in turn, and their closings.
QByteArray nested(qint64 levels, bool json)
{
    QByteArray out;
    // A JSON pair of levels takes 2 bytes for the brackets and 6 for the object, 4 a level on
    // average; text takes 2 a level. The extra byte is the innermost value.
    out.reserve(qsizetype(levels) * (json ? 4 : 2) + 1);
    for (qint64 i = 0; i < levels; ++i)
        out.append(i % 2 == 0 ? QByteArrayView("[") : (json ? QByteArrayView("{\"a\":") : QByteArrayView("{")));
    out.append(json ? '0' : 'x');
    // Counts down so that the closings mirror the openings: 3 levels give [{"a":[0]}] in JSON and
    // [{[x]}] in text.
    for (qint64 i = levels - 1; i >= 0; --i)
        out.append(i % 2 == 0 ? ']' : '}');
    return out;
}

} // namespace

qint64 HostileReplies::defaultSize(MinerBehavior::Hostile kind)
{
    using H = MinerBehavior::Hostile;
    switch (kind) {
    case H::Huge:
        return kDefaultHugeBytes;
    case H::DeepNesting:
        return kDefaultLevels;
    case H::ManyItems:
        return kDefaultItems;
    case H::HugeField:
        return kDefaultFieldBytes;
    case H::None:
    case H::Endless:
    case H::Garbled:
    case H::Malformed:
    case H::AbsurdValues:
        break;
    }
    return 0;
}

QByteArray HostileReplies::reshape(const QByteArray &answer, MinerBehavior::Hostile kind, qint64 size)
{
    using H = MinerBehavior::Hostile;
    // Zero or a negative size means the default of the kind. Kinds without a size get 0 here and
    // do not use it.
    const qint64 n = size > 0 ? size : defaultSize(kind);
    switch (kind) {
    case H::Huge:
        return huge(answer, n);
    case H::Garbled:
        return garbled(answer);
    case H::Malformed:
        return malformed(answer);
    case H::DeepNesting:
        return deepNesting(answer, n);
    case H::AbsurdValues:
        return absurdValues(answer);
    case H::ManyItems:
        return manyItems(answer, n);
    case H::HugeField:
        return hugeField(answer, n);
    case H::None:
    case H::Endless:
        break;
    }
    return answer;
}

QByteArray HostileReplies::endlessStart(const QByteArray &answer)
{
    const Slot slot = unreadSlot(answer, false);
    return answer.left(slot.at) + slot.open;
}

QByteArray HostileReplies::endlessFiller()
{
    // The letter 'a' is no delimiter in any of the three shapes, so repeated blocks stay within
    // the one value that endlessStart() opened.
    return QByteArray(64 * 1024, 'a');
}

QByteArray HostileReplies::huge(const QByteArray &answer, qint64 bytes)
{
    const Slot slot = unreadSlot(answer, false);
    // Takes off the answer and the slot's own text so that the result has exactly the asked
    // length: a 1000-byte JSON answer at 8388608 bytes gets 8387597 of padding, as the slot adds 9
    // + 2. When the answer is already longer, the padding is 0 and only the empty element is
    // added.
    const qint64 padding = bytes - answer.size() - slot.open.size() - slot.close.size();
    return withUnread(answer, QByteArray(qsizetype(qMax<qint64>(0, padding)), 'a'), false);
}

QByteArray HostileReplies::garbled(QByteArray answer)
{
    // A NUL, bytes that never occur in UTF-8, a lead byte without its continuation, an
    // encoded surrogate half and an overlong slash.
    static const char kGarbage[] = {'\0',       char(0xff), char(0xfe), char(0xc3), '(', char(0xed),
                                    char(0xa0), char(0x80), char(0xc0), char(0xaf), '\0'};
    // The length is passed explicitly because the array begins with a NUL; read as a C string it
    // would be empty.
    const QByteArray garbage(kGarbage, sizeof kGarbage);
    // Start-of-value markers for all three shapes. Those absent from the answer are skipped, and
    // each one present gets the bytes once, at its first occurrence.
    static const char *const kMarkers[] = {"Ver[",       "Core[",       "SYSTEMSTATU[", "\"MODEL\":\"",
                                           "\"URL\":\"", "\"User\":\"", "\"Msg\":\"",   "Msg="};
    for (const char *marker : kMarkers)
        insertAfter(answer, marker, garbage);
    return answer;
}

QByteArray HostileReplies::malformed(const QByteArray &answer)
{
    switch (shapeOf(answer)) {
    case Shape::Json:
        // Keeps the first 60 percent, usually ending in the middle of something, then adds
        // closings that match nothing and a string that never ends.
        return answer.left(answer.size() * 3 / 5) + ",,]}\"{";
    case Shape::Status: {
        // Items of the first third run together unclosed, a stray opening follows, and the
        // closing bar is gone.
        QByteArray first = answer.left(answer.size() / 3);
        first.replace("]", "");
        // Cut by the original length, not by first.size(), which has shrunk with the removed
        // brackets; otherwise part of the answer would appear twice.
        QByteArray rest = answer.mid(answer.size() / 3);
        if (rest.endsWith('|'))
            rest.chop(1);
        return first + "[[" + rest;
    }
    case Shape::Text:
        break;
    }
    return answer.left(answer.size() * 3 / 5) + "=,=|=";
}

QByteArray HostileReplies::deepNesting(const QByteArray &answer, qint64 levels)
{
    const bool json = shapeOf(answer) == Shape::Json;
    // Passing json as raw makes the nesting a real JSON value. Inside quotes it would be plain
    // text, and a parser would not have to descend into it.
    return withUnread(answer, nested(levels, json), json);
}

QByteArray HostileReplies::absurdValues(QByteArray answer)
{
    // Values at or past the limits of common number types: -2147483649 is one below the 32-bit
    // minimum, 18446744073709551616 is 2^64, and 1e999 overflows a double.
    static const std::pair<const char *, const char *> kItems[] = {
        {"Temp", "-273"},
        {"TMax", "99999999999999999999999"},
        {"TAvg", "NaN"},
        {"TA", "1e308"},
        {"MTmax", "nan -nan 1e999"},
        {"MTavg", "-2147483649 0 -0"},
        {"GHSspd", "-1e308"},
        {"GHSavg", "1e308"},
        {"GHSmm", "inf"},
        {"MGHS", "1e308 -1e308 NaN"},
        {"Freq", "1.7976931348623157e308"},
        {"Fan1", "-4000"},
        {"Fan2", "18446744073709551616"},
        {"FanR", "-5%"},
        {"Elapsed", "-86400"},
        {"WORKMODE", "-2147483649"},
    };
    // These apply to JSON and plain text only. NaN carries quotes because JSON has no such number;
    // the quotes are stripped for text.
    static const std::pair<const char *, const char *> kValues[] = {
        {"Accepted", "-1"},
        {"Rejected", "1e308"},
        {"Stale", "18446744073709551616"},
        {"Difficulty Accepted", "-1e308"},
        {"Last Share Time", "-9223372036854775808"},
        {"Pool Stale%", "\"NaN\""},
    };
    const Shape shape = shapeOf(answer);
    if (shape == Shape::Status) {
        for (const auto &[tag, value] : kItems)
            replaceItems(answer, tag, value);
        return answer;
    }
    const bool json = shape == Shape::Json;
    for (const auto &[key, value] : kValues)
        replaceValues(answer, key, json ? QByteArray(value) : QByteArray(value).replace("\"", ""), json);
    return answer;
}

// For a status report, items is the total wanted; for JSON and text it is the number added.
QByteArray HostileReplies::manyItems(const QByteArray &answer, qint64 items)
{
    QByteArray extra;
    switch (shapeOf(answer)) {
    case Shape::Status: {
        // Tiny status sections after the real ones, and a count that says so.
        const qsizetype countAt = answer.indexOf(",MM Count=");
        if (countAt < 0)
            return answer;
        const qsizetype digitsAt = countAt + 10;
        qsizetype digitsEnd = digitsAt;
        while (digitsEnd < answer.size() && answer.at(digitsEnd) >= '0' && answer.at(digitsEnd) <= '9')
            ++digitsEnd;
        const qint64 sections = answer.mid(digitsAt, digitsEnd - digitsAt).toLongLong();
        // Numbering goes on from the stated count: with 1 section and items = 5, ID1 to ID4 are
        // added and the count becomes 5. With items at or below the count, nothing changes.
        for (qint64 i = sections; i < items; ++i)
            extra.append(",MM ID").append(QByteArray::number(i)).append("=Temp[60]");
        QByteArray out = answer;
        // The count is replaced before the insertion, since inserting at countAt, which lies
        // further left, would shift digitsAt.
        out.replace(digitsAt, digitsEnd - digitsAt, QByteArray::number(qMax(items, sections)));
        out.insert(countAt, extra);
        return out;
    }
    case Shape::Json: {
        const qsizetype listEnd = answer.lastIndexOf(']');
        if (listEnd < 0)
            return answer;
        const bool pools = answer.contains("\"POOLS\":[");
        const bool versions = answer.contains("\"VERSION\":[");
        // An empty list takes its first element without a comma. The text starts with a brace, so
        // listEnd is at least 1 and the index is valid.
        bool first = answer.at(listEnd - 1) == '[';
        for (qint64 i = 0; i < items; ++i) {
            if (!first)
                extra.append(',');
            first = false;
            if (pools)
                extra.append("{\"POOL\":").append(QByteArray::number(i + 3)).append(",\"URL\":\"\",\"User\":\"w\"}");
            else if (versions)
                extra.append("{\"CGMiner\":\"4.11.1\"}");
            else
                extra.append("{\"STATUS\":\"I\"}");
        }
        return answer.left(listEnd) + extra + answer.mid(listEnd);
    }
    case Shape::Text:
        break;
    }
    // Each added section closes with its own bar: 2 items append "ITEM=0|ITEM=1|".
    for (qint64 i = 0; i < items; ++i)
        extra.append("ITEM=").append(QByteArray::number(i)).append('|');
    return answer + extra;
}

QByteArray HostileReplies::hugeField(QByteArray answer, qint64 bytes)
{
    const QByteArray filler(qsizetype(bytes), 'f');
    static const char *const kMarkers[] = {"DNA[", "\"MODEL\":\"", "\"User\":\"", "\"Msg\":\"", "Msg="};
    // Stops at the first marker found, so the answer grows by the given bytes once and not once
    // per marker. With no marker it stays as it was.
    for (const char *marker : kMarkers) {
        if (insertAfter(answer, marker, filler))
            break;
    }
    return answer;
}
