#pragma once

#include <QLatin1StringView>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// The per-user key-value settings store: texts, integers and booleans under text keys.
//
// Storage: one INI file, "tallow.ini", created readable and writable by its owner only
// (mode 0600; a directory we create is 0700), in the per-user configuration directory
// (QStandardPaths::AppConfigLocation) unless setStorageDirectory() names another one -
// HiProfile does that for an isolated profile directory (TALLOW_PROFILE_DIR), tests for a
// temporary directory.
//
// Every write goes to the file before the call returns, atomically (a temporary file
// renamed over the old one), so a crash loses no setting and never leaves half a file.
//
// Before the store is loaded, or when it could not be loaded (see LoadProblem), every read
// gives nothing and every write and removal does nothing; a file that could not be loaded is
// left untouched, permissions included. Permissions are only ever taken away: group and
// others lose theirs, the owner keeps exactly what it had.
//
// The log follows the store: on load and after each change of the pool list, the device
// administrator password or the log keys, the Logger gets the secrets to mask and its
// rotation limits.
//
// Reading a key as another type than its stored value throws HiError. The INI file keeps
// every value as text, so an integer or boolean read accepts a text that spells one
// ("5", "true"/"false") and a text read accepts any single value.
//
// Use on the user-interface thread; the calls are also safe from other threads, but the
// instance creation is not.
class HiCache final {
public:
    // ---- keys of the store ----------------------------------------------------------
    static constexpr QLatin1StringView settingKey{"setting_key_"};                 // text: AppSettingModel JSON
    static constexpr QLatin1StringView enableLoopKey{"enableLoopKey"};             // bool: auto-scan on/off
    static constexpr QLatin1StringView poolSettingKey{"poolSettingKey"};           // text: JSON array of PoolModel
    static constexpr QLatin1StringView triggerSettingKey{"triggerSettingKey"};     // text: JSON array of TriggerModel
    static constexpr QLatin1StringView scheduleSettingKey{"scheduleSettingKey"};   // text: JSON array of ScheduleModel
    static constexpr QLatin1StringView autoScanIntervalKey{"autoScanIntervalKey"}; // int: minutes
    static constexpr QLatin1StringView threadCountIntervalKey{"threadCountIntervalKey"}; // int: worker threads
    static constexpr QLatin1StringView threadDelayIntervalKey{"threadDelayIntervalKey"}; // text: seconds, "0.2"
    static constexpr QLatin1StringView tempUnitKey{"tempUnitKey"};                       // int: 1 = °C, 2 = °F
    static constexpr QLatin1StringView i18nKey{"i18n_key_"};                             // text: "zh" or "en"
    static constexpr QLatin1StringView customColumnKey{"customColumnKey"};               // text: JSON of column flags

    // Credentials of the miners' administrator account, carried by the pool command.
    // No screen edits them: an operator whose miners use other credentials writes them
    // into the INI file ([General] deviceAdminUserKey=..., deviceAdminPasswordKey=...).
    // When absent the defaults below apply; they are not written back. Never log them.
    static constexpr QLatin1StringView deviceAdminUserKey{"deviceAdminUserKey"};
    static constexpr QLatin1StringView deviceAdminPasswordKey{"deviceAdminPasswordKey"};
    // Scan pacing overrides (no screen; see "Large farms" in the README): new addresses per
    // second on a directly attached network, and connection attempts in flight at most.
    static constexpr QLatin1StringView scanLanPaceKey{"scanLanPacePerSecondKey"};
    static constexpr QLatin1StringView scanMaxInFlightKey{"scanMaxInFlightKey"};
    // The log file (no screen): size in bytes at which it is rotated, and how many rotated
    // files (name.1, name.2, ...) are kept besides the live one.
    static constexpr QLatin1StringView logMaxBytesKey{"logFileMaxBytesKey"};
    static constexpr QLatin1StringView logKeptFilesKey{"logFilesKeptKey"};
    // int: the layout of this file. Written with the first change; a file of a later layout is
    // refused rather than read half-understood and written back.
    static constexpr QLatin1StringView formatVersionKey{"settingsFormatVersion"};
    static constexpr int formatVersion = 1;
    static constexpr QLatin1StringView defaultDeviceAdminUser{"root"};
    static constexpr QLatin1StringView defaultDeviceAdminPassword{"root"};
    // ---- read-back ----
    // bool: ask the miners again after a batch change and report what took (absent: on).
    static constexpr QLatin1StringView readbackEnabledKey{"readbackEnabledKey"};
    // ---- end read-back ----
    // ---- trends ----
    // int: days of per-miner trend samples kept (TrendRetention checks the range).
    static constexpr QLatin1StringView trendRetentionDaysKey{"trendRetentionDaysKey"};

    // ---- instance -------------------------------------------------------------------
    // Loads the store (start-up awaits this before any service starts) and returns the
    // instance, creating it when there is none.
    static HiCache *preInit();
    // The instance; created and loaded on first use.
    static HiCache *getInstance();

    // Directory of the INI file for the next load; an empty path restores the per-user
    // configuration directory. A loaded store keeps its file: call reset() to switch.
    static void setStorageDirectory(const QString &path);
    // The directory the next load uses.
    static QString storageDirectory();
    // Drops the instance (its writes are already on disk); the next getInstance() or
    // preInit() loads the store again from storageDirectory(). For profile switches and tests.
    static void reset();

    static constexpr QLatin1StringView fileName{"tallow.ini"};

    enum class LoadProblem {
        None,
        NoDirectory,  // no configuration directory, or it cannot be created
        CannotCreate, // the file does not exist and cannot be created
        Unreadable,   // the file cannot be read
        ReadOnly,     // the file cannot be written (changes would be lost)
        NotSettings,  // binary, or not a settings file this program can parse
        NewerFormat,  // written by a later version of the program
    };

    bool isLoaded() const;
    // Why the last load failed (None when loaded or not tried).
    LoadProblem loadProblem() const;
    // Full path of the INI file ("" when not loaded).
    QString filePath() const;

    // ---- values ---------------------------------------------------------------------
    std::optional<QString> getString(const QString &key) const;
    std::optional<int> getInt(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, int value);
    void setBool(const QString &key, bool value);
    void remove(const QString &key);
    // Reads the file again: what another program on this profile wrote since becomes what
    // the reads give. Every write already merges with the file key by key.
    void refresh();

    // The stored administrator credentials, or the defaults when absent.
    QString deviceAdminUser() const;
    QString deviceAdminPassword() const;

    HiCache(const HiCache &) = delete;
    HiCache &operator=(const HiCache &) = delete;
    ~HiCache();

private:
    QString _loginText(QLatin1StringView key, QLatin1StringView fallback) const;
    HiCache() = default;
    void load();
    LoadProblem _open(const QString &path);
    // Hands the Logger the current secrets and rotation limits (called with m_mutex held).
    void _publishLogSettings() const;
    void write(const QString &key, const QVariant *value);
    QVariant read(const QString &key) const;

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QString m_filePath;
    LoadProblem m_problem = LoadProblem::None;
};
