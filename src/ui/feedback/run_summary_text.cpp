#include "feedback/run_summary_text.h"

#include "i18n/tr.h"

namespace RunSummaryText {

QString counts(int successCount, int failCount)
{
    QString text = Tr::t(QStringLiteral("操作成功"), {{QStringLiteral("count"), QString::number(successCount)}});
    if (failCount > 0)
        text += QStringLiteral(", ") +
                Tr::t(QStringLiteral("操作失败"), {{QStringLiteral("count"), QString::number(failCount)}});
    return text;
}

QString readback(const ReadbackSummary &summary)
{
    return Tr::t(QStringLiteral("回读结果"),
                 {{QStringLiteral("applied"), QString::number(summary.applied.size())},
                  {QStringLiteral("notApplied"), QString::number(summary.notApplied.size())},
                  {QStringLiteral("unreachable"), QString::number(summary.unreachable.size())}});
}

QString of(const BatchRunSummary &summary)
{
    QString text = counts(int(summary.successList.size()), int(summary.failList.size()));
    // The run's own operation: a late run (a read-back that waited for restarts) never takes
    // the name of an operation chosen since.
    if (!summary.operation.isEmpty())
        text = Tr::t(summary.operation) + QStringLiteral(": ") + text;
    if (summary.readback)
        text += QLatin1Char('\n') + readback(*summary.readback);
    return text;
}

} // namespace RunSummaryText
