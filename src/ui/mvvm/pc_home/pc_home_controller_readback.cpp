// The read-back part of a batch summary: its counts and "重试未生效", which sends the same
// operation again to the miners reported not applied. The asking itself is the engine's.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "feedback/run_summary_text.h"
#include "utils/logger.h"

QString PcHomeController::readbackText(const ReadbackSummary &summary)
{
    return RunSummaryText::readback(summary);
}

bool PcHomeController::canRetryNotApplied() const
{
    return m_readback && !m_readback->notApplied.isEmpty();
}

void PcHomeController::retryNotApplied(quint64 serial)
{
    if ((serial != 0 && serial != m_summarySerial) || !canRetryNotApplied())
        return;
    const ReadbackSummary summary = *m_readback;
    Logger::log(QStringLiteral("点击重试未生效: ") + summary.notApplied.join(QStringLiteral(", ")));
    // Nothing was sent: no progress to show.
    if (BatchRun *run = m_batchRunner->retryNotApplied(summary))
        showRunProgress(run, m_summaryOperation);
}
