/*
 * Converts a scan address record to and from a variant map and to a display text. It reads through
 * the JsonFields helpers rather than the strict RecordJson ones, and it has no JSON text form with
 * a fixed member order.
 */
#include "model/scan_ip_model.h"

#include "model/json_fields.h"

using namespace JsonFields;

ScanIpModel ScanIpModel::fromJson(const QVariantMap &map)
{
    ScanIpModel m;
    m.id = optInt(map, QStringLiteral("id"));
    m.placeId = optText(map, QStringLiteral("placeId"));
    m.ipSegment = optText(map, QStringLiteral("ipSegment"));
    m.ip = optText(map, QStringLiteral("ip"));
    m.port = optInt(map, QStringLiteral("port"));
    m.targetIp = optText(map, QStringLiteral("targetIp"));
    m.mask = optText(map, QStringLiteral("mask"));
    m.gateway = optText(map, QStringLiteral("gateway"));
    return m;
}

QVariantMap ScanIpModel::toJson() const
{
    // The map carries targetIp, mask and gateway as well, so its keys are not the list of stored
    // columns.
    return {
        {QStringLiteral("id"), toVariant(id)},
        {QStringLiteral("placeId"), toVariant(placeId)},
        {QStringLiteral("ipSegment"), toVariant(ipSegment)},
        {QStringLiteral("ip"), toVariant(ip)},
        {QStringLiteral("port"), toVariant(port)},
        {QStringLiteral("targetIp"), toVariant(targetIp)},
        {QStringLiteral("mask"), toVariant(mask)},
        {QStringLiteral("gateway"), toVariant(gateway)},
    };
}

QString ScanIpModel::toString() const
{
    // One arg() call fills all eight markers in a single pass, so a value that itself contains %2
    // is not expanded.
    return QStringLiteral("ScanIpModel{id: %1, placeId: %2, ipSegment: %3, ip: %4, port: %5, targetIp: %6, "
                          "mask: %7, gateway: %8}")
        .arg(show(id), show(placeId), show(ipSegment), show(ip), show(port), show(targetIp), show(mask),
             show(gateway));
}
