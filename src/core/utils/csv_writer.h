#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheets and scripts read it (RFC 4180): a cell holding a
// comma, a double quote, a carriage return or a line feed is quoted, its quotes doubled;
// records end with CRLF.
//
// Cells come from miners and operators, and a spreadsheet runs a cell that starts with
// =, +, -, @, a tab or a carriage return as a formula. Such a cell is written with a leading
// apostrophe, so it shows as the text it is - except a plain number ("-3.5", "+2"), which
// stays a number.
class CsvWriter final {
public:
    // The cell as written (made harmless, quoted when needed).
    static QString cell(const QString &text);
    // The cells of one record, ending with CRLF.
    static QString record(const QStringList &cells);
    // Every record, as UTF-8; with byteOrderMark, led by the mark that tells spreadsheet
    // programs the text is UTF-8.
    static QByteArray document(const QList<QStringList> &records, bool byteOrderMark = false);

    static bool isPlainNumber(const QString &text);
};
