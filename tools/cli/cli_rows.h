#pragma once

#include "model/machine_log_model.h"

#include <QList>
#include <QString>
#include <QStringList>

class MachineLogDao;

// The status rows a command works on: the current farm's, in the grid's order (abnormal
// miners first), read a page at a time so a large farm never needs one huge statement.
class CliRows final {
public:
    static constexpr int kPageRows = 1000;

    // As the window's search box: a text without a comma finds every address containing it,
    // with commas exactly those addresses; empty finds every row. abnormalOnly keeps the rows
    // with an abnormality code. Throws HiDbError.
    static QList<MachineLogModel> matching(MachineLogDao *dao, const QString &search, bool abnormalOnly);
    // The rows of exactly these addresses (even one alone). Throws HiDbError.
    static QList<MachineLogModel> withIps(MachineLogDao *dao, const QStringList &ips);
    static bool isAbnormal(const MachineLogModel &row);
};
