#pragma once

#include "model/machine_log_model.h"

#include <QList>
#include <QString>

class BatchRun;
class FarmSession;

// What an operation needs of the screen that starts it: the miners the operator selected,
// the program's farm session (its runner, LED watch and firmware upload), and a place to show
// a run's progress until its summary. Both home layouts are hosts.
class OperationHost {
public:
    // The selected miners as status records (id, bare address, mask, gateway …), in selection order.
    virtual QList<MachineLogModel> selectedRows() const = 0;
    virtual FarmSession *session() const = 0;
    // A run started: the host shows it under `operation` (a translation key) until its summary.
    virtual void showRunProgress(BatchRun *run, const QString &operation) = 0;
    // The pool settings, where the first pool configuration is made.
    virtual void openPoolSettings() = 0;

protected:
    ~OperationHost() = default;
};
