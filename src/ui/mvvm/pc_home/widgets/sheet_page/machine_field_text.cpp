#include "mvvm/pc_home/widgets/sheet_page/machine_field_text.h"

#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/datasource/readable_number.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_field_catalog.h"

#include <QStringList>

#include <algorithm>

namespace {

using Kind = MachineFieldCatalog::Kind;

// Seconds since the epoch that can be a real time: from 2000 to 2100. Smaller values
// (0 for "never", a counter) are shown as numbers.
constexpr qint64 kFirstPlausibleSecond = 946684800;
constexpr qint64 kLastPlausibleSecond = 4102444800;

bool allPlainNumbers(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(' '));
    return std::all_of(pieces.begin(), pieces.end(), [](const QString &p) { return ReadableNumber::isPlainNumber(p); });
}

QString words(const QString &stored, Kind kind)
{
    switch (kind) {
    case Kind::Protocol:
        if (stored == QLatin1String("D"))
            return QStringLiteral("DHCP");
        if (stored == QLatin1String("S"))
            return Tr::t(QStringLiteral("字段静态地址"));
        return stored;
    case Kind::WorkMode:
        if (stored == QLatin1String("0"))
            return Tr::t(QStringLiteral("正常模式"));
        if (stored == QLatin1String("1"))
            return Tr::t(QStringLiteral("高性能模式"));
        if (stored == QLatin1String("2"))
            return Tr::t(QStringLiteral("Power模式"));
        return stored;
    case Kind::Flag:
        if (stored == QLatin1String("1"))
            return Tr::t(QStringLiteral("是"));
        if (stored == QLatin1String("0"))
            return Tr::t(QStringLiteral("否"));
        return stored;
    case Kind::Abnormality: {
        QStringList kinds;
        if (stored.contains(QLatin1Char('1')))
            kinds << Tr::t(QStringLiteral("矿池"));
        if (stored.contains(QLatin1Char('2')))
            kinds << Tr::t(QStringLiteral("温度"));
        return kinds.isEmpty() ? stored : kinds.join(QStringLiteral(", "));
    }
    default:
        return stored;
    }
}

} // namespace

QString MachineFieldText::_withUnit(const QString &text, const QString &unit)
{
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QString MachineFieldText::unit(const QString &key)
{
    switch (MachineFieldCatalog::field(key).kind) {
    case Kind::Hashrate:
        return QStringLiteral("GH/s");
    case Kind::Temperature:
        return PcTableDataSource::tempUnitLabelFromSettings().trimmed();
    case Kind::Rpm:
        return QStringLiteral("RPM");
    case Kind::Percent:
        return QStringLiteral("%");
    case Kind::Megahertz:
        return QStringLiteral("MHz");
    default:
        return {};
    }
}

QString MachineFieldText::readable(const QString &key, const QVariant &value)
{
    if (value.isNull())
        return {};
    const QString stored = value.toString();
    if (stored.isEmpty())
        return {};
    const Kind kind = MachineFieldCatalog::field(key).kind;
    const QLocale locale = AppLocale::current();
    switch (kind) {
    case Kind::Timestamp:
        return localDateTime(QDateTime::fromMSecsSinceEpoch(value.toLongLong()));
    case Kind::UnixSeconds: {
        bool ok = false;
        const qint64 seconds = stored.toLongLong(&ok);
        if (ok && seconds >= kFirstPlausibleSecond && seconds <= kLastPlausibleSecond)
            return localDateTime(QDateTime::fromSecsSinceEpoch(seconds));
        return stored;
    }
    case Kind::Duration:
        return duration(stored);
    case Kind::Temperature: {
        if (!allPlainNumbers(stored))
            return stored;
        const QString shown = PcTableDataSource::temperatureText(stored);
        // An unreadable unit setting leaves the stored degrees Celsius, said so.
        if (shown.isEmpty())
            return _withUnit(stored, QStringLiteral("°C"));
        return _withUnit(shown, unit(key));
    }
    case Kind::Percent:
        if (stored.endsWith(QLatin1Char('%')) || !allPlainNumbers(stored))
            return stored;
        return stored + unit(key);
    case Kind::Hashrate:
    case Kind::Rpm:
    case Kind::Megahertz:
    case Kind::Count:
        if (!allPlainNumbers(stored))
            return stored;
        return _withUnit(ReadableNumber::grouped(stored, locale), unit(key));
    default:
        return words(stored, kind);
    }
}

QString MachineFieldText::duration(const QString &stored)
{
    qint64 seconds = -1;
    const QStringList parts = stored.split(QLatin1Char(':'));
    bool ok = parts.size() >= 1 && parts.size() <= 3;
    qint64 total = 0;
    for (const QString &part : parts) {
        bool partOk = false;
        const qint64 n = part.toLongLong(&partOk);
        // A bound far above any uptime keeps the sum from overflowing.
        ok = ok && partOk && n >= 0 && n < 1000000000000LL && !part.startsWith(QLatin1Char('+'));
        total = total * 60 + n;
    }
    if (ok)
        seconds = total;
    if (seconds < 0)
        return stored;
    const Tr::Params params{{QStringLiteral("d"), QString::number(seconds / 86400)},
                            {QStringLiteral("h"), QString::number(seconds / 3600 % 24)},
                            {QStringLiteral("m"), QString::number(seconds / 60 % 60)},
                            {QStringLiteral("s"), QString::number(seconds % 60)}};
    if (seconds >= 86400)
        return Tr::t(QStringLiteral("字段时长天"), params);
    if (seconds >= 3600)
        return Tr::t(QStringLiteral("字段时长时"), params);
    return Tr::t(QStringLiteral("字段时长分"), params);
}

QString MachineFieldText::localDateTime(const QDateTime &time)
{
    return AppLocale::current().toString(time.toLocalTime(), Tr::t(QStringLiteral("字段日期时间格式")));
}
