#pragma once

#include <QString>
#include <QStringList>

// tallow-cli: the farm from a terminal or a script, on the window's profile.
//   tallow-cli scan | list | run ... [--help]
// Exit status: kSucceeded when everything asked was done (every miner succeeded), kFailed
// when something failed (a miner, the profile, the scan), kUsage for a command line that
// cannot be understood (told on standard error with the way to the help).
class CliApp final {
public:
    static constexpr int kSucceeded = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    // The program's arguments, the first one being the program itself.
    static int run(const QStringList &arguments);
    // Tells the problem and where the help is; returns kUsage.
    static int usageError(const QString &command, const QString &problem);

private:
    static QString generalHelp();
};
