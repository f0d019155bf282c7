/*
 * Follows batch runs from start to summary and keeps the lists of the latest summary for its
 * actions. showProgress() enters a run under its id, and stopRun() or showSummary() takes it out
 * again and emits runProgressDone. Each summary overwrites the stored lists and raises the serial,
 * which the actions compare before they touch them. A retry feeds a new run back into
 * showProgress().
 */
#include "mvvm/pc_home/run_summaries.h"

#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "feedback/run_summary_text.h"
#include "i18n/tr.h"
#include "utils/logger.h"

RunSummaries::RunSummaries(BatchRunner *runner, QObject *parent) : QObject(parent), m_runner(runner)
{
    connect(runner, &BatchRunner::summaryReady, this, &RunSummaries::showSummary);
}

void RunSummaries::showProgress(BatchRun *run, const QString &operation)
{
    Logger::log(QStringLiteral("展示过渡动画"));
    run->setOperation(operation);
    const quint64 id = run->id();
    m_runsShown.insert(id, run);
    connect(run, &BatchRun::progress, this,
            [this, id, operation](int done, int total) { emit runProgressChanged(id, operation, done, total); });
    // The page hears of the run before its first figures, and 0 of the device count shows without
    // waiting for a miner to finish.
    emit runShown(id);
    emit runProgressChanged(id, operation, 0, run->deviceCount());
}

void RunSummaries::stopRun(quint64 runId)
{
    // Taken out before stopping, so a second press finds no run and gives no second note. The
    // pointer is null when the run was already deleted.
    const QPointer<BatchRun> run = m_runsShown.take(runId);
    if (run && run->isRunning()) {
        const QString operation = run->operation();
        Logger::log(QStringLiteral("点击了停止批量运行: ") + operation);
        run->stop();
        emit noteRequested(Tr::t(operation) + QStringLiteral(": ") + Tr::t(QStringLiteral("批量运行已停止")));
    }
    // Sent even when the run is unknown or over, so its progress does not linger.
    emit runProgressDone(runId);
}

void RunSummaries::showSummary(const BatchRunSummary &summary)
{
    // After a rise from 4 to 5, a late onClosed(4) returns before clearing anything.
    ++m_serial;
    m_successList = summary.successList;
    m_failList = summary.failList;
    m_failureLines = RunSummaryText::failureLines(summary);
    m_failureIps = RunSummaryText::failureIps(summary);
    m_operation = summary.operation;
    m_readback = summary.readback;
    emit snackMessageRequested(RunSummaryText::of(summary), !m_failureIps.isEmpty());
    // An id of 0 means counts without a run, so there is no progress to end.
    if (summary.runId != 0) {
        m_runsShown.remove(summary.runId);
        emit runProgressDone(summary.runId);
    }
}

void RunSummaries::showCounts(const QStringList &successList, const QStringList &failList)
{
    BatchRunSummary summary;
    summary.successList = successList;
    summary.failList = failList;
    showSummary(summary);
}

void RunSummaries::onCheckFailures(quint64 serial)
{
    if (_isCurrent(serial) && !m_failureIps.isEmpty())
        emit showOnlyRequested(m_failureIps);
}

void RunSummaries::exportFailures(quint64 serial)
{
    if (_isCurrent(serial) && !m_failureIps.isEmpty())
        emit exportFailuresRequested(m_failureIps);
}

void RunSummaries::onClosed(quint64 serial)
{
    Logger::log(QStringLiteral("SnackBar关闭了, 清空successList 与 failList"));
    if (!_isCurrent(serial))
        return;
    m_successList.clear();
    m_failList.clear();
    m_failureLines.clear();
    m_failureIps.clear();
    m_readback.reset();
}

bool RunSummaries::canRetry() const
{
    return m_readback && !m_readback->retryable().isEmpty();
}

void RunSummaries::retry(quint64 serial)
{
    if (!_isCurrent(serial) || !canRetry())
        return;
    // A copy, since m_readback may be replaced or emptied while the new run starts.
    const ReadbackSummary summary = *m_readback;
    Logger::log(QStringLiteral("点击重试未生效: ") + summary.retryable().join(QStringLiteral(", ")));
    // Nothing was sent: no progress to show.
    if (BatchRun *run = m_runner->retryReadback(summary))
        showProgress(run, m_operation);
}
