#pragma once

#include "engine/batch_run_summary.h"
#include "engine/readback_summary.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class BatchRun;
class BatchRunner;

// The batch runs of the desktop home page as the operator follows them: each run's progress
// from its start until its own summary (or its stop), and the summary on display with its
// lists, its read-back, its failure list (each miner with its reason) and its actions (those
// miners shown or exported, a retry of the miners the change did not reach or could not be
// asked about). A summary names its own run's operation; a late summary
// of an older run replaces the one on display but never rewrites another run's numbers.
class RunSummaries final : public QObject {
    Q_OBJECT
public:
    explicit RunSummaries(BatchRunner *runner, QObject *parent = nullptr);

    // A run that started shows its progress (runShown, then runProgressChanged) until its
    // own summary or a stop ends it (runProgressDone). It is named by `operation` (a
    // translation key), which its summary carries as its title.
    void showProgress(BatchRun *run, const QString &operation);
    // The Stop button of a run's progress: the run ends at once (no summary), and a note says so.
    void stopRun(quint64 runId);
    // Summary of a finished run: its counts under its own operation's title; its progress ends.
    void showSummary(const BatchRunSummary &summary);
    // The same for counts alone (no run, no operation named).
    void showCounts(const QStringList &successList, const QStringList &failList);

    // Each summary gets a serial; the page hands it back with the snack bar's actions and
    // close, so that a replaced snack bar closing late never empties a newer summary's lists.
    // 0 stands for the summary on display.
    quint64 serial() const { return m_serial; }
    // "查看失败列表": the miners of the failure list shown in the table (showOnlyRequested); the
    // selection stays, so that they can be acted on again.
    void onCheckFailures(quint64 serial = 0);
    // The snack bar closed (whatever closed it): the summary's lists are emptied.
    void onClosed(quint64 serial = 0);
    // "导出失败列表": the failed miners of that summary to a CSV file.
    void exportFailures(quint64 serial = 0);
    // The failed and successful miners of the summary on display (empty when none shows).
    const QStringList &failList() const { return m_failList; }
    const QStringList &successList() const { return m_successList; }
    // The read-back of the summary on display, when its run asked the miners again.
    const std::optional<ReadbackSummary> &readback() const { return m_readback; }
    // The summary's failure list: one "<ip>: <reason>" line per miner that failed or whose
    // change the read-back did not confirm (RunSummaryText::failureLines); empty when none.
    const QStringList &failureLines() const { return m_failureLines; }
    // The summary offers "重试" when the read-back reported miners not applied or unreachable.
    bool canRetry() const;
    // Runs the operation of that summary again for those miners (its progress shows as for
    // the first run).
    void retry(quint64 serial = 0);

signals:
    void runShown(quint64 runId);
    void runProgressChanged(quint64 runId, const QString &operationKey, int done, int total);
    void runProgressDone(quint64 runId);
    void snackMessageRequested(const QString &text, bool withCheckAction);
    // A note for the operator, without actions (a run stopped).
    void noteRequested(const QString &text);
    void showOnlyRequested(const QStringList &ips);
    void exportFailuresRequested(const QStringList &ips);

private:
    bool _isCurrent(quint64 serial) const { return serial == 0 || serial == m_serial; }

    BatchRunner *m_runner;
    // The runs whose progress shows, until their summary or stop.
    QHash<quint64, QPointer<BatchRun>> m_runsShown;
    // The summary on display: its lists, its operation (a retry runs under the same name)
    // and its read-back.
    QStringList m_successList;
    QStringList m_failList;
    QStringList m_failureLines;
    QStringList m_failureIps;
    QString m_operation;
    std::optional<ReadbackSummary> m_readback;
    quint64 m_serial = 0;
};
