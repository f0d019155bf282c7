#pragma once

#include <QString>

// A profile is where the program keeps its state: the settings store (HiCache), the miner
// database (HiDBManager) and the log (Logger). A profile directory puts all three in one
// place, e.g. for a demo farm that must not touch the operator's own settings. Without one
// the database and the log are in the per-user application-data directory and the settings
// in the per-user configuration directory - never in the directory the program happened to
// be started from. The window and the command line choose the same profile, so they work on
// the same farm.
class HiProfile final {
public:
    // The environment variable naming a profile directory.
    static constexpr const char *kEnvironmentVariable = "TALLOW_PROFILE_DIR";
    // The application name the per-user directories are named after: every program sharing
    // the profile sets it before choosing the profile.
    static constexpr const char *kApplicationName = "Tallow";

    // Settings store, database and log in `directory` (made absolute). An empty path gives the
    // stores their per-user defaults and the log back to the working directory, the state of
    // a program that has chosen no profile (tests, tools). Takes effect for stores and
    // databases opened afterwards, and for the next log line.
    static void use(const QString &directory);
    // Chooses the program's profile: TALLOW_PROFILE_DIR when it is set and not empty (returned,
    // absolute), else the per-user defaults with the log in defaultDirectory() ("" returned).
    // A log left in the working directory by an earlier version stays where it is.
    static QString applyEnvironment();
    // The per-user application-data directory: the database and the log of the default profile.
    static QString defaultDirectory();

private:
    // Makes the directory (owner only) when it is missing, so the first log line has a place.
    static void makeDirectory(const QString &path);
};
