#include "utils/hi_utils.h"

#include "utils/logger.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// Parses a decimal number (surrounding blanks allowed, an exponent allowed); throws for
// anything else, including "inf" and "nan", which are no temperatures.
double parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw std::invalid_argument(QStringLiteral("Invalid number: \"%1\"").arg(text).toStdString());
    return value;
}

// Fixed-point, two decimals, nearest hundredth (halves away from zero). A value that rounds
// to zero is "0.00", never "-0.00".
QString twoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

QString convert(const QString &text, const QString &errorPrefix, const std::function<double(double)> &formula)
{
    if (text.isEmpty())
        return {};
    try {
        return twoDecimals(formula(parseNumber(text)));
    } catch (const std::exception &e) {
        Logger::log(errorPrefix + QString::fromUtf8(e.what()));
        return {};
    }
}

} // namespace

QString HiUtils::celsiusToFahrenheit(const QString &celsius)
{
    return convert(celsius, QStringLiteral("[celsiusToFahrenheit]摄氏度转换华氏度 出现异常 - "),
                   [](double c) { return c * 9 / 5 + 32; });
}

QString HiUtils::fahrenheitToCelsius(const QString &fahrenheit)
{
    return convert(fahrenheit, QStringLiteral("[fahrenheitToCelsius]华氏度转换摄氏度 出现异常 - "),
                   [](double f) { return (f - 32) * 5 / 9; });
}

QString HiUtils::formatTimestamp(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString HiUtils::uuidHex()
{
    // QUuid::createUuid() is a random (version 4) UUID.
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString HiUtils::uuid36()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
