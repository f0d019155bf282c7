#pragma once

#include <QList>
#include <QString>

// IPv4 address ranges of the simulator's command line and API:
//   "127.0.1.5"              one address
//   "127.0.1.1-200"          a range of the last octet
//   "127.0.1.1-127.0.2.50"   a range of whole addresses
// Only loopback addresses (127.0.0.0/8) are accepted: the simulator never binds anything
// that another machine could reach.
class AddressRange final {
public:
    static constexpr int maxAddresses = 65536;

    // The addresses in ascending order; throws MinerSimError for a malformed text, a
    // reversed or oversized range, or any address outside 127.0.0.0/8.
    static QList<quint32> parse(const QString &text);

    static bool isLoopback(quint32 address) { return (address >> 24) == 127; }
    static QString toText(quint32 address);
    // Throws MinerSimError when the text is not a dotted IPv4 address.
    static quint32 fromText(const QString &text);
    static bool tryFromText(const QString &text, quint32 *address);
};
