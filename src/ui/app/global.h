#pragma once

#include "app/startup_failure.h"

#include <optional>

class QWidget;

// Everything that must exist before the first frame: the settings store, the loading
// overlay on the window, and the three long-lived services (ConfigService, DbService,
// PlaceService), each registered in the ServiceRegistry as soon as its start has finished,
// and the executor that runs the schedules.
class Global final {
public:
    // Runs the start-up steps in order and stops at the first failure, before any later
    // step could write a file; nothing is shown here (the caller reports the failure).
    static std::optional<StartupFailure> init(QWidget *window);

    // Where the settings store keeps its file.
    static QString settingsFilePath();

private:
    static std::optional<StartupFailure> openSettingsStore();
    static std::optional<StartupFailure> startConfigService();
    static std::optional<StartupFailure> startDbService();
    static std::optional<StartupFailure> startPlaceService();
    static void startFarmSession();
    static void startScheduleExecutor();
};
