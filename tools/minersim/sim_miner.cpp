/*
 * Answers the management commands of one simulated miner: the received bytes go in, and a
 * ReplyPlan comes out that says what to send, at what pace, and whether to stay silent or close.
 * commandComplete() judges from the bytes alone whether a command has fully arrived. handle() then
 * records it, applies the configured behaviour and lets answer() build the text. One mutex guards
 * the state, the behaviour and the attempt counter; handle() holds it from start to end, and
 * record(), delayFor(), answer() and hostilePlan() rely on that instead of locking.
 */
#include "sim_miner.h"

#include "hostile_replies.h"
#include "miner_replies.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <limits>

namespace {

const QByteArray kUpgradePrefix = "ascset|0,upgrade,";

// Braces of a JSON text balance (ignoring braces inside strings).
bool jsonBalanced(const QByteArray &text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            // True at the brace that closes the first one, whatever follows it. In {"a":"}"} the
            // quoted brace is skipped and the last one ends the text.
            return true;
        }
    }
    return false;
}

// Stray NULs inside the text, as some firmware leave them, besides the terminating ones.
QByteArray withNulsInside(QByteArray bytes)
{
    if (bytes.size() > 8) {
        // For 12 bytes one NUL goes in at 6, then two at 13 / 3 = 4, which pushes the first one
        // back. Texts of eight bytes or fewer get only the terminator.
        bytes.insert(bytes.size() / 2, '\0');
        bytes.insert(bytes.size() / 3, 2, '\0');
    }
    return bytes + '\0';
}

// The name a command goes by: the "command" of a JSON command, else the text before "|".
QByteArray commandName(const QByteArray &command)
{
    // Broken JSON gives an empty object here, and so an empty name.
    if (command.startsWith('{'))
        return QJsonDocument::fromJson(command).object().value(QStringLiteral("command")).toString().toUtf8();
    const qsizetype bar = command.indexOf('|');
    return bar < 0 ? command : command.left(bar);
}

} // namespace

// The delays are kept as a pointer and read for each command that has no fixed delayMs, so they
// must outlive the miner.
SimMiner::SimMiner(MinerState state, MinerBehavior behavior, const FarmDelays *delays)
    : m_state(std::move(state)), m_behavior(std::move(behavior)), m_delays(delays)
{
}

bool SimMiner::commandComplete(const QByteArray &received)
{
    const QByteArray text = received.trimmed();
    if (text.startsWith('{'))
        return jsonBalanced(text);
    if (text.startsWith(kUpgradePrefix)) {
        const qsizetype hexStart = kUpgradePrefix.size();
        // The 64 hex digits are the 32-byte chunk header; the payload length cannot be read before
        // they are all there.
        if (text.size() < hexStart + 64)
            return false;
        const QByteArray lenHex = text.mid(hexStart + 56, 4); // payloadLen, little-endian
        bool ok = false;
        const uint raw = lenHex.toUInt(&ok, 16);
        if (!ok)
            return true; // malformed: answer it now
        // Swaps the two bytes: "1000" reads as 0x1000 and becomes 0x0010, so 16 payload bytes, or
        // 32 more hex digits, must follow the header.
        const uint payloadLen = ((raw & 0xff) << 8) | (raw >> 8);
        return text.size() >= hexStart + 64 + 2 * qsizetype(payloadLen);
    }
    return !text.isEmpty();
}

MinerState SimMiner::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void SimMiner::updateState(const std::function<void(MinerState &)> &change)
{
    // The callback runs with the mutex held, so no command sees a half-made change, and handle()
    // waits until it returns.
    QMutexLocker lock(&m_mutex);
    change(m_state);
}

MinerBehavior SimMiner::behavior() const
{
    QMutexLocker lock(&m_mutex);
    return m_behavior;
}

void SimMiner::setBehavior(const MinerBehavior &behavior)
{
    QMutexLocker lock(&m_mutex);
    m_behavior = behavior;
    // Starts the count again, so that answerOnAttempt is measured from the new behaviour.
    m_attempts = 0;
}

void SimMiner::updateBehavior(const std::function<void(MinerBehavior &)> &change)
{
    QMutexLocker lock(&m_mutex);
    change(m_behavior);
    m_attempts = 0;
}

void SimMiner::record(const QByteArray &command)
{
    QString text = QString::fromUtf8(command);
    QString key = text.trimmed();
    if (command.startsWith(kUpgradePrefix)) {
        // Without its last comma the prefix becomes "ascset|0,upgrade", the one key under which
        // all chunks are counted. The history keeps the chunk header and only the number of
        // payload digits, as whole chunks would fill it with firmware.
        key = QString::fromLatin1(kUpgradePrefix.chopped(1));
        const qsizetype payloadDigits = qMax<qsizetype>(0, command.size() - kUpgradePrefix.size() - 64);
        text = QString::fromLatin1(command.left(kUpgradePrefix.size() + 64)) +
               QStringLiteral("…(+%1 hex digits)").arg(payloadDigits);
    }
    ++m_state.connections;
    ++m_state.counts[key];
    m_state.history.append(text);
    if (m_state.history.size() > historyLimit)
        m_state.history.remove(0, m_state.history.size() - historyLimit);
}

int SimMiner::delayFor(const QByteArray &command) const
{
    // The fixed delay wins, then the behaviour's delay for this kind of command, then the shared
    // one. value_or() works out its argument even when it is not needed, so m_delays must be valid
    // in both later cases.
    if (m_behavior.delayMs)
        return *m_behavior.delayMs;
    if (command == "estats")
        return m_behavior.estatsDelayMs.value_or(m_delays->estatsMs.load());
    return m_behavior.otherDelayMs.value_or(m_delays->otherMs.load());
}

ReplyPlan SimMiner::handle(const QByteArray &received)
{
    const QByteArray command = received.trimmed();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&m_mutex);
    // Recorded before the checks below, so commands that get no answer are counted too.
    record(received);
    ReplyPlan plan;
    ++m_attempts;
    // With answerOnAttempt at 3, the first two commands are closed without an answer and the third
    // and later ones go on. Commands during the down time also raise the counter.
    if (m_attempts < m_behavior.answerOnAttempt || now < m_downUntilMs) {
        plan.action = ReplyPlan::Action::Close;
        return plan;
    }
    const bool hostile = (m_behavior.hostile != MinerBehavior::Hostile::None || m_behavior.dripMs > 0) &&
                         (m_behavior.hostileCommand.isEmpty() || commandName(command) == m_behavior.hostileCommand);
    switch (m_behavior.replyMode) {
    case MinerBehavior::ReplyMode::Silent:
        plan.action = ReplyPlan::Action::Silent;
        return plan;
    case MinerBehavior::ReplyMode::CloseWithoutReply:
    case MinerBehavior::ReplyMode::CloseOnAccept: // the behaviour changed while connected
        plan.action = ReplyPlan::Action::Close;
        return plan;
    case MinerBehavior::ReplyMode::Reset:
        plan.action = ReplyPlan::Action::Reset;
        return plan;
    case MinerBehavior::ReplyMode::OneCharacter:
        // Goes out without a terminating NUL.
        plan.bytes = "S";
        break;
    case MinerBehavior::ReplyMode::Normal:
        plan.bytes = answer(command, now);
        if (hostile)
            plan = hostilePlan(std::move(plan.bytes));
        else
            plan.bytes = m_behavior.nulInside ? withNulsInside(plan.bytes) : plan.bytes + '\0';
        // Replaces only the bytes, which go out exactly as given with no NUL added. answer() has
        // already run, so the command is still carried out, and an endless filler from
        // hostilePlan() stays in the plan.
        if (m_behavior.cannedReply)
            plan.bytes = *m_behavior.cannedReply;
        break;
    }
    // Set after the switch, because hostilePlan() returns a fresh plan that would overwrite
    // earlier pacing.
    plan.delayMs = qMax(0, delayFor(command));
    plan.chunks = qMax(1, m_behavior.chunks);
    plan.chunkGapMs = qMax(0, m_behavior.chunkGapMs);
    if (hostile && m_behavior.dripMs > 0) {
        // One chunk for each byte: a 500-byte reply with dripMs at 20 takes about ten seconds. The
        // cap keeps the count within int.
        plan.chunks = int(qMin<qsizetype>(plan.bytes.size(), std::numeric_limits<int>::max()));
        plan.chunkGapMs = m_behavior.dripMs;
    }
    plan.keepOpen = m_behavior.keepOpen;
    return plan;
}

bool SimMiner::closesOnAccept() const
{
    QMutexLocker lock(&m_mutex);
    return m_behavior.replyMode == MinerBehavior::ReplyMode::CloseOnAccept;
}

ReplyPlan SimMiner::hostilePlan(QByteArray answer) const
{
    ReplyPlan plan;
    // Returns before the NUL is added below, since the filler goes on after these bytes.
    if (m_behavior.hostile == MinerBehavior::Hostile::Endless) {
        plan.bytes = HostileReplies::endlessStart(answer);
        plan.endlessFiller = HostileReplies::endlessFiller();
        return plan;
    }
    plan.bytes = HostileReplies::reshape(answer, m_behavior.hostile, m_behavior.hostileSize);
    plan.bytes = m_behavior.nulInside ? withNulsInside(plan.bytes) : plan.bytes + '\0';
    return plan;
}

QByteArray SimMiner::answer(const QByteArray &command, qint64 nowMs)
{
    if (command.startsWith('{'))
        return answerJson(command, nowMs);
    const QByteArray name = command.left(command.indexOf('|') < 0 ? command.size() : command.indexOf('|'));
    if (name == "estats")
        return MinerReplies::estats(m_state, m_behavior, nowMs);
    if (name == "version")
        return MinerReplies::versionText(m_state, nowMs);
    if (name == "pools")
        return MinerReplies::poolsText(m_state, m_behavior.poolSlots.value_or(QList<int>{0, 1, 2}), nowMs);
    // The + 1 skips the bar, so "ascset|0,ip" passes on "0,ip"; without a bar the payload is
    // empty.
    if (name == "ascset")
        return ascset(QString::fromUtf8(command.mid(name.size() + 1)), nowMs);
    return MinerReplies::textError(14, QStringLiteral("Invalid command"), nowMs);
}

QByteArray SimMiner::answerJson(const QByteArray &command, qint64 nowMs)
{
    const QJsonDocument doc = QJsonDocument::fromJson(command);
    // Balanced braces are not yet valid JSON: {a} passes commandComplete() and is turned down
    // here.
    if (!doc.isObject())
        return MinerReplies::jsonError(23, QStringLiteral("Invalid JSON"), nowMs);
    const QString name = doc.object().value(QStringLiteral("command")).toString();
    if (name == QLatin1String("version"))
        return MinerReplies::versionJson(m_state, nowMs);
    if (name == QLatin1String("pools"))
        return MinerReplies::poolsJson(m_state, m_behavior.poolSlots.value_or(QList<int>{0, 1, 2}), nowMs);
    return MinerReplies::jsonError(14, QStringLiteral("Invalid command"), nowMs);
}
