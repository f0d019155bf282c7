/*
 * Puts digit group separators into numeric text by working on characters alone. The text is cut at
 * single blanks, each piece is checked and grouped separately, and the pieces are joined again, so
 * double blanks and unreadable pieces survive as they were.
 */
#include "mvvm/pc_home/datasource/readable_number.h"

#include <QStringList>

// Needs at least one digit, so "-" and "." fail while "5." and ".5" pass; a second point or a sign
// after the first character also fails.
bool ReadableNumber::isPlainNumber(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

QString ReadableNumber::_groupOne(const QString &number, const QLocale &locale)
{
    if (!isPlainNumber(number))
        return number;
    qsizetype start = 0;
    QString sign;
    if (number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+'))) {
        sign = number.left(1);
        start = 1;
    }
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString whole = number.mid(start, point < 0 ? -1 : point - start);
    const QString fraction = point < 0 ? QString() : number.mid(point + 1);
    // Grouped by hand: going through a double would round what the miner reported.
    const QString separator =
        (locale.numberOptions() & QLocale::OmitGroupSeparator) ? QString() : locale.groupSeparator();
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: "1234567"
        // gets one before "2" (6 left) and before "5" (3 left). The test i > 0 keeps "123" from
        // starting with one.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += separator;
        grouped += whole[i];
    }
    if (sign == QLatin1String("-"))
        grouped.prepend(locale.negativeSign());
    else if (!sign.isEmpty())
        grouped.prepend(locale.positiveSign());
    if (point >= 0)
        grouped += locale.decimalPoint() + fraction;
    return grouped;
}

QString ReadableNumber::grouped(const QString &text, const QLocale &locale)
{
    // Several values (one per hash board) arrive as one text separated by single blanks.
    QStringList pieces = text.split(QLatin1Char(' '));
    for (QString &piece : pieces)
        piece = _groupOne(piece, locale);
    return pieces.join(QLatin1Char(' '));
}
