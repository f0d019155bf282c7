/*
 * Builds the miner command texts that take parameters and masks the passwords of a pool command
 * before it is logged. The builders join their arguments as they stand, and some leave a
 * placeholder in the text to be filled for each miner later. setPoolCommand and commandForLog form
 * a pair: the second finds the passwords by the position the first gives them, so their field
 * order must change together.
 */
#include "utils/hi_constant.h"

namespace {

constexpr QLatin1StringView kSecretMask{"******"};
// Shorter than CMD_SETPOOL_PREFIX on purpose: the search then does not depend on what is typed
// before the verb. The comma belongs to it, so the fields start right after the match.
constexpr QLatin1StringView kPoolVerb{"setpool,"};

// user, admin password, index, url, worker, pool password
constexpr qsizetype kPoolFieldCount = 6;
// Zero-based positions among the fields that follow the verb, in the order setPoolCommand joins
// them.
constexpr qsizetype kAdminPasswordField = 1;
constexpr qsizetype kPoolPasswordField = 5;

} // namespace

const QList<KeyValueModel> &HiConstant::buttonListTxt()
{
    // clang-format off
    static const QList<KeyValueModel> list{
        {QStringLiteral("1"), QStringLiteral("开灯")},
        {QStringLiteral("2"), QStringLiteral("关灯")},
        {QStringLiteral("3"), QStringLiteral("重启")},
        {QStringLiteral("7"), QStringLiteral("更改矿池")},
        {QStringLiteral("9"), QStringLiteral("升级")},
        {QStringLiteral("4"), QStringLiteral("更改IP")},
        {QStringLiteral("8"), QStringLiteral("设为DHCP")},
        {QStringLiteral("10"), QStringLiteral("设为STATIC")},
        {QStringLiteral("11"), QStringLiteral("睡眠")},
        {QStringLiteral("12"), QStringLiteral("唤醒")},
        {QStringLiteral("5"), QStringLiteral("切换模式")},
        {QStringLiteral("6"), QStringLiteral("发送指令")},
    };
    // clang-format on
    return list;
}

QString HiConstant::resultNoResponse()
{
    return QStringLiteral("未响应");
}

QString HiConstant::resultFailed()
{
    return QStringLiteral("失败");
}

QString HiConstant::changeIpStaticCommand(const QString &mask, const QString &gateway)
{
    return QLatin1StringView("ascset|0,ip,static,") + PLACEHOLDER_IP + QLatin1Char(',') + mask + QLatin1Char(',') +
           gateway;
}

QString HiConstant::dnsCommand(const QString &dns1, const QString &dns2)
{
    return QLatin1StringView("ascset|0,dns,") + dns1 + QLatin1Char(',') + dns2;
}

QString HiConstant::setPoolCommand(const QString &adminUser, const QString &adminPassword, int index,
                                   const QString &url, const QString &worker, const QString &poolPassword)
{
    // This order is what the field count and the two password positions above rely on.
    const QStringList fields{adminUser, adminPassword, QString::number(index), url, worker, poolPassword};
    return CMD_SETPOOL_PREFIX + fields.join(QLatin1Char(','));
}

QString HiConstant::workerWithIp(const QString &worker)
{
    return worker + QLatin1Char('.') + PLACEHOLDER_WORK_IP;
}

QString HiConstant::powerLevelSetCommand(const QString &level)
{
    return CMD_POWER_LEVEL_PREFIX + level;
}

QString HiConstant::upgradeCommand(const QString &headerHex, const QString &chunkHex)
{
    QString command;
    // The exact final length is reserved first, so the three appends need no further allocation.
    command.reserve(CMD_UPGRADE_PREFIX.size() + headerHex.size() + chunkHex.size());
    command += CMD_UPGRADE_PREFIX;
    command += headerHex;
    command += chunkHex;
    return command;
}

QString HiConstant::commandForLog(const QString &command)
{
    // Matched loosely (any case, anywhere) so that a hand-typed pool command from the raw
    // command sheet is masked as well; masking too much in a log line costs nothing.
    const qsizetype at = command.indexOf(kPoolVerb, 0, Qt::CaseInsensitive);
    if (at < 0)
        return command;
    // For "ascset|0,setpool,root,pw,0,url,w,x" the verb is found at 9 and the fields start at 17;
    // the result is "ascset|0,setpool,root,******,0,url,w,******".
    const qsizetype fieldsAt = at + kPoolVerb.size();
    const QString head = command.left(fieldsAt);
    QStringList fields = command.mid(fieldsAt).split(QLatin1Char(','));
    // split keeps empty parts, so a command with an empty pool password still counts six fields.
    if (fields.size() != kPoolFieldCount) // a comma inside a field: no telling where a secret ends
        return head + kSecretMask;
    fields[kAdminPasswordField] = kSecretMask;
    fields[kPoolPasswordField] = kSecretMask;
    return head + fields.join(QLatin1Char(','));
}

QStringList HiConstant::commandsForLog(const QStringList &commands)
{
    QStringList out;
    out.reserve(commands.size());
    for (const QString &command : commands)
        out << commandForLog(command);
    return out;
}
