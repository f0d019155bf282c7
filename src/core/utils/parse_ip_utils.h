#pragma once

#include "model/scan_ip_model.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <utility>

// Expands an IP segment text into one scan address per IP, in ascending order.
// Four forms are understood, tried in this order:
//   10.10.1.5               a single address
//   10.10.1.0-255           a range of the fourth octet
//   10.10.1-10.0-255        ranges of the third and fourth octets (third octet varies slowest)
//   10.10.1.200-10.10.2.50  every address from the first to the second, across octets
// Octets are 0-255 with at most three digits (leading zeros allowed). The largest expansion
// is 256 x 256 = 65536 addresses; a longer run of whole addresses expands to nothing.
class ParseIpUtils final {
public:
    static constexpr qint64 kMinerPort = 4028;

    static constexpr int kMaxAddresses = 65536;

    // Rows for the segment; empty when the text is in none of the four forms, a range runs
    // backwards or holds more than kMaxAddresses addresses. Never fails.
    static QList<ScanIpModel> parseIpSegment(const QString &segment, const QString &placeId = QStringLiteral("None"));

    // The three forms, compiled once. Each matches the whole text only: surrounding blanks
    // or a trailing line feed make it fail.
    static const QRegularExpression &ipType1();
    static const QRegularExpression &ipType2();
    static const QRegularExpression &ipType3();
    static const QRegularExpression &ipType4();
    // For a form-4 text, the first and last address as numbers; nothing for any other text.
    static std::optional<std::pair<quint32, quint32>> addressSpan(const QString &text);

    // Expands one form-2 text; every row carries ipSegment (the text itself when empty).
    static QList<ScanIpModel> _parseIPRangeWithRange(const QString &text, const QString &placeId,
                                                     const QString &ipSegment = QString());
    // Expands one form-3 text, third octet first, fourth octet second.
    static QList<ScanIpModel> _parseIPRange(const QString &text, const QString &placeId);

private:
    // Each decimal octet without leading zeros ("010.001.1" -> "10.1.1"); other pieces as they are.
    static QString canonicalOctets(const QString &dotted);
    static ScanIpModel makeRow(const QString &ip, const QString &placeId, const QString &ipSegment);
    // "a-b" -> (a, b); the patterns guarantee two decimal numbers of at most three digits.
    static std::pair<int, int> splitRange(const QString &range);
};
