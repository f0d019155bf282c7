// The general settings (auto-scan, threads, theme, language, temperature unit), the miners'
// administrator login and the read-back after batch changes.

#include "mvvm/pc_setting/basic/basic_section.h"

#include "engine/batch_commands.h"
#include "i18n/app_locale.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "style/theme.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

namespace {
using C = PcSettingController;
} // namespace

// The controller is also the QObject parent, so it outlives this section. Celsius is set up front
// so that the unit is valid even if onInit() fails to read one.
BasicSection::BasicSection(PcSettingController *controller)
    : QObject(controller), m_controller(controller), m_tempUnit(C::kCelsius)
{
}

PlaceService *BasicSection::placeService() const
{
    return m_controller->placeService();
}

void BasicSection::onInit()
{
    // The mode in force: the stored one, or the system's when the operator never chose.
    const std::optional<ThemeMode> stored = Theme::storedMode();
    // The else branch shows the name of the mode Theme is using and stores nothing.
    m_themeValue = ThemeModes::name(stored ? *stored : Theme::instance()->mode());
    HiCache *cache = HiCache::getInstance();
    // The language is read before the unit under one try: a bad unit keeps the language already
    // taken, while a bad language skips the unit too.
    try {
        const std::optional<QString> language = cache->getString(QString(HiCache::i18nKey));
        // An absent or empty code keeps the default "en".
        if (language && !language->isEmpty())
            m_languageValue = *language;
        std::optional<int> unit = cache->getInt(QString(HiCache::tempUnitKey));
        if (!unit) {
            cache->setInt(QString(HiCache::tempUnitKey), C::kCelsius);
            unit = C::kCelsius;
        }
        m_tempUnit = *unit;
    } catch (const std::exception &e) {
        // A hand-edited value of the wrong type: keep the defaults shown, change nothing.
        Logger::log(QStringLiteral("读取设置出现异常 - ") + QString::fromUtf8(e.what()));
    }
}

QStringList BasicSection::themeList()
{
    return {QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("System")};
}

QList<KeyValueModel> BasicSection::tempUnitChoices()
{
    // The page turns these keys into numbers, so they have to equal kCelsius and kFahrenheit.
    return {KeyValueModel{QStringLiteral("1"), QStringLiteral(" °C ")},
            KeyValueModel{QStringLiteral("2"), QStringLiteral(" °F ")}};
}

void BasicSection::changeAutoScan(int minutes)
{
    // The choice is disabled while the loop runs: its timer keeps the interval it started with.
    if (placeService()->scanSettings()->enableScanLoop())
        return;
    placeService()->scanSettings()->changeAutoScan(minutes);
    m_controller->update({C::kBasicSetting});
}

void BasicSection::switchAutoScanLoop(bool flag)
{
    placeService()->scanSettings()->updateScanLoop(flag);
    Logger::log(QStringLiteral("自动扫描配置: flag: ") + (flag ? QStringLiteral("true") : QStringLiteral("false")));
    // Without a home controller just the flag is updated; there is no timer to stop or start.
    if (PcHomeController *home = C::_home()) {
        // Never two timers: a loop switched on twice starts its period afresh.
        home->stopScanTimer();
        if (flag)
            home->startScanTimer();
    }
    m_controller->update({C::kBasicSetting});
}

void BasicSection::changeThreadCount(int count)
{
    placeService()->scanSettings()->changeAutoScanThreadCount(count);
    m_controller->update({C::kBasicSetting});
}

// An unknown name changes nothing and sends no refresh. The theme is switched before the view
// refresh, so listeners find the new mode in force.
void BasicSection::changeTheme(const QString &name)
{
    const std::optional<ThemeMode> mode = ThemeModes::fromName(name);
    if (!mode)
        return;
    Theme::instance()->setMode(*mode);
    m_themeValue = name;
    m_controller->update({C::kBasicSetting});
}

void BasicSection::changeLanguage(const QString &code)
{
    AppLocale::changeLanguage(code);
    // The shown value takes only a code that the drop-down offers, so the selection has a matching
    // item.
    for (const KeyValueModel &item : HiConstant::languageDropdownItems()) {
        if (item.key == code)
            m_languageValue = code;
    }
    m_controller->update({C::kPcSetting, C::kLeftNav, C::kBasicSetting});
}

// The unit is written to the cache before the home table is refreshed, and the settings views come
// last. The warning settings are refreshed as well as the general ones. A unit other than the two
// known ones is ignored.
void BasicSection::changeTempUnit(int unit)
{
    if (unit != C::kCelsius && unit != C::kFahrenheit)
        return;
    HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), unit);
    m_tempUnit = unit;
    if (PcHomeController *home = C::_home())
        home->refreshDataSource();
    m_controller->update({C::kPcSetting, C::kLeftNav, C::kBasicSetting, C::kWarningSetting});
}

QString BasicSection::deviceAdminUser() const
{
    return HiCache::getInstance()->deviceAdminUser();
}

QString BasicSection::deviceAdminPassword() const
{
    return HiCache::getInstance()->deviceAdminPassword();
}

void BasicSection::changeDeviceAdminUser(const QString &user)
{
    // A line edit reports the end of editing on Enter and again on losing focus; the second report
    // stops here instead of writing, logging and refreshing once more.
    if (user == deviceAdminUser())
        return;
    HiCache::getInstance()->setString(QString(HiCache::deviceAdminUserKey), user);
    Logger::log(QStringLiteral("矿机管理员账号已修改"));
    m_controller->update({C::kBasicSetting});
}

// Returns true when the password is stored or already the same. With "ab" stored, "a,b" is
// refused, returns false and leaves "ab" in place. The log line tells that it changed, not its
// value.
bool BasicSection::changeDeviceAdminPassword(const QString &password)
{
    if (password == deviceAdminPassword())
        return true;
    if (!BatchCommands::fitsCommandField(password)) {
        Logger::log(QStringLiteral("矿机管理员密码含逗号或竖线, 未保存"));
        return false;
    }
    HiCache::getInstance()->setString(QString(HiCache::deviceAdminPasswordKey), password);
    Logger::log(QStringLiteral("矿机管理员密码已修改"));
    m_controller->update({C::kBasicSetting});
    return true;
}

bool BasicSection::readbackEnabled() const
{
    // Nothing stored counts as on.
    return HiCache::getInstance()->getBool(QString(HiCache::readbackEnabledKey)).value_or(true);
}

void BasicSection::setReadbackEnabled(bool on)
{
    // Compares with the effective value: switching on while nothing is stored writes nothing,
    // since the default is already on.
    if (on == readbackEnabled())
        return;
    HiCache::getInstance()->setBool(QString(HiCache::readbackEnabledKey), on);
    Logger::log(QStringLiteral("批量操作后回读: ") + (on ? QStringLiteral("true") : QStringLiteral("false")));
    m_controller->update({C::kBasicSetting});
}
