/*
 * Pulls a fixed set of values out of a text. The constructor stores item tags in a trie, last
 * character first, and sets header fields aside. scan() then visits each "[" and walks backwards
 * through the trie to see which tags end there, while every header field gets its own search.
 * Results are placed by field index, so both paths fill one list in the caller's order.
 */
#include "utils/estats_field_scanner.h"

namespace {

bool isAsciiUpper(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

EstatsFieldScanner::EstatsFieldScanner(const QList<Field> &fields) : _nodes(1), _fieldCount(int(fields.size()))
{
    for (int i = 0; i < _fieldCount; ++i) {
        const Field &f = fields[i];
        if (f.kind != Kind::Item) {
            _headerFields.append({i, f});
            continue;
        }
        int node = 0;
        // The tag "MW" is stored as W, then M, the order in which a walk back from "[" meets the
        // characters. Fields with the same tag share a node.
        for (qsizetype k = f.marker.size() - 1; k >= 0; --k)
            node = _addChild(node, f.marker[k].unicode());
        _nodes[node].fields.append(i);
        ++_itemFieldCount;
    }
}

int EstatsFieldScanner::_child(int node, char16_t c) const
{
    if (node == 0)
        return c < _rootChildren.size() ? _rootChildren[c] : -1;
    for (const auto &[ch, next] : _nodes[node].children)
        if (ch == c)
            return next;
    return -1;
}

int EstatsFieldScanner::_addChild(int node, char16_t c)
{
    const int existing = _child(node, c);
    if (existing >= 0)
        return existing;
    // Growing the vector can move the nodes, so they are addressed by index and no reference is
    // held across this line.
    _nodes.emplace_back();
    const int created = int(_nodes.size()) - 1;
    _nodes[node].children.append({c, created});
    if (node == 0) {
        if (c >= _rootChildren.size())
            _rootChildren.resize(c + 1, -1);
        _rootChildren[c] = created;
    }
    return created;
}

QStringList EstatsFieldScanner::scan(QStringView text) const
{
    QStringList out(_fieldCount, QStringLiteral(""));
    _scanItems(text, out);
    for (const auto &[index, field] : _headerFields)
        out[index] = _valueAfterMarker(text, field.marker, field.kind);
    return out;
}

void EstatsFieldScanner::_scanItems(QStringView text, QStringList &out) const
{
    const QChar *s = text.data();
    QVarLengthArray<bool, 128> done(_fieldCount, false);
    int remaining = _itemFieldCount;
    for (qsizetype open = text.indexOf(u'['); open >= 0 && remaining > 0;) {
        const qsizetype next = text.indexOf(u'[', open + 1);

        // Which tags, not yet found, end right before this "["?
        QVarLengthArray<int, 8> hits;
        int node = 0;
        // The walk goes on past a match, so for "MMW[" it collects both "W" and "MW" if both are
        // wanted, and it ends at the first character no tag continues with.
        for (qsizetype k = open - 1; k >= 0; --k) {
            node = _child(node, s[k].unicode());
            if (node < 0)
                break;
            for (int f : _nodes[node].fields)
                if (!done[f])
                    hits.append(f);
        }

        // The value runs to the first "]" before the next "[", and is not empty;
        // otherwise these tags wait for a later occurrence.
        const qsizetype end = next < 0 ? text.size() : next;
        // The search stops at the next "[": in "A[x[1]" the first bracket has no "]" of its own,
        // so A stays open for a later place. The test below refuses both "not found" (-1) and an
        // empty "[]".
        const qsizetype close = hits.isEmpty() ? -1 : text.sliced(0, end).indexOf(u']', open + 1);
        if (close > open + 1) {
            const QString value = text.sliced(open + 1, close - open - 1).toString();
            for (int f : hits) {
                out[f] = value;
                done[f] = true;
                --remaining;
            }
        }
        open = next;
    }
}

QString EstatsFieldScanner::_valueAfterMarker(QStringView text, QStringView marker, Kind kind)
{
    const auto accepts = kind == Kind::UpperWord ? isAsciiUpper : isAsciiDigit;
    // A marker with no accepted character behind it does not end the search: for Digits, "M=x
    // M=12" fails at the first "M=" and gives 12 from the second.
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
        const qsizetype begin = at + marker.size();
        qsizetype end = begin;
        while (end < text.size() && accepts(text[end]))
            ++end;
        if (end > begin)
            return text.sliced(begin, end - begin).toString();
    }
    return QStringLiteral("");
}
