#pragma once

#include "model/kv.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppSettingModel;

// Fixed tables and command texts. The implementation is split by concern:
//   hi_constant_command.cpp  - the batch action table and the miner command vocabulary
//   hi_constant_setting.cpp  - code tables of the settings and the setting record
class HiConstant final {
public:
    // ---- batch actions and miner commands -------------------------------------------
    // The home page's action buttons in display order: key = action code ("1", "2", "3",
    // "7", "9", "4", "8", "10", "11", "12", "5", "6"), value = label translation key.
    static const QList<KeyValueModel> &buttonListTxt();

    // Command texts, sent as they stand (no terminator).
    static constexpr QLatin1StringView CMD_ESTATS{"estats"};
    static constexpr QLatin1StringView CMD_VERSION{"{\"command\":\"version\"}"};
    static constexpr QLatin1StringView CMD_POOLS{"{\"command\":\"pools\"}"};
    static constexpr QLatin1StringView CMD_IP_QUERY{"ascset|0,ip"};
    static constexpr QLatin1StringView CMD_LED_ON{"ascset|0,led,1-1"};
    static constexpr QLatin1StringView CMD_LED_OFF{"ascset|0,led,1-0"};
    static constexpr QLatin1StringView CMD_LED_QUERY{"ascset|0,led,0-5"};
    static constexpr QLatin1StringView CMD_REBOOT{"ascset|0,reboot,1"};
    static constexpr QLatin1StringView CMD_SOFTOFF{"ascset|0,softoff"};
    static constexpr QLatin1StringView CMD_DHCP{"ascset|0,ip,dhcp"};
    // Makes the miner's present address static; filled per miner by HiUtils::buildSendMessage.
    static constexpr QLatin1StringView CMD_STATIC{"ascset|0,ip,static,[%ip%],[%mask%],[%gateway%]"};
    static constexpr QLatin1StringView CMD_WORKMODE_NORMAL{"ascset|0,workmode,0"};
    static constexpr QLatin1StringView CMD_WORKMODE_HIGH_PERFORMANCE{"ascset|0,workmode,1"};
    static constexpr QLatin1StringView CMD_WORKMODE_POWER{"ascset|0,workmode,2"};
    static constexpr QLatin1StringView CMD_POWER_LEVEL_PREFIX{"ascset|0,power-level-set,"};
    static constexpr QLatin1StringView CMD_SETPOOL_PREFIX{"ascset|0,setpool,"};
    static constexpr QLatin1StringView CMD_UPGRADE_PREFIX{"ascset|0,upgrade,"};

    // Placeholders of command templates (HiUtils::buildSendMessage fills them per miner).
    static constexpr QLatin1StringView PLACEHOLDER_WORK_IP{"[%work_ip%]"};
    static constexpr QLatin1StringView PLACEHOLDER_IP{"[%ip%]"};
    static constexpr QLatin1StringView PLACEHOLDER_MASK{"[%mask%]"};
    static constexpr QLatin1StringView PLACEHOLDER_GATEWAY{"[%gateway%]"};

    // Reply contents the operations look for.
    static constexpr QLatin1StringView REPLY_SUCCESS{"success"}; // a mode command was accepted
    static constexpr QLatin1StringView REPLY_FAILED{"failed"};   // the last firmware chunk was refused

    // Result markers the workers record in place of a reply; both count as failure.
    static QString resultNoResponse(); // "未响应"
    static QString resultFailed();     // "失败"

    // "ascset|0,ip,static,[%ip%]," + mask + "," + gateway: a new static address, the
    // placeholder filled with each miner's target address.
    static QString changeIpStaticCommand(const QString &mask, const QString &gateway);
    // "ascset|0,dns," + dns1 + "," + dns2.
    static QString dnsCommand(const QString &dns1, const QString &dns2);
    // "ascset|0,setpool," + adminUser, adminPassword, index, url, worker, poolPassword
    // joined by ",". Holds two secrets: log it only through commandForLog.
    static QString setPoolCommand(const QString &adminUser, const QString &adminPassword, int index, const QString &url,
                                  const QString &worker, const QString &poolPassword);
    // The worker field that gives every miner its own worker name: worker + "." + "[%work_ip%]".
    static QString workerWithIp(const QString &worker);
    // "ascset|0,power-level-set," + level.
    static QString powerLevelSetCommand(const QString &level);
    // "ascset|0,upgrade," + the header's 64 hex digits + the chunk's hex digits.
    static QString upgradeCommand(const QString &headerHex, const QString &chunkHex);

    // A command as it may appear in a log line: a pool command with the device
    // administrator password and the pool password replaced by "******" (everything
    // after the prefix when its fields cannot be told apart); any other command unchanged.
    static QString commandForLog(const QString &command);
    static QStringList commandsForLog(const QStringList &commands);

    // ---- settings code tables and the setting record --------------------------------
    // Code tables: key = the code stored in the records, value = the label's translation key
    // (languageDropdownItems: the label shown untranslated).
    static const QList<KeyValueModel> &triggerAttributeListTxt(); // "1" pool, "2" ambient temperature
    static const QList<KeyValueModel> &triggerConditionListTxt(); // "1" >, "2" <, "3" =, "4" !=
    static const QList<KeyValueModel> &scheduleActionListTxt();   // "1" sleep, "2" wake
    static const QList<KeyValueModel> &SCHEDULE_WEEK_LIST();      // "1" Monday .. "7" Sunday
    static const QList<KeyValueModel> &languageDropdownItems();   // "zh", "en", "system"

    // The setting record of "setting_key_". The first call reads the store: an absent key
    // gives the first-run record (one place "My Farm", current, with a 36-character id),
    // which is stored at once. A stored text that is not a valid record throws HiError;
    // nothing is repaired or overwritten. Later calls give the record kept in this process.
    static AppSettingModel getSettingConfig();
    // Stores the record under "setting_key_" and keeps it as the record later
    // getSettingConfig() calls give, so every reader starts from the current configuration.
    static void setSettingConfig(const AppSettingModel &record);
    // Forgets the kept record: the next getSettingConfig() reads the store again (after
    // HiCache::reset() switched the store to another profile; tests).
    static void forgetSettingConfig();
    // The record as stored now (another program may have changed it), kept as above; nothing
    // when the key is absent or its text is no valid record (logged; the kept one stays).
    static std::optional<AppSettingModel> reloadSettingConfig();

    // ---- the maker's web addresses (hi_constant_links.cpp) ---------------------------
    // Settings without a screen: the home page ("Shop", also the address of the start-up
    // reachability request) and the support page ("Help"). Absent keys give the defaults,
    // which point at this computer so that nothing leaves it until an operator sets them.
    static constexpr QLatin1StringView makerHomeUrlKey{"makerHomeUrlKey"};
    static constexpr QLatin1StringView makerSupportUrlKey{"makerSupportUrlKey"};
    static constexpr QLatin1StringView defaultMakerHomeUrl{"http://localhost/"};
    static constexpr QLatin1StringView defaultMakerSupportUrl{"http://localhost/support"};
    static QString orlend_home_url();
    static QString orlend_after_url();
};
