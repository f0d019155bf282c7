#pragma once

#include <QString>

// A profile is the pair of directories the program keeps its state in: the settings store
// (HiCache) and the miner database (HiDBManager). By default they are the per-user
// configuration and application-data directories; a profile directory puts both in one
// place instead, e.g. for a demo farm that must not touch the operator's own settings.
class HiProfile final {
public:
    // The environment variable naming a profile directory.
    static constexpr const char *kEnvironmentVariable = "TALLOW_PROFILE_DIR";

    // Settings store and database in `directory` (made absolute); an empty path restores
    // the per-user defaults. Takes effect for stores and databases opened afterwards.
    static void use(const QString &directory);
    // Applies TALLOW_PROFILE_DIR when it is set and not empty; returns the directory used
    // ("" when the variable is not set).
    static QString applyEnvironment();
};
