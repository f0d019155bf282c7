#pragma once

#include <QLocale>
#include <QString>

// Long numbers as people read them: "13500.12" becomes "13,500.12" in English and Chinese.
// Only the look changes: the digits, the sign and the decimals stay exactly as the miner sent
// them (nothing is rounded or re-parsed), and a text that is not a plain decimal number, or a
// list of them separated by single blanks, comes back unchanged.
class ReadableNumber final {
public:
    static QString grouped(const QString &text, const QLocale &locale);
    // One plain decimal number ("-1234.5"); false for anything else ("1e5", "12%", "").
    static bool isPlainNumber(const QString &text);

private:
    static QString _groupOne(const QString &number, const QLocale &locale);
};
