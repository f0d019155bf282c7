#pragma once

#include "engine/message_port.h"
#include "engine/readback_summary.h"
#include "engine/worker_thread.h"
#include "model/scan_ip_model.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// One run of a batch operation: its reply port, its worker threads (one per shard), the
// count of workers still busy and, for the runs that summarise, the success and failure
// lists. Runs are independent of each other, so several may overlap.
//
// Messages are handled on the UI thread one at a time, in arrival order:
//   kind 0 -> the results handler; kind 2 -> the begin handler (when set);
//   kind 1 -> one worker less; after the last one the port is closed, every worker of
//             the run is stopped, "计算完毕 整体结束 ..." is logged and finished() emitted;
//   anything else is logged as "无效的消息类型: ..." and ignored.
// The run deletes itself (deleteLater) after finished() or stop().
class BatchRun final : public QObject {
    Q_OBJECT
public:
    using Shards = QList<QList<ScanIpModel>>;
    using Handler = std::function<void(const QVariant &payload)>;
    // The entry function of the worker of one shard.
    using EntryFactory = std::function<WorkerThread::Entry(const QList<ScanIpModel> &shard)>;

    explicit BatchRun(QObject *parent = nullptr);
    ~BatchRun() override;

    void setResultHandler(Handler handler);
    void setBeginHandler(Handler handler);

    // Starts one worker per shard, all at once, named workerName(position). Returns false
    // and starts nothing when there are no shards (the run then never finishes).
    bool start(const Shards &shards, const EntryFactory &factory);
    // Ends the run early: every worker is stopped and nothing more is handled; finished()
    // is not emitted.
    void stop();

    // Unique within the process, from 1: what ties a summary or a progress view to its run.
    quint64 id() const { return m_id; }
    // The operation's name key (a translation key such as "修改矿池"), set by whoever started
    // the run; its summary carries it.
    QString operation() const { return m_operation; }
    void setOperation(const QString &operation) { m_operation = operation; }

    bool isRunning() const { return m_running; }
    int workerCount() const { return int(m_workers.size()); }
    int deviceCount() const { return m_deviceCount; }
    qint64 elapsedMs() const { return m_elapsed.isValid() ? m_elapsed.elapsed() : 0; }
    const QList<std::shared_ptr<WorkerThread>> &workers() const { return m_workers; }

    // The miners counted so far by the results handler (_parseResult).
    QStringList &successList() { return m_successList; }
    QStringList &failList() { return m_failList; }
    // Why each failed miner failed (BatchRunSummary::failReasons).
    QHash<QString, QString> &failReasons() { return m_failReasons; }
    // The read-back verdicts counted so far and what a retry of the run needs.
    ReadbackSummary &readback() { return m_readback; }
    // Tells listeners how many miners have a result; the results handler calls it.
    void reportProgress(int done);

    // Worker names: the same fixed prefix as the scan's, then the shard's position from 1.
    static QString workerName(int position);
    // [kind, payload] as one log text.
    static QString messageText(const MessagePort::Message &message);

signals:
    void progress(int done, int total);
    void finished(qint64 elapsedMs);

private:
    void _onMessage(const MessagePort::Message &message);
    void _workerFinished();

    MessagePort m_port;
    QList<std::shared_ptr<WorkerThread>> m_workers;
    Handler m_resultHandler;
    Handler m_beginHandler;
    QElapsedTimer m_elapsed;
    QStringList m_successList;
    QStringList m_failList;
    QHash<QString, QString> m_failReasons;
    ReadbackSummary m_readback;
    QString m_operation;
    quint64 m_id = 0;
    int m_remaining = 0;
    int m_deviceCount = 0;
    bool m_running = false;
};
