// The IP segment reader: a typed segment ("10.1.1.5", "10.1.1.0-255", "10.1.0-3.0-255")
// becomes the list of addresses a scan asks.
//
// The validator and the expansion must agree: a segment the settings accept must name at
// least one address (else it is stored and silently scans nothing), and one they refuse
// must name none. Every address is a dotted quad inside the segment, in ascending order,
// without repeats.
#include "fuzz_check.h"
#include "utils/hi_utils.h"
#include "utils/parse_ip_utils.h"

#include <optional>

namespace {

// A dotted quad of decimal octets as one number (leading zeros are decimal here, as typed).
std::optional<quint32> dottedQuad(const QString &text)
{
    const QStringList octets = text.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &octet : octets) {
        bool ok = false;
        const uint value = octet.toUInt(&ok, 10);
        if (!ok || value > 255 || octet.size() > 3 || !octet.at(0).isDigit())
            return std::nullopt;
        address = address * 256 + value;
    }
    return address;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64)
        return 0; // a segment is one short line; longer input only slows the search down
    const QString segment = FuzzCheck::text(data, size);
    const QList<ScanIpModel> rows = ParseIpUtils::parseIpSegment(segment, QStringLiteral("place"));
    const bool valid = !HiUtils::validatorSegment(segment).has_value();
    FuzzCheck::require(valid == !rows.isEmpty(),
                       valid ? "accepted segment names no address" : "refused segment names addresses", segment);
    FuzzCheck::require(rows.size() <= 65536, "more addresses than two octets hold", segment);

    quint32 previous = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ScanIpModel &row = rows.at(i);
        FuzzCheck::require(row.ip.has_value() && row.ipSegment == segment && row.port == ParseIpUtils::kMinerPort,
                           "row fields", segment);
        const std::optional<quint32> address = dottedQuad(*row.ip);
        FuzzCheck::require(address.has_value(), "row is not an IPv4 address", *row.ip);
        FuzzCheck::require(i == 0 || *address > previous, "addresses not ascending", *row.ip);
        previous = *address;
    }
    return 0;
}
