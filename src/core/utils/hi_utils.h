#pragma once

#include "model/scan_ip_model.h"

#include <QList>
#include <QString>

#include <optional>

// Program-wide helpers. The implementation is split by concern:
//   hi_utils_command.cpp  - command templates
//   hi_utils_segment.cpp  - IP segment validation
//   hi_utils_format.cpp   - temperatures, time stamps, ids
//   hi_utils_list.h/.cpp  - sharding and de-duplication of address lists
class HiUtils final {
public:
    // Fills "[%work_ip%]", "[%ip%]", "[%mask%]" and "[%gateway%]" from the device record.
    // A placeholder whose field is absent fails the whole fill: the template comes back unchanged.
    static QString buildSendMessage(const QString &templateText, const ScanIpModel &device);

    // Nothing when the text is a valid segment, else the translation key of the message.
    static std::optional<QString> validatorSegment(const QString &text);

    // Two-decimal conversions of temperature texts; "" for a text that is not a number.
    static QString celsiusToFahrenheit(const QString &celsius);
    static QString fahrenheitToCelsius(const QString &fahrenheit);

    // Local "yyyy-MM-dd HH:mm:ss" of milliseconds since the epoch.
    static QString formatTimestamp(qint64 msSinceEpoch);

    // Record ids: UUID v4 as 32 lower-case hex digits, and the 36-character form.
    static QString uuidHex();
    static QString uuid36();

    // Contiguous shards of ceil(L / count) elements, the last one shorter; fewer than count
    // shards when the list is short (9 elements in 4 gives three shards of three). An empty
    // list gives no shards; a count below 1 is logged and gives no shards either.
    template <typename T>
    static QList<QList<T>> splitList(const QList<T> &list, int count);

    // The first row of each ip, in order of first appearance; rows without ip are dropped.
    // A failure is logged and gives an empty list.
    static QList<ScanIpModel> removeDuplicates(const QList<ScanIpModel> &rows);
};

#include "utils/hi_utils_list.h"
