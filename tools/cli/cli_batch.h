#pragma once

#include "model/scan_ip_model.h"

#include <QList>
#include <QString>
#include <QStringList>

// One batch operation from the command line, run by the window's BatchRunner and workers and
// judged by the same rules: a miner that does not answer, does not acknowledge a mode command
// or refuses (STATUS=E or F) failed; any other reply is a success. Runs to its end in an event
// loop of its own; every exchange has the workers' time limits, so it always ends.
class CliBatch final {
public:
    enum class Worker {
        Common,     // every command to every miner, three attempts each (LED, reboot, pool, raw ...)
        SwitchMode, // the mode commands, each to be acknowledged
    };
    struct Outcome {
        QString ip;
        QString message; // the miner's reply, its refusal message, or our marker translated
        bool failed = false;
    };

    // The outcome of every device, in the order the results arrived; a device the run gave no
    // result for is a failure "未响应". Nothing when no run could be started (logged).
    static std::optional<QList<Outcome>> run(const QList<ScanIpModel> &devices, const QStringList &cmdList,
                                             Worker worker);

    // One worker result text judged: failed or not, and the message to show.
    static Outcome judge(const QString &ip, const QString &value);
};
