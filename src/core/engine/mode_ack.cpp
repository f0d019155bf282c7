/*
 * Judges a miner's reply to a setting command by its status letter, the success word and, for an
 * informational status, the value echoed back. For that last case the expected item and value are
 * cut out of the command itself, so a command with neither known prefix can't be confirmed by an
 * echo.
 */
#include "engine/mode_ack.h"

#include "utils/hi_constant.h"

#include <QRegularExpression>

namespace {

// "WORKMODE[n]" answers a work mode command, "...LEVEL[n]" a power level command.
QString reportedItem(const QString &command, QString *value)
{
    const QString workmodePrefix = QStringLiteral("ascset|0,workmode,");
    if (command.startsWith(workmodePrefix)) {
        *value = command.mid(workmodePrefix.size()).trimmed();
        return QStringLiteral("WORKMODE");
    }
    if (command.startsWith(HiConstant::CMD_POWER_LEVEL_PREFIX)) {
        *value = command.mid(HiConstant::CMD_POWER_LEVEL_PREFIX.size()).trimmed();
        return QStringLiteral("LEVEL");
    }
    return QString();
}

} // namespace

QChar ModeAck::statusLetter(const QString &reply)
{
    // Matches STATUS=S as well as "STATUS":"S". In "STATUS":[{"STATUS":"I" the outer key is passed
    // over, because a bracket follows it instead of a letter, and the inner one gives I.
    static const QRegularExpression status(QStringLiteral("STATUS\"?\\s*[=:]\\s*\"?([A-Za-z])"));
    const QRegularExpressionMatch m = status.match(reply);
    return m.hasMatch() ? m.captured(1).at(0).toUpper() : QChar();
}

bool ModeAck::reportsValueSet(const QString &command, const QString &reply)
{
    QString value;
    const QString item = reportedItem(command, &value);
    if (item.isEmpty() || value.isEmpty())
        return false;
    // The closing bracket makes the match exact: after "ascset|0,workmode,1" both WORKMODE[1] and
    // workmode[ 1 ] count, WORKMODE[10] does not.
    const QRegularExpression re(item + QStringLiteral("\\[\\s*") + QRegularExpression::escape(value) +
                                    QStringLiteral("\\s*\\]"),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(reply).hasMatch();
}

bool ModeAck::isAcknowledged(const QString &command, const QString &reply)
{
    const QChar status = statusLetter(reply);
    if (status == QLatin1Char('E') || status == QLatin1Char('F'))
        return false;
    if (reply.contains(HiConstant::REPLY_SUCCESS) || status == QLatin1Char('S'))
        return true;
    return status == QLatin1Char('I') && reportsValueSet(command, reply);
}
