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
    QString text = Tr::t(QStringLiteral("回读结果"),
                         {{QStringLiteral("applied"), QString::number(summary.applied.size())},
                          {QStringLiteral("notApplied"), QString::number(summary.notApplied.size())},
                          {QStringLiteral("unreachable"), QString::number(summary.unreachable.size())}});
    if (!summary.notVerifiable.isEmpty())
        text +=
            QStringLiteral(" · ") + Tr::t(QStringLiteral("回读无法验证计数"),
                                          {{QStringLiteral("count"), QString::number(summary.notVerifiable.size())}});
    return text;
}

namespace {

// (ip, reason) of every miner that needs a look, in the order of the lines.
QList<QPair<QString, QString>> failures(const BatchRunSummary &summary)
{
    QList<QPair<QString, QString>> list;
    for (const QString &ip : summary.failList) {
        // Our markers ("未响应", "失败") are translated; a miner's own message stays as it said it.
        const QString reason = summary.failReasons.value(ip);
        list.append({ip, reason.isEmpty() ? Tr::t(QStringLiteral("操作失败原因未知")) : Tr::t(reason)});
    }
    if (summary.readback) {
        const ReadbackSummary &r = *summary.readback;
        for (const QString &ip : r.notApplied)
            list.append({ip, Tr::t(QStringLiteral("回读未生效"))});
        for (const QString &ip : r.unreachable)
            list.append({ip, Tr::t(QStringLiteral("回读无应答"))});
        for (const QString &ip : r.notVerifiable)
            list.append({ip, Tr::t(QStringLiteral("回读无法验证"))});
    }
    return list;
}

} // namespace

QStringList failureLines(const BatchRunSummary &summary)
{
    QStringList lines;
    for (const auto &[ip, reason] : failures(summary))
        lines.append(ip + QStringLiteral(": ") + QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return lines;
}

QStringList failureIps(const BatchRunSummary &summary)
{
    QStringList ips;
    for (const auto &failure : failures(summary))
        ips.append(failure.first);
    return ips;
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
