/*
 * Builds CSV bytes from the inside out: cell() guards and quotes one value, record() joins cells
 * into a line, and document() encodes the lines one after another.
 */
#include "utils/csv_writer.h"

#include <QRegularExpression>

bool CsvWriter::isPlainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    return number.match(text).hasMatch();
}

QString CsvWriter::cell(const QString &text)
{
    QString value = text;
    // The apostrophe goes in before quoting, so it lands inside the quotes: =A1,B1 is written as
    // "'=A1,B1".
    if (!value.isEmpty() && !isPlainNumber(value)) {
        const QChar first = value.front();
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
            first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
            value.prepend(QLatin1Char('\''));
    }
    static const QRegularExpression needsQuotes(QStringLiteral("[,\"\r\n]"));
    if (!value.contains(needsQuotes))
        return value;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString CsvWriter::record(const QStringList &cells)
{
    QStringList written;
    written.reserve(cells.size());
    for (const QString &text : cells)
        written << cell(text);
    return written.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QByteArray CsvWriter::document(const QList<QStringList> &records, bool byteOrderMark)
{
    QByteArray bytes = byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QStringList &cells : records)
        bytes += record(cells).toUtf8();
    return bytes;
}
