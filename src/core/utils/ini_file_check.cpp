/*
 * Scans the bytes of an INI file for a value with an element that starts with "@Variant(" or
 * "@DateTime(", and reports the key of the first one. firstStreamedValue() moves a position
 * through the data with nextLine(), which marks out one logical line and its '='. The part after
 * the '=' goes to isStreamedValue(), which undoes quotes and escapes, splits at commas and tests
 * how each element begins. The values are only compared as text; nothing is built from them.
 */
#include "utils/ini_file_check.h"

#include <QList>

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that isHex() accepted. Setting bit 0x20 lowers a letter, so 'F' and 'f' both
// give 15.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool startsStreamed(const QByteArray &element)
{
    return element.startsWith("@Variant(") || element.startsWith("@DateTime(");
}

// One logical line of the file: where it starts, how long it is, where its '=' is (-1: none).
struct IniLine {
    // All positions count from the start of the whole data, equals included, not from the start of
    // the line.
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Splits like the reader: quoted text may run over line ends, a backslash takes the next
// character with it, ';' at the start of a line is a comment and elsewhere ends the value.
bool nextLine(QByteArrayView data, qsizetype &pos, IniLine &line)
{
    const qsizetype size = data.size();
    line = IniLine{};
    qsizetype start = pos;
    while (start < size && isSpace(data[start]))
        ++start;
    bool inQuotes = false;
    qsizetype i = start;
    while (i < size) {
        const char ch = data[i++];
        // Only the first '=' outside quotes separates key and value; later ones belong to the
        // value.
        if (ch == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                // Steps back so that the line end is not counted in the line; the next call skips
                // it as leading space.
                --i;
                break;
            }
        } else if (ch == '\\') {
            // The skipped character has no effect here: an escaped quote does not toggle inQuotes,
            // and an escaped line end does not end the line.
            if (i < size)
                ++i;
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isSpace(data[i]))
                    ++i;
                // The line now begins after the comment and the blanks behind it, so a comment
                // never comes back as a line of its own.
                start = i;
            } else if (!inQuotes) {
                // Leaves the ';' for the next call, which then sees it at the start and skips the
                // rest as a comment. "a=1;x" followed by "b=2" gives the lines "a=1" and "b=2".
                --i;
                break;
            }
        }
    }
    line.start = start;
    line.length = i - start;
    pos = i;
    // An empty line comes only at the end of the data, when nothing but blanks or comments was
    // left.
    return line.length > 0;
}

// The escapes the reader knows; an unknown one drops the character.
char simpleEscape(char c, bool &known)
{
    known = true;
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
        return '"';
    case '?':
        return '?';
    case '\'':
        return '\'';
    case '\\':
        return '\\';
    default:
        known = false;
        return 0;
    }
}

} // namespace

// Works on the unescaped text because a marker can be spelled with escapes or quotes: the value 1,
// "\x40Variant(a)" splits into "1" and "@Variant(a)", and the second one matches.
bool IniFileCheck::isStreamedValue(QByteArrayView raw)
{
    // Only the start of each element matters, so escapes that stand for a character outside
    // ASCII are kept as a placeholder byte: they can never spell '@' or the type name.
    QList<QByteArray> elements;
    QByteArray current;
    bool inQuotes = false;
    qsizetype i = 0;
    const qsizetype size = raw.size();
    auto skipSpaces = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    skipSpaces();
    while (i < size) {
        const char ch = raw[i];
        if (ch == '\\') {
            ++i;
            if (i >= size)
                break;
            const char code = raw[i++];
            bool known = false;
            const char plain = simpleEscape(code, known);
            if (known) {
                current.append(plain);
            } else if (code == 'x') {
                if (i < size && isHex(raw[i])) {
                    int value = 0;
                    // Takes as many hex digits as follow. The mask keeps the low 16 bits, so a
                    // long run cannot overflow the int: \x10040 ends as 0x0040, which is '@'.
                    while (i < size && isHex(raw[i]))
                        value = ((value << 4) | hexValue(raw[i++])) & 0xffff;
                    current.append(value < 0x80 ? char(value) : '\x7f');
                }
            } else if (code >= '0' && code <= '7') {
                // The first digit is already in code. \100 runs through 1, 8 and 64, which is '@'
                // again.
                int value = code - '0';
                while (i < size && raw[i] >= '0' && raw[i] <= '7')
                    value = ((value << 3) | (raw[i++] - '0')) & 0xffff;
                current.append(value < 0x80 ? char(value) : '\x7f');
            } else if (code == '\n' || code == '\r') {
                // An escaped line end joins two lines and adds nothing; a two-character line end
                // is taken as one.
                if (i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != code)
                    ++i;
            }
        } else if (ch == '"') {
            ++i;
            // Quotes do not separate elements, so "@Var""iant(" is joined into one marker.
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            elements.append(current);
            current.clear();
            ++i;
            skipSpaces();
        } else {
            current.append(ch);
            ++i;
        }
    }
    // The last element has no comma behind it and must be added here; an empty value gives one
    // empty element.
    elements.append(current);
    for (const QByteArray &element : elements)
        if (startsStreamed(element))
            return true;
    return false;
}

std::optional<QString> IniFileCheck::firstStreamedValue(const QByteArray &bytes)
{
    const QByteArrayView data(bytes);
    qsizetype pos = 0;
    IniLine line;
    while (pos < data.size()) {
        if (!nextLine(data, pos, line))
            break;
        // Section headers and lines without '=' hold no value. Reading the first byte is valid
        // because nextLine() returned true only for a line that is not empty.
        if (line.equals >= 0 && data[line.start] != '[') {
            const QByteArrayView value = data.sliced(line.equals + 1, line.start + line.length - line.equals - 1);
            if (isStreamedValue(value))
                return QString::fromUtf8(data.sliced(line.start, line.equals - line.start)).trimmed();
        }
    }
    return std::nullopt;
}
