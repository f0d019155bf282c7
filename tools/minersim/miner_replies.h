#pragma once

#include "miner_behavior.h"
#include "miner_state.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The reply texts of a simulated miner, shaped as the management API writes them: text
// replies "STATUS=…,When=…,Code=…,Msg=…,Description=…|…|" and JSON replies with a "STATUS"
// list, the data list and "id". The NUL that ends every reply on the wire is not part of
// these texts.
class MinerReplies final {
public:
    static QByteArray estats(const MinerState &state, const MinerBehavior &behavior, qint64 nowMs);
    static QByteArray versionJson(const MinerState &state, qint64 nowMs);
    static QByteArray versionText(const MinerState &state, qint64 nowMs);
    static QByteArray poolsJson(const MinerState &state, const QList<int> &wanted, qint64 nowMs);
    static QByteArray poolsText(const MinerState &state, const QList<int> &wanted, qint64 nowMs);
    // The IP item: "<D|S> <ip> <mask> <gateway> <dns1> <dns2>".
    static QString ipItem(const SimNetwork &network);

    static QByteArray ascOk(qint64 nowMs);
    static QByteArray ascInfo(const QString &payload, qint64 nowMs);
    static QByteArray ascError(const QString &reason, qint64 nowMs);
    static QByteArray textError(int code, const QString &message, qint64 nowMs);
    static QByteArray jsonError(int code, const QString &message, qint64 nowMs);

    static QByteArray statusText(char status, int code, const QString &message, qint64 nowMs);
};
