// PcSettingController: the general settings (auto-scan, threads, theme, language,
// temperature unit) and the miners' administrator login.

#include "mvvm/pc_setting/pc_setting_controller.h"

#include "i18n/app_locale.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/place_service.h"
#include "style/theme.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

QStringList PcSettingController::themeList()
{
    return {QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("System")};
}

// The keys are the text form of kCelsius (1) and kFahrenheit (2), so a chosen key turned into a
// number is a code changeTempUnit() accepts. The spaces around the symbols belong to the label.
QList<KeyValueModel> PcSettingController::tempUnitChoices()
{
    return {KeyValueModel{QStringLiteral("1"), QStringLiteral(" °C ")},
            KeyValueModel{QStringLiteral("2"), QStringLiteral(" °F ")}};
}

void PcSettingController::changeAutoScan(int minutes)
{
    // The choice is disabled while the loop runs: its timer keeps the interval it started with.
    if (placeService()->enableScanLoop())
        return;
    placeService()->changeAutoScan(minutes);
    update({kBasicSetting});
}

void PcSettingController::switchAutoScanLoop(bool flag)
{
    // The place service gets the flag whether or not a home page exists. Without one the timer
    // step is skipped, and only the service and the views learn of the change.
    placeService()->updateScanLoop(flag);
    Logger::log(QStringLiteral("自动扫描配置: flag: ") + (flag ? QStringLiteral("true") : QStringLiteral("false")));
    if (PcHomeController *home = _home()) {
        // Never two timers: a loop switched on twice starts its period afresh.
        home->stopScanTimer();
        if (flag)
            home->startScanTimer();
    }
    update({kBasicSetting});
}

void PcSettingController::changeThreadCount(int count)
{
    placeService()->changeAutoScanThreadCount(count);
    update({kBasicSetting});
}

void PcSettingController::changeTheme(const QString &name)
{
    const std::optional<ThemeMode> mode = ThemeModes::fromName(name);
    // An unknown name ends here, with the theme, m_themeValue and the views left as they were.
    if (!mode)
        return;
    Theme::instance()->setMode(*mode);
    m_themeValue = name;
    update({kBasicSetting});
}

void PcSettingController::changeLanguage(const QString &code)
{
    AppLocale::changeLanguage(code);
    // m_languageValue takes the code only when a dropdown item has it as its key.
    for (const KeyValueModel &item : HiConstant::languageDropdownItems()) {
        if (item.key == code)
            m_languageValue = code;
    }
    update({kPcSetting, kLeftNav, kBasicSetting});
}

void PcSettingController::changeTempUnit(int unit)
{
    // Checked before anything is written: 1 and 2 pass, while 0 or 3 reaches neither the store nor
    // m_tempUnit.
    if (unit != kCelsius && unit != kFahrenheit)
        return;
    // Stored before the home page refreshes, so whatever reads the unit from the store during that
    // refresh finds the new one.
    HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), unit);
    m_tempUnit = unit;
    if (PcHomeController *home = _home())
        home->refreshDataSource();
    update({kPcSetting, kLeftNav, kBasicSetting, kWarningSetting});
}

QString PcSettingController::deviceAdminUser() const
{
    // Read from the store at each call, so changeDeviceAdminUser() compares new text with what is
    // stored and not with a copy.
    return HiCache::getInstance()->deviceAdminUser();
}

QString PcSettingController::deviceAdminPassword() const
{
    return HiCache::getInstance()->deviceAdminPassword();
}

void PcSettingController::changeDeviceAdminUser(const QString &user)
{
    if (user == deviceAdminUser())
        return;
    HiCache::getInstance()->setString(QString(HiCache::deviceAdminUserKey), user);
    Logger::log(QStringLiteral("矿机管理员账号已修改"));
    update({kBasicSetting});
}

void PcSettingController::changeDeviceAdminPassword(const QString &password)
{
    if (password == deviceAdminPassword())
        return;
    HiCache::getInstance()->setString(QString(HiCache::deviceAdminPasswordKey), password);
    // Logs that the password changed but not its value, which keeps it out of this log entry.
    Logger::log(QStringLiteral("矿机管理员密码已修改"));
    update({kBasicSetting});
}

// ---- read-back ----
bool PcSettingController::readbackEnabled() const
{
    // Read-back counts as on until a value has been stored.
    return HiCache::getInstance()->getBool(QString(HiCache::readbackEnabledKey)).value_or(true);
}

void PcSettingController::setReadbackEnabled(bool on)
{
    // Compares with the effective value, default included. With nothing stored, switching on
    // compares true with true and returns, so the key stays absent; switching off writes false.
    if (on == readbackEnabled())
        return;
    HiCache::getInstance()->setBool(QString(HiCache::readbackEnabledKey), on);
    Logger::log(QStringLiteral("批量操作后回读: ") + (on ? QStringLiteral("true") : QStringLiteral("false")));
    update({kBasicSetting});
}
// ---- end read-back ----
