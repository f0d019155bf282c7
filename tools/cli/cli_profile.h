#pragma once

#include <QString>

class MachineLogDao;
class PlaceService;
class ScanIpDao;

// The window's profile, opened for one command: the settings store, the miner database and
// the place service, as the window's start-up opens them, without its screens and schedules.
// Chosen by TALLOW_PROFILE_DIR, else the per-user default - the same one the window uses.
// Everything opened is closed by the destructor.
class CliProfile final {
public:
    CliProfile() = default;
    ~CliProfile();
    CliProfile(const CliProfile &) = delete;
    CliProfile &operator=(const CliProfile &) = delete;

    // Chooses the profile and loads its settings; the messages follow the profile's language
    // from then on. False, with the message to show, when the settings cannot be loaded.
    bool openSettings(QString *problem);
    // The database and the place service (after openSettings). False with the message.
    bool openFarm(QString *problem);

    PlaceService *places() const { return m_places; }
    MachineLogDao *machineLog() const { return m_machineLog; }
    ScanIpDao *scanIps() const { return m_scanIps; }

private:
    PlaceService *m_places = nullptr; // owned by the service registry
    MachineLogDao *m_machineLog = nullptr;
    ScanIpDao *m_scanIps = nullptr;
};
