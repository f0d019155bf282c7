#pragma once

#include "engine/batch_run_summary.h"

#include <QString>

// The texts of a batch run's summary, in the current language, as both layouts show it:
// "<operation>: N successful, M failed" and, when the changes were read back, a second line
// "Applied N · Not applied M · Unreachable K".
namespace RunSummaryText {

// "操作成功" / "操作失败" with their counts; the failures only when there are some.
QString counts(int successCount, int failCount);
QString readback(const ReadbackSummary &summary);
// The whole summary, titled with the run's own operation (none when it has no name).
QString of(const BatchRunSummary &summary);

} // namespace RunSummaryText
