#include "utils/hi_utils.h"

#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/logger.h"

#include <optional>

namespace {

// Replaces every occurrence of the placeholder; a placeholder present without its
// field fails the whole fill. The error names the placeholder only: the text itself
// may be a pool command carrying passwords.
void fill(QString &text, QLatin1StringView placeholder, const std::optional<QString> &value, const char *fieldName)
{
    if (text.isEmpty() || !text.contains(placeholder))
        return;
    if (!value)
        throw HiError(
            QStringLiteral("%1 needs the device's %2, which is absent").arg(placeholder, QLatin1String(fieldName)));
    text.replace(placeholder, *value);
}

} // namespace

QString HiUtils::buildSendMessage(const QString &templateText, const ScanIpModel &device)
{
    try {
        QString text = templateText;
        std::optional<QString> workIp;
        if (device.ip)
            workIp = QString(*device.ip).replace(QLatin1Char('.'), QLatin1Char('x'));
        fill(text, HiConstant::PLACEHOLDER_WORK_IP, workIp, "ip");
        fill(text, HiConstant::PLACEHOLDER_IP, device.targetIp, "targetIp");
        fill(text, HiConstant::PLACEHOLDER_MASK, device.mask, "mask");
        fill(text, HiConstant::PLACEHOLDER_GATEWAY, device.gateway, "gateway");
        return text;
    } catch (const HiError &e) {
        Logger::log(QStringLiteral("[buildSendMessage]出现异常 - ") + e.message());
        return templateText;
    }
}
