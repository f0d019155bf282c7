#pragma once

#include "model/machine_log_model.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

// Turns the reply to "estats" into a MachineLogModel, and holds the patterns of the
// IP item ("ascset|0,ip") and of the LED item (LED status reply).
//
// Each of the 76 fields is the first match of its pattern anywhere in the reply.
// parse() finds them all in a single pass (EstatsFieldScanner), which gives the same
// values as running the 76 patterns one by one: a scan parses every reply on the UI
// thread, and 76 look-behind searches over 8 KB are too slow for a large farm. The
// patterns stay as the reference (extractFieldsByRegex).
//
// Nothing here keeps state between calls; every table is built once, on first use,
// and shared read-only by all threads. No function throws to its caller.
class ParseMachineLogUtils final {
public:
    // The record of one "estats" reply: the 76 table fields (empty text where the
    // reply lacks the item), plus updateAt, type, the formatted elapsed and fanstatus.
    static MachineLogModel parse(const QString &reply);
    // The value of the first "LED[...]" item, or the empty text.
    static QString parseLedStatus(const QString &reply);

    static const QRegularExpression &ipRegex();
    static const QRegularExpression &ledRegex();

    // The keys of the field table, in table order.
    static const QStringList &fieldKeys();
    // The 76 raw field values, in table order (the single-pass scanner).
    static QStringList extractFields(QStringView reply);
    // The same values found one pattern at a time: slow, kept as the reference.
    static QStringList extractFieldsByRegex(const QString &reply);

private:
    struct FieldPattern {
        QString key;
        QRegularExpression regex;
    };

    static const QList<FieldPattern> &_regexList();
    static QString _parseTypeFromVer(const QString &ver);
    static QString _formatDuration(const QString &seconds);
    static QString _parseFanStatus(const QString &fan1, const QString &fan2, const QString &fan3, const QString &fan4);
};
