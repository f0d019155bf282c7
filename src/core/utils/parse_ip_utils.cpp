/*
 * Turns the text of an IP segment into scan rows, one for each address. parseIpSegment tries four
 * whole-text patterns in turn, and the one that matches picks the expansion. A single address
 * becomes one row, the two octet-range forms are cut at their dots and dashes, and a first-to-last
 * pair is counted through as 32-bit numbers. Rows carry the canonical address to scan next to the
 * segment as it was typed. The compiled patterns are the only state kept between calls.
 */
#include "utils/parse_ip_utils.h"

#include "utils/logger.h"

namespace {

// One octet: 0-255, up to three digits, leading zeros allowed.
#define TALLOW_OCTET "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)"

const char *const kIpType1 = "^(" TALLOW_OCTET "\\.){3}" TALLOW_OCTET "$";
const char *const kIpType2 = "^(" TALLOW_OCTET "\\.){3}" TALLOW_OCTET "-" TALLOW_OCTET "$";
// Octets three and four must both be ranges here: "10.0.1-2.0-9" fits, "10.0.1-2.5" does not. The
// pattern does not compare the ends of a range, so "9-3" passes and is sorted out during
// expansion.
const char *const kIpType3 =
    "^(" TALLOW_OCTET "\\.){2}" TALLOW_OCTET "-" TALLOW_OCTET "\\." TALLOW_OCTET "-" TALLOW_OCTET "$";
// This form has six dots and the others three, and those differ in their number of dashes. No text
// fits two forms, so the order of the tests does not change the result.
const char *const kIpType4 = "^(" TALLOW_OCTET "\\.){3}" TALLOW_OCTET "-(" TALLOW_OCTET "\\.){3}" TALLOW_OCTET "$";

#undef TALLOW_OCTET

// "$" alone also matches before a final line feed; anchoring the whole pattern closes that gap.
QRegularExpression compileWhole(const char *pattern)
{
    QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    // Compiles the pattern now instead of during the first matches.
    re.optimize();
    return re;
}

} // namespace

const QRegularExpression &ParseIpUtils::ipType1()
{
    static const QRegularExpression re = compileWhole(kIpType1);
    return re;
}

const QRegularExpression &ParseIpUtils::ipType2()
{
    static const QRegularExpression re = compileWhole(kIpType2);
    return re;
}

const QRegularExpression &ParseIpUtils::ipType3()
{
    static const QRegularExpression re = compileWhole(kIpType3);
    return re;
}

const QRegularExpression &ParseIpUtils::ipType4()
{
    static const QRegularExpression re = compileWhole(kIpType4);
    return re;
}

// The two ends come back as typed, possibly descending, so the caller has to compare them.
std::optional<std::pair<quint32, quint32>> ParseIpUtils::addressSpan(const QString &text)
{
    if (!ipType4().match(text).hasMatch())
        return std::nullopt;
    const auto number = [](const QString &dotted) {
        quint32 value = 0;
        for (const QString &octet : dotted.split(QLatin1Char('.')))
            value = value * 256 + octet.toUInt();
        return value;
    };
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    return std::pair{number(text.left(dash)), number(text.mid(dash + 1))};
}

QList<ScanIpModel> ParseIpUtils::parseIpSegment(const QString &segment, const QString &placeId)
{
    if (ipType1().match(segment).hasMatch()) {
        Logger::log(QStringLiteral("[ParseIpUtils] 单个IP地址: ") + segment);
        return {makeRow(canonicalOctets(segment), placeId, segment)};
    }
    if (ipType2().match(segment).hasMatch()) {
        Logger::log(QStringLiteral("[ParseIpUtils] 第四段范围网段: ") + segment);
        return _parseIPRangeWithRange(segment, placeId, segment);
    }
    if (ipType3().match(segment).hasMatch()) {
        Logger::log(QStringLiteral("[ParseIpUtils] 第三段与第四段范围网段: ") + segment);
        return _parseIPRange(segment, placeId);
    }
    if (const auto span = addressSpan(segment)) {
        Logger::log(QStringLiteral("[ParseIpUtils] 起止地址网段: ") + segment);
        const auto [first, last] = *span;
        QList<ScanIpModel> rows;
        if (first > last || last - first >= quint32(kMaxAddresses))
            return rows;
        rows.reserve(qsizetype(last - first) + 1);
        for (quint64 n = first; n <= last; ++n) {
            const QString ip = QStringLiteral("%1.%2.%3.%4")
                                   .arg((n >> 24) & 0xFF)
                                   .arg((n >> 16) & 0xFF)
                                   .arg((n >> 8) & 0xFF)
                                   .arg(n & 0xFF);
            rows.append(makeRow(ip, placeId, segment));
        }
        return rows;
    }
    return {};
}

QList<ScanIpModel> ParseIpUtils::_parseIPRangeWithRange(const QString &text, const QString &placeId,
                                                        const QString &ipSegment)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() != 4)
        return {};
    // Only the prefix needs its leading zeros removed, since the last octet is printed from a
    // number.
    const QString prefix = canonicalOctets(pieces.mid(0, 3).join(QLatin1Char('.')));
    const auto [start, end] = splitRange(pieces.at(3));
    // When _parseIPRange calls, this is the whole form-3 text, so the rows name the typed segment
    // and not the slice being expanded.
    const QString segmentText = ipSegment.isEmpty() ? text : ipSegment;

    QList<ScanIpModel> rows;
    if (start > end)
        return rows;
    rows.reserve(end - start + 1);
    for (int n = start; n <= end; ++n)
        rows.append(makeRow(prefix + QLatin1Char('.') + QString::number(n), placeId, segmentText));
    return rows;
}

QList<ScanIpModel> ParseIpUtils::_parseIPRange(const QString &text, const QString &placeId)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() != 4)
        return {};
    const QString prefix = pieces.mid(0, 2).join(QLatin1Char('.'));
    const auto [start, end] = splitRange(pieces.at(2));
    const QString &fourth = pieces.at(3);

    QList<ScanIpModel> rows;
    if (start > end)
        return rows;
    const auto [fourthStart, fourthEnd] = splitRange(fourth);
    // The product is a row count only for an ascending fourth range; "9-5" would give -3 for each
    // third octet. Such a range still runs the loop below, but each pass adds nothing.
    if (fourthStart <= fourthEnd)
        rows.reserve((end - start + 1) * (fourthEnd - fourthStart + 1));
    for (int third = start; third <= end; ++third) {
        const QString form2 = prefix + QLatin1Char('.') + QString::number(third) + QLatin1Char('.') + fourth;
        rows.append(_parseIPRangeWithRange(form2, placeId, text));
    }
    return rows;
}

// "010.001.1" as 10.1.1: the system's resolver would read a leading zero as octal and ask
// another address than the one the operator typed.
QString ParseIpUtils::canonicalOctets(const QString &dotted)
{
    QStringList pieces = dotted.split(QLatin1Char('.'));
    for (QString &piece : pieces) {
        bool ok = false;
        const int value = piece.toInt(&ok, 10);
        // A piece that is not a number keeps its text, so the number of pieces never changes.
        if (ok && value >= 0)
            piece = QString::number(value);
    }
    return pieces.join(QLatin1Char('.'));
}

ScanIpModel ParseIpUtils::makeRow(const QString &ip, const QString &placeId, const QString &ipSegment)
{
    ScanIpModel row;
    row.placeId = placeId;
    row.ipSegment = ipSegment;
    row.ip = ip;
    row.port = kMinerPort;
    return row;
}

std::pair<int, int> ParseIpUtils::splitRange(const QString &range)
{
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {1, 0}; // not a range: an empty expansion
    bool okStart = false, okEnd = false;
    const int start = range.left(dash).toInt(&okStart);
    const int end = range.mid(dash + 1).toInt(&okEnd);
    // Start above end is the signal for "no rows" that both callers test, so a failed conversion
    // needs no separate error path.
    if (!okStart || !okEnd)
        return {1, 0};
    return {start, end};
}
