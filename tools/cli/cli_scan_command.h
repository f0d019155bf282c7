#pragma once

#include <QString>
#include <QStringList>

class CliProfile;

// tallow-cli scan [--farm NAME] [--segment RANGE]: a Rescan of the farm, as the window's
// button starts it - the status table emptied and refilled with what the miners answer,
// under the profile's scan lock. Progress on standard error, the count of miners stored on
// standard output.
//
// --farm makes that farm the profile's current one (as choosing it in the window does), so
// the window and later commands show the rows scanned. --segment scans only that range of
// the farm; a range the farm does not have yet is added to it first, as the settings page
// adds one.
class CliScanCommand final {
public:
    // The exit status (CliApp's).
    static int run(const QStringList &arguments, CliProfile &profile);
};
