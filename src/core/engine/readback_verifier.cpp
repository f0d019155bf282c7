/*
 * Decides from one reply text whether a change took hold. queryCommand and addressToAsk give what
 * to ask and where, and the answer then goes to judge, which sorts out absent and refused replies
 * before it compares by plan kind. Expected values come from the plan's command templates, filled
 * for the given device on each call; reported values come from TAG[value] items or, for pools,
 * from the parsed pool list. No state is kept between calls, so the same plan and device have to
 * be passed to each step.
 */
#include "engine/readback_verifier.h"

#include "engine/batch_result.h"
#include "model/machine_pool_model.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"

#include <QRegularExpression>

namespace {

using Verdict = ReadbackVerifier::Verdict;

// The value of the first TAG[value] item; tags are matched whole and case-sensitively
// ("Led" of the status report is not "LED" of the LED query).
std::optional<QString> item(const QString &reply, const QString &tag)
{
    // The lookbehind stops a tag from matching as the tail of a longer name: "IP" is not found in
    // "XIP[1]". The value itself may hold no brackets.
    const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_])") + QRegularExpression::escape(tag) +
                                QStringLiteral("\\[([^\\[\\]]*)\\]"));
    const QRegularExpressionMatch m = re.match(reply);
    if (!m.hasMatch())
        return std::nullopt;
    // Empty brackets give an empty text, not nullopt, so callers that need a value must check for
    // both.
    return m.captured(1).trimmed();
}

// "1"/"0" item compared with the expected flag.
Verdict flagVerdict(const QString &reply, const QString &tag, bool expected)
{
    const std::optional<QString> value = item(reply, tag);
    // A missing item equals neither text and falls through to NotVerifiable, as does a value such
    // as "2". With expected true, "1" gives Applied and "0" NotApplied.
    if (value == QLatin1String("1") || value == QLatin1String("0"))
        return (*value == QLatin1String("1")) == expected ? Verdict::Applied : Verdict::NotApplied;
    return Verdict::NotVerifiable;
}

// The fields of a filled command after its prefix ("ascset|0,<name>,").
QStringList fieldsAfter(const QString &command, const QString &prefix)
{
    // The prefix is cut by length without being compared, so the command must already be known to
    // start with it. Empty fields are kept, which holds the later positions in place.
    return command.mid(prefix.size()).split(QLatin1Char(','));
}

} // namespace

QString ReadbackVerifier::queryCommand(const ReadbackPlan &plan)
{
    switch (plan.kind) {
    case ReadbackPlan::Kind::Pools:
        return HiConstant::CMD_POOLS;
    // These three share one question because judge reads both WORKMODE and SoftOFF from its reply.
    case ReadbackPlan::Kind::WorkMode:
    case ReadbackPlan::Kind::Sleep:
    case ReadbackPlan::Kind::Wake:
        return HiConstant::CMD_ESTATS;
    case ReadbackPlan::Kind::LedOn:
    case ReadbackPlan::Kind::LedOff:
        return HiConstant::CMD_LED_QUERY;
    case ReadbackPlan::Kind::Dhcp:
    case ReadbackPlan::Kind::Static:
        return HiConstant::CMD_IP_QUERY;
    case ReadbackPlan::Kind::None:
        break;
    }
    return QString();
}

QString ReadbackVerifier::addressToAsk(const ReadbackPlan &plan, const ScanIpModel &device)
{
    const QString present = device.ip.value_or(QString());
    if (plan.kind != ReadbackPlan::Kind::Static || plan.commands.isEmpty())
        return present;
    // The template is filled first, since the new address may differ for each miner.
    const QStringList fields =
        fieldsAfter(HiUtils::buildSendMessage(plan.commands.last(), device), ReadbackPlan::kStaticPrefix);
    const QString target = fields.value(0).trimmed();
    return target.isEmpty() ? present : target;
}

ReadbackVerifier::Verdict ReadbackVerifier::judge(const ReadbackPlan &plan, const ScanIpModel &device,
                                                  const std::optional<QString> &reply)
{
    // Must come first: the code below dereferences the reply.
    if (!reply || reply->trimmed().isEmpty())
        return Verdict::Unreachable;
    if (BatchResult::refusalMessage(*reply))
        return Verdict::NotVerifiable;
    switch (plan.kind) {
    case ReadbackPlan::Kind::Pools:
        return _judgePools(plan, device, *reply);
    case ReadbackPlan::Kind::WorkMode: {
        // Only the field right after the prefix is compared: "ascset|0,workmode,1,300" expects
        // "1", and the "300" is ignored.
        const QString expected =
            plan.commands.isEmpty()
                ? QString()
                : fieldsAfter(plan.commands.last(), ReadbackPlan::kWorkmodePrefix).value(0).trimmed();
        const std::optional<QString> reported = item(*reply, QStringLiteral("WORKMODE"));
        if (!reported || expected.isEmpty())
            return Verdict::NotVerifiable;
        return *reported == expected ? Verdict::Applied : Verdict::NotApplied;
    }
    case ReadbackPlan::Kind::Sleep:
        return flagVerdict(*reply, QStringLiteral("SoftOFF"), true);
    case ReadbackPlan::Kind::Wake:
        return flagVerdict(*reply, QStringLiteral("SoftOFF"), false);
    case ReadbackPlan::Kind::LedOn:
        return flagVerdict(*reply, QStringLiteral("LED"), true);
    case ReadbackPlan::Kind::LedOff:
        return flagVerdict(*reply, QStringLiteral("LED"), false);
    case ReadbackPlan::Kind::Dhcp:
    case ReadbackPlan::Kind::Static:
        return _judgeAddress(plan, device, *reply);
    case ReadbackPlan::Kind::None:
        break;
    }
    return Verdict::NotVerifiable;
}

ReadbackVerifier::Verdict ReadbackVerifier::_judgePools(const ReadbackPlan &plan, const ScanIpModel &device,
                                                        const QString &reply)
{
    QList<MachinePoolModel> pools;
    try {
        // A pool list that cannot be parsed proves nothing about the slots, so the error becomes a
        // verdict instead of reaching the caller.
        pools = MachinePoolModel::listFromReply(reply);
    } catch (const HiError &) {
        return Verdict::NotVerifiable;
    }
    const QString prefix = HiConstant::CMD_SETPOOL_PREFIX;
    for (const QString &command : plan.commands) {
        // admin user, admin password, slot, URL, worker, pool password
        const QStringList fields = fieldsAfter(HiUtils::buildSendMessage(command, device), prefix);
        // Guards the at() calls below, which need an index within the list.
        if (fields.size() < 6)
            return Verdict::NotVerifiable;
        const QString slot = fields.at(2).trimmed();
        const QString url = fields.at(3).trimmed();
        const QString user = fields.at(4).trimmed();
        const auto reported = std::find_if(pools.cbegin(), pools.cend(), [&slot](const MachinePoolModel &pool) {
            return pool.pool.value_or(QString()).trimmed() == slot;
        });
        // False both when the slot is absent from the reply and when it is there with a blank URL.
        // The end check has to stay first, as the iterator may not be dereferenced at the end.
        const bool listed = reported != pools.cend() && !reported->url.value_or(QString()).trimmed().isEmpty();
        if (url.isEmpty()) {
            // The slot was cleared: it must no longer hold a pool.
            if (listed)
                return Verdict::NotApplied;
            continue;
        }
        // URL and worker must match exactly, case included; the pool password is not compared. A
        // true `listed` also guarantees that the iterator is valid for the tests after it.
        if (!listed || reported->url.value_or(QString()).trimmed() != url ||
            reported->user.value_or(QString()).trimmed() != user)
            return Verdict::NotApplied;
    }
    return Verdict::Applied;
}

// IP[<D|S> <address> <mask> <gateway> ...]
ReadbackVerifier::Verdict ReadbackVerifier::_judgeAddress(const ReadbackPlan &plan, const ScanIpModel &device,
                                                          const QString &reply)
{
    const std::optional<QString> value = item(reply, QStringLiteral("IP"));
    if (!value || value->isEmpty())
        return Verdict::NotVerifiable;
    // Skipping empty parts keeps repeated blanks from shifting the address, mask and gateway away
    // from positions 1 to 3.
    const QStringList words = value->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString protocol = words.value(0).toUpper();
    if (protocol != QLatin1String("D") && protocol != QLatin1String("S"))
        return Verdict::NotVerifiable;
    // The protocol letter alone decides here, because a DHCP plan carries no expected address.
    if (plan.kind == ReadbackPlan::Kind::Dhcp)
        return protocol == QLatin1String("D") ? Verdict::Applied : Verdict::NotApplied;
    if (plan.commands.isEmpty())
        return Verdict::NotVerifiable;
    // Keeps address, mask and gateway and drops the fields after them; a shorter command fails the
    // size check before at() is used.
    const QStringList expected =
        fieldsAfter(HiUtils::buildSendMessage(plan.commands.last(), device), ReadbackPlan::kStaticPrefix).mid(0, 3);
    if (expected.size() < 3)
        return Verdict::NotVerifiable;
    // value() gives an empty text for a word the reply lacks, so a short reply compares as
    // different instead of reading out of range.
    const bool same = protocol == QLatin1String("S") && words.value(1) == expected.at(0).trimmed() &&
                      words.value(2) == expected.at(1).trimmed() && words.value(3) == expected.at(2).trimmed();
    return same ? Verdict::Applied : Verdict::NotApplied;
}

std::optional<qint64> ReadbackVerifier::uptimeSec(const QString &estatsReply)
{
    const std::optional<QString> value = item(estatsReply, QStringLiteral("Elapsed"));
    bool ok = false;
    // `ok` stays false when the item is missing and is set false for text that is no whole number,
    // so "95" gives 95 while "9.5" gives nullopt.
    const qint64 seconds = value ? value->toLongLong(&ok) : 0;
    if (!ok || seconds < 0)
        return std::nullopt;
    return seconds;
}

QString ReadbackVerifier::verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Applied:
        return QStringLiteral("applied");
    case Verdict::NotApplied:
        return QStringLiteral("not_applied");
    case Verdict::NotVerifiable:
        return QStringLiteral("not_verifiable");
    case Verdict::Unreachable:
        break;
    }
    return QStringLiteral("unreachable");
}

std::optional<ReadbackVerifier::Verdict> ReadbackVerifier::verdictFromText(const QString &text)
{
    // Searches through verdictText, so the spelling lives in one place. A new verdict must be
    // added to this list too, or its text will not be read back.
    for (Verdict verdict : {Verdict::Applied, Verdict::NotApplied, Verdict::Unreachable, Verdict::NotVerifiable}) {
        if (text == verdictText(verdict))
            return verdict;
    }
    return std::nullopt;
}
