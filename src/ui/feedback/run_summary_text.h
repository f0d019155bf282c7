#pragma once

#include "engine/batch_run_summary.h"

#include <QString>
#include <QStringList>

// The texts of a batch run's summary, in the current language, as both layouts show it:
// "<operation>: N successful, M failed" and, when the changes were read back, a second line
// "Applied N · Not applied M · Unreachable K" (" · Not verifiable J" when some answered without
// proof); and the list of the miners that failed, each with its reason.
namespace RunSummaryText {

// "操作成功" / "操作失败" with their counts; the failures only when there are some.
QString counts(int successCount, int failCount);
QString readback(const ReadbackSummary &summary);
// One line per miner that needs a look, "<ip>: <reason>": the failures with the miner's own
// message or our marker translated, then the read-back's not applied, unreachable and not
// verifiable miners.
QStringList failureLines(const BatchRunSummary &summary);
// The addresses of those lines, in their order.
QStringList failureIps(const BatchRunSummary &summary);
// The whole summary, titled with the run's own operation (none when it has no name).
QString of(const BatchRunSummary &summary);

} // namespace RunSummaryText
