#pragma once

#include "engine/readback_summary.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// How one batch run ended: which run and operation it was, the miners that acknowledged and
// those that did not ("未响应" and "失败"), and its read-back when the changes were asked for
// again. Each run has its own: a late read-back never changes the summary of a later run.
struct BatchRunSummary {
    quint64 runId = 0;
    QString operation; // the operation's name key as the starter set it; may be empty
    QStringList successList;
    QStringList failList;
    // Why each miner of failList failed: its refusal message ("ASC 0 set failed: locked"), the
    // whole reply when a refusal gives none, or our marker ("未响应", "失败", to translate).
    QHash<QString, QString> failReasons;
    std::optional<ReadbackSummary> readback;
    qint64 elapsedMs = 0;
};
