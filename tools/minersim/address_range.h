#pragma once

#include <QList>
#include <QString>

// IPv4 address ranges of the simulator's command line and API:
//   "127.0.1.5"              one address
//   "127.0.1.1-200"          a range of the last octet
//   "127.0.1.1-127.0.2.50"   a range of whole addresses
// Only loopback addresses (127.0.0.0/8) and the benchmarking range (198.18.0.0/15) are
// accepted. Loopback is never reachable from another machine; the benchmarking range is
// meant for a lab of network namespaces (LanLab, RoutedLab) where a scan meets the kernel's
// real address resolution, and is routed nowhere outside one.
class AddressRange final {
public:
    static constexpr int maxAddresses = 65536;

    // The addresses in ascending order; throws MinerSimError for a malformed text, a
    // reversed or oversized range, or a range not wholly inside 127.0.0.0/8 or 198.18.0.0/15.
    static QList<quint32> parse(const QString &text);

    static bool isLoopback(quint32 address) { return (address >> 24) == 127; }
    static bool isBenchmarking(quint32 address) { return (address & 0xfffe0000u) == 0xc6120000u; }
    static QString toText(quint32 address);
    // Throws MinerSimError when the text is not a dotted IPv4 address.
    static quint32 fromText(const QString &text);
    static bool tryFromText(const QString &text, quint32 *address);
};
