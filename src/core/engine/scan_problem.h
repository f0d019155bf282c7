#pragma once

#include <QString>

// Why a scan did not start, or did not end as a complete scan. The engine says which; whoever
// shows it chooses the words (the window's alert, the command line's error line).
enum class ScanProblem {
    ProfileBusy, // another program is scanning the same profile
    NoSegments,  // the farm has no enabled IP segment
    NoAddresses, // its segments hold no address
    StartFailed, // the run could not be planned or its workers started
    DiskProblem, // the database could not be written (a full disk): the run stopped
    UnsavedRows, // the run ended but some of its rows could not be stored
};

// The alert for a problem: a title and a message, both keys of the translation table (the
// message may be empty).
namespace ScanProblems {

QString titleKey(ScanProblem problem);
QString messageKey(ScanProblem problem);

} // namespace ScanProblems
