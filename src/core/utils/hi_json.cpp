/*
 * Reads JSON text into QVariants that keep each number's written kind, and turns such values back
 * into text. Both decode() overloads end in a Parser, which walks the bytes once with a single
 * cursor; parseValue() picks a reader from the next byte, and containers call back into it for
 * their members. Each syntax error leaves through fail() as a HiError, so a caller gets a complete
 * value or an exception, never a partial result. valueText() is the return path and relies on the
 * types parseNumber() chose: a double gets a fraction or an exponent, an integer does not.
 */
#include "utils/hi_json.h"

#include "utils/hi_error.h"

#include <QJsonDocument>
#include <QLocale>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

// Deep enough for any miner reply, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// A one-use recursive-descent reader. It points into the caller's bytes without owning them, so
// they must outlive it. Every value reader starts with m_p on the value's first byte and leaves it
// just past the last one; the callers count on that when they look for a comma or a closing
// bracket next.
class Parser final {
public:
    explicit Parser(QByteArrayView text) : m_p(text.data()), m_begin(text.data()), m_end(text.data() + text.size()) {}

    // Empty or blank input is an error too: parseValue() finds no opening byte, falls through to
    // parseNumber() and fails there for want of a digit.
    QVariant parseDocument()
    {
        skipBlanks();
        QVariant v = parseValue(0);
        skipBlanks();
        // Catches leftovers that the value readers stop in front of, such as the "2" of "1 2" or
        // the "x" of "truex".
        if (m_p != m_end)
            fail(QStringLiteral("unexpected text after the value"));
        return v;
    }

private:
    const char *m_p;
    const char *m_begin;
    const char *m_end;

    // The offset counts bytes from the start of the text, not characters, so it runs ahead of the
    // character position after non-ASCII text.
    [[noreturn]] void fail(const QString &what) const
    {
        throw HiError(QStringLiteral("invalid JSON at offset %1: %2").arg(m_p - m_begin).arg(what));
    }

    bool atEnd() const { return m_p >= m_end; }
    // The '\0' at the end matches none of the characters the callers test for, so truncated input
    // reaches their ordinary error branches without a separate end check.
    char peek() const { return atEnd() ? '\0' : *m_p; }

    void skipBlanks()
    {
        while (!atEnd() && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    void expectWord(const char *word)
    {
        for (const char *w = word; *w; ++w, ++m_p) {
            if (atEnd() || *m_p != *w)
                fail(QStringLiteral("unknown literal"));
        }
    }

    QVariant parseValue(int depth)
    {
        // The outermost value has depth 0 and each container adds one: a value inside 256
        // containers is still read, one inside 257 is refused.
        if (depth > kMaxDepth)
            fail(QStringLiteral("nesting too deep"));
        switch (peek()) {
        case '{':
            return parseObject(depth + 1);
        case '[':
            return parseArray(depth + 1);
        case '"':
            return parseString();
        case 't':
            expectWord("true");
            return true;
        case 'f':
            expectWord("false");
            return false;
        case 'n':
            expectWord("null");
            // A null variant holding nullptr is valid, unlike a default QVariant, so a key present
            // with null can be told from a missing key; isNull() accepts both.
            return QVariant::fromValue(nullptr);
        default:
            return parseNumber();
        }
    }

    QVariant parseObject(int depth)
    {
        ++m_p; // '{'
        QVariantMap map;
        skipBlanks();
        if (peek() == '}') {
            ++m_p;
            return map;
        }
        for (;;) {
            skipBlanks();
            // This check also refuses a trailing comma: after "," the loop comes back here and
            // finds '}' instead of a key.
            if (peek() != '"')
                fail(QStringLiteral("expected a key"));
            const QString key = parseString();
            skipBlanks();
            if (peek() != ':')
                fail(QStringLiteral("expected ':'"));
            ++m_p;
            skipBlanks();
            // insert() replaces an existing entry, so the last of several equal keys wins. The map
            // sorts by key; the order in the text is not kept.
            map.insert(key, parseValue(depth));
            skipBlanks();
            if (peek() == ',') {
                ++m_p;
                continue;
            }
            if (peek() == '}') {
                ++m_p;
                return map;
            }
            fail(QStringLiteral("expected ',' or '}'"));
        }
    }

    QVariant parseArray(int depth)
    {
        ++m_p; // '['
        QVariantList list;
        skipBlanks();
        if (peek() == ']') {
            ++m_p;
            return list;
        }
        for (;;) {
            skipBlanks();
            // After a trailing comma, as in "[1,]", parseValue() meets ']' and fails in
            // parseNumber(), so no empty element is added.
            list.append(parseValue(depth));
            skipBlanks();
            if (peek() == ',') {
                ++m_p;
                continue;
            }
            if (peek() == ']') {
                ++m_p;
                return list;
            }
            fail(QStringLiteral("expected ',' or ']'"));
        }
    }

    char16_t parseHex4()
    {
        if (m_end - m_p < 4)
            fail(QStringLiteral("short \\u escape"));
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            const char c = *m_p;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                fail(QStringLiteral("bad \\u escape"));
            unit = char16_t(unit * 16 + digit);
        }
        return unit;
    }

    // Copies plain text in whole runs and adds escapes one by one. Bytes of a multi-byte UTF-8
    // character are all 0x80 or above, so they never look like a quote or backslash and a run
    // cannot split a character.
    QString parseString()
    {
        ++m_p; // opening quote
        QString out;
        const char *run = m_p; // start of the current run of plain UTF-8 bytes
        auto flushRun = [&] {
            if (m_p > run)
                out += QString::fromUtf8(run, m_p - run);
        };
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("unterminated text"));
            // Unsigned on purpose: where char is signed, bytes from 0x80 up would be negative and
            // fail the control-character test below.
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                flushRun();
                ++m_p;
                return out;
            }
            if (c < 0x20)
                fail(QStringLiteral("control character in text"));
            if (c != '\\') {
                ++m_p;
                continue;
            }
            // The pending run must be added before the escape's character, or the two would change
            // places; the run starts again after the escape.
            flushRun();
            ++m_p;
            if (atEnd())
                fail(QStringLiteral("unterminated escape"));
            const char e = *m_p++;
            // clang-format off
            switch (e) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': out += QChar(parseHex4()); break; // surrogate halves pair up in the QString
            default: fail(QStringLiteral("unknown escape"));
            }
            // clang-format on
            run = m_p;
        }
    }

    void digits()
    {
        if (atEnd() || *m_p < '0' || *m_p > '9')
            fail(QStringLiteral("expected a digit"));
        while (!atEnd() && *m_p >= '0' && *m_p <= '9')
            ++m_p;
    }

    QVariant parseNumber()
    {
        const char *start = m_p;
        if (peek() == '-')
            ++m_p;
        // A leading zero stands alone: "012" reads as 0, and the remaining "12" is refused by
        // whichever caller looks at the next byte.
        if (peek() == '0')
            ++m_p;
        else
            digits();
        bool integral = true;
        if (peek() == '.') {
            ++m_p;
            digits();
            integral = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_p;
            if (peek() == '+' || peek() == '-')
                ++m_p;
            digits();
            integral = false;
        }
        // Converts only the bytes matched above, so the grammar is settled before Qt sees them.
        // "2048" becomes a qlonglong, 9223372036854775808 (one above the signed range) a
        // qulonglong, and "2048.0" or "1e3" a double.
        const QByteArray token(start, m_p - start);
        bool ok = false;
        if (integral) {
            const qlonglong i = token.toLongLong(&ok);
            if (ok)
                return i;
            const qulonglong u = token.toULongLong(&ok);
            if (ok)
                return u;
            return token; // beyond 64 bits: keep the digits as written
        }
        const double d = token.toDouble(&ok);
        // A number too large for a double, such as 1e999, is an error rather than an infinity.
        if (!ok || !std::isfinite(d))
            fail(QStringLiteral("number out of range"));
        return d;
    }
};

QString doubleText(double d)
{
    // decode() produces neither NaN nor infinities; these branches serve variants that were built
    // elsewhere.
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double a = std::fabs(d);
    // Zero is excluded because it lies below 1e-6 but should read "0.0". The lower bound itself
    // stays in fixed form, the upper one takes the exponent.
    if (a != 0.0 && (a < 1e-6 || a >= 1e21)) {
        // Very small or very large: exponent form, written without padding ("1.5e-7", "1e+21").
        QString s = QString::number(d, 'e', QLocale::FloatingPointShortest);
        // Qt pads the exponent to two digits. Skipping 'e' and its sign, the loop drops leading
        // zeros but keeps the last digit: "1.5e-07" becomes "1.5e-7", and "1e+21" is unchanged.
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        qsizetype digitsAt = e + 2;
        while (digitsAt < s.size() - 1 && s.at(digitsAt) == QLatin1Char('0'))
            s.remove(digitsAt, 1);
        return s;
    }
    QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 2048.0 is "2048", which would look like an integer; the suffix restores
    // "2048.0".
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s;
}

} // namespace

QVariant HiJson::decode(QByteArrayView utf8)
{
    return Parser(utf8).parseDocument();
}

QVariant HiJson::decode(const QString &text)
{
    // Must stay a named local: the parser reads from this buffer through a view until decode()
    // returns. The result holds its own copies.
    const QByteArray utf8 = text.toUtf8();
    return decode(QByteArrayView(utf8));
}

bool HiJson::isNull(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

QString HiJson::valueText(const QVariant &value)
{
    if (isNull(value))
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    // The type parseNumber() uses for integers beyond 64 bits; the bytes are ASCII digits, so they
    // come back exactly as written.
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(value.toDouble());
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
        // Nested numbers are written by Qt's JSON writer and do not pass through doubleText(), so
        // the ".0" rule covers only a value handed over directly.
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value.toString();
    }
}
