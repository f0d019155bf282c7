#pragma once

#include "cli_batch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CliOptions;
class CliProfile;
class PlaceService;

// tallow-cli run (--search TEXT | --ip LIST) [--format text|json] OPERATION ...: a batch
// operation of the window on the current farm's miners, with the summary and the failures
// (address and the miner's message) on standard output. Operations:
//   led-on, led-off, reboot, dhcp, sleep, wake          the window's common commands
//   pool --config NAME [--worker-form worker.ip|worker] [--restart]
//   mode --mode 1|2|3 [--level N] [--restart]          3: power mode, with its level
//   raw "TEXT"                                          one command as typed
// The miners are the status table's rows: those the search finds (as the window's search box)
// or exactly the listed addresses; a listed address with no row is a failure, as nothing was
// sent to it. A pool change restarts the miners only with --restart (the window always does):
// the new pools apply from their next start.
// With --format json: {"operation", "succeeded": [{"ip", "message"}], "failed": [...]}.
class CliRunCommand final {
public:
    static int run(const QStringList &arguments, CliProfile &profile);

private:
    struct Operation {
        QString name;
        QStringList cmdList; // may carry credentials: never logged as it stands
        CliBatch::Worker worker = CliBatch::Worker::Common;
        // The devices as the window's pool, mode and raw sheets make them (address alone), or as
        // its common commands (with the row's mask and gateway).
        bool addressOnly = false;
    };

    // The operation named on the command line, checked; nothing (with the message) when the
    // command line is wrong.
    static std::optional<Operation> operation(const CliOptions &options, const PlaceService *places, QString *problem);
    static std::optional<Operation> poolOperation(const CliOptions &options, const PlaceService *places,
                                                  QString *problem);
    static std::optional<Operation> modeOperation(const CliOptions &options, QString *problem);
    // The addresses of --ip: each a dotted IPv4 address, each once; nothing (with the
    // message) when one is not.
    static std::optional<QStringList> ipList(const QString &text, QString *problem);
    static void print(const QString &operation, const QList<CliBatch::Outcome> &outcomes, bool json, bool showReplies);
};
