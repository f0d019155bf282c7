#pragma once

#include "engine/batch_run.h"
#include "engine/ordered_result_map.h"
#include "model/machine_log_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class BatchRunner;

// The raw command of the "发送指令" sheet: one typed command to every selected miner, each
// miner's reply (or "未响应") kept by IP as it arrives. The common worker carries it, so
// placeholders are filled and a bare reboot is paced like the reboot action.
class SendCommandRun final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
public:
    explicit SendCommandRun(BatchRunner *runner, QObject *parent = nullptr);

    // Starts the run; nothing when the command is blank or no row is selected.
    BatchRun *sendCommand(const QString &command, const QList<MachineLogModel> &rows);
    // The runner: the common worker with the one-command list, results into commandResultMap.
    BatchRun *_multiCommandAction(const BatchRun::Shards &shards, const QString &command);
    // Stores the replies of one results message; a text that is not a result ends it (logged).
    void _parseCommandAndSave(const QStringList &texts);

    const OrderedResultMap &commandResultMap() const { return m_commandResultMap; }
    // True while any send is in progress.
    bool isSending() const { return m_activeRuns > 0; }
    // Forgets the replies (the sheet was closed).
    void clear();
    // Ends every send still in progress: miners not reached yet get nothing and no later
    // reply is stored (the sheet was closed: nobody would see the replies, and a reopened
    // sheet must start empty).
    void stop();

signals:
    void isSendingChanged(bool isSending);
    void commandResultMapChanged();

private:
    void _runEnded(BatchRun *run);

    BatchRunner *m_runner;
    OrderedResultMap m_commandResultMap;
    QList<QPointer<BatchRun>> m_runs;
    int m_activeRuns = 0;
};
