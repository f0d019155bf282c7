/*
 * Converts dotted IPv4 text to numbers and back, and expands a range text into the addresses it
 * covers. parse reads both ends through fromText, the throwing form of tryFromText, and then
 * checks direction, size and permitted network before it builds the list.
 */
#include "address_range.h"

#include "minersim_error.h"

#include <QStringList>

bool AddressRange::tryFromText(const QString &text, quint32 *address)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const uint octet = part.toUInt(&ok);
        // The length limit turns away padded octets such as "0001", which toUInt alone would read
        // as 1.
        if (!ok || octet > 255 || part.isEmpty() || part.size() > 3)
            return false;
        value = (value << 8) | octet;
    }
    *address = value;
    return true;
}

quint32 AddressRange::fromText(const QString &text)
{
    quint32 address = 0;
    if (!tryFromText(text, &address))
        throw MinerSimError(QStringLiteral("not an IPv4 address: \"%1\"").arg(text));
    return address;
}

QString AddressRange::toText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

QList<quint32> AddressRange::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype dash = trimmed.indexOf(QLatin1Char('-'));
    const quint32 first = fromText(dash < 0 ? trimmed : trimmed.left(dash));
    quint32 last = first;
    if (dash >= 0) {
        const QString end = trimmed.mid(dash + 1).trimmed();
        bool ok = false;
        const uint octet = end.toUInt(&ok);
        if (ok && !end.contains(QLatin1Char('.'))) {
            if (octet > 255)
                throw MinerSimError(QStringLiteral("bad range end in \"%1\"").arg(text));
            last = (first & 0xffffff00u) | octet;
        } else {
            last = fromText(end);
        }
    }
    if (last < first)
        throw MinerSimError(QStringLiteral("range \"%1\" ends before it starts").arg(text));
    if (quint64(last) - first + 1 > quint64(maxAddresses))
        throw MinerSimError(QStringLiteral("range \"%1\" holds more than %2 addresses").arg(text).arg(maxAddresses));
    // Each network is one contiguous block, so testing both ends covers the addresses between
    // them.
    const bool loopback = isLoopback(first) && isLoopback(last);
    const bool benchmarking = isBenchmarking(first) && isBenchmarking(last);
    if (!loopback && !benchmarking)
        throw MinerSimError(QStringLiteral("refusing \"%1\": the simulator serves only loopback addresses "
                                           "(127.0.0.0/8) and, inside a network namespace of its own, the "
                                           "benchmarking range (198.18.0.0/15)")
                                .arg(text));
    QList<quint32> result;
    result.reserve(qsizetype(last - first + 1));
    for (quint64 a = first; a <= last; ++a)
        result.append(quint32(a));
    return result;
}
