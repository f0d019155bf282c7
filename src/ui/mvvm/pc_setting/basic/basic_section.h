#pragma once

#include "model/kv.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class PcSettingController;
class PlaceService;

// The general settings (view "basic_setting"): auto-scan, thread count, theme, language,
// temperature unit, the miners' administrator login and the read-back after batch changes.
// Owned by the settings controller, whose views it refreshes.
class BasicSection final : public QObject {
    Q_OBJECT
public:
    explicit BasicSection(PcSettingController *controller);

    // Theme, language and unit as stored ("tempUnitKey" written as 1 when absent); the
    // controller's onInit.
    void onInit();

    QString themeValue() const { return m_themeValue; }
    static QStringList themeList();
    QString languageValue() const { return m_languageValue; }
    int tempUnit() const { return m_tempUnit; }
    // (code, shown text): (1, " °C "), (2, " °F ").
    static QList<KeyValueModel> tempUnitChoices();
    void changeAutoScan(int minutes);
    // Stores the flag, starts or stops the home page's auto-scan timer.
    void switchAutoScanLoop(bool flag);
    void changeThreadCount(int count);
    // "Light", "Dark" or "System": applied at once and stored.
    void changeTheme(const QString &name);
    // "zh", "en" or "system".
    void changeLanguage(const QString &code);
    // Stores the unit and re-renders the home table in it before the settings views refresh.
    void changeTempUnit(int unit);
    // The miners' administrator login carried by the pool and address commands. Never logged.
    QString deviceAdminUser() const;
    QString deviceAdminPassword() const;
    void changeDeviceAdminUser(const QString &user);
    // A password with a "," or "|" would split every pool command: refused (false, nothing
    // stored), as the pool configuration's fields are.
    bool changeDeviceAdminPassword(const QString &password);
    // Whether the miners are asked again after a batch change (on unless switched off).
    bool readbackEnabled() const;
    void setReadbackEnabled(bool on);

private:
    PlaceService *placeService() const;

    PcSettingController *m_controller;
    QString m_themeValue = QStringLiteral("Light");
    QString m_languageValue = QStringLiteral("en");
    int m_tempUnit;
};
