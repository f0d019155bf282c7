/*
 * Converts a row of the IP change grid to and from a variant map, where an absent member is
 * written as a null value.
 */
#include "model/change_ip_model.h"

#include "model/json_fields.h"

using namespace JsonFields;

ChangeIpModel ChangeIpModel::unfound(const QString &ip)
{
    // Positional values in the order of the struct's members: ip, order, led, targetIp.
    return ChangeIpModel{ip, std::nullopt, QStringLiteral("off"), std::nullopt};
}

ChangeIpModel ChangeIpModel::fromJson(const QVariantMap &map)
{
    ChangeIpModel m;
    m.ip = optText(map, QStringLiteral("ip"));
    // Text that is no whole number reads as absent, not as 0.
    m.order = optInt(map, QStringLiteral("order"));
    m.led = optText(map, QStringLiteral("led"));
    m.targetIp = optText(map, QStringLiteral("targetIp"));
    return m;
}

QVariantMap ChangeIpModel::toJson() const
{
    return {
        {QStringLiteral("ip"), toVariant(ip)},
        {QStringLiteral("order"), toVariant(order)},
        {QStringLiteral("led"), toVariant(led)},
        {QStringLiteral("targetIp"), toVariant(targetIp)},
    };
}

QString ChangeIpModel::toString() const
{
    return QStringLiteral("ChangeIpModel{ip: %1, order: %2, led: %3, targetIp: %4}")
        .arg(show(ip), show(order), show(led), show(targetIp));
}
