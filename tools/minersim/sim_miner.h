#pragma once

#include "farm_delays.h"
#include "firmware_receiver.h"
#include "miner_behavior.h"
#include "miner_state.h"
#include "reply_plan.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <functional>

// One simulated miner: its state, its manners and the interpreter of its commands. Called
// by the farm's network threads for every command and by tests from their own thread.
class SimMiner final {
public:
    static constexpr int historyLimit = 5000;

    SimMiner(MinerState state, MinerBehavior behavior, const FarmDelays *delays);

    ReplyPlan handle(const QByteArray &command);
    // Whether a new connection is to be closed before it sends anything.
    bool closesOnAccept() const;

    MinerState state() const;
    void updateState(const std::function<void(MinerState &)> &change);
    MinerBehavior behavior() const;
    // Both also restart the count of attempts (MinerBehavior::answerOnAttempt).
    void setBehavior(const MinerBehavior &behavior);
    void updateBehavior(const std::function<void(MinerBehavior &)> &change);

    // Whether the bytes received so far hold a whole command. There is no terminator on the
    // wire: a JSON command is whole when its braces balance, an upgrade chunk when its
    // payload is as long as its header says, any other text as soon as it arrives.
    static bool commandComplete(const QByteArray &received);

private:
    QByteArray answer(const QByteArray &command, qint64 nowMs);
    ReplyPlan hostilePlan(QByteArray answer) const;
    QByteArray answerJson(const QByteArray &command, qint64 nowMs);
    QByteArray ascset(const QString &body, qint64 nowMs);
    QByteArray led(const QString &param, qint64 nowMs);
    QByteArray reboot(const QString &param, qint64 nowMs);
    QByteArray softoff(qint64 nowMs);
    QByteArray ip(const QString &param, qint64 nowMs);
    QByteArray dns(const QString &param, qint64 nowMs);
    QByteArray setpool(const QString &param, qint64 nowMs);
    QByteArray workmode(const QString &param, qint64 nowMs);
    QByteArray powerLevel(const QString &param, qint64 nowMs);
    QByteArray upgrade(const QString &param, qint64 nowMs);
    QByteArray modeAck(const QString &name, int value, qint64 nowMs) const;
    void record(const QByteArray &command);
    int delayFor(const QByteArray &command) const;

    mutable QMutex m_mutex;
    MinerState m_state;
    MinerBehavior m_behavior;
    FirmwareReceiver m_firmware;
    const FarmDelays *m_delays;
    int m_attempts = 0;
    qint64 m_downUntilMs = 0;
};
