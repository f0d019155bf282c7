#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class BasicSetting;
class PcSettingController;
class PlaceSetting;
class PoolSetting;
class QStackedWidget;
class ScanIPSetting;
class ScheduleSetting;
class SettingNavButton;
class SettingSheetPresenter;
class WarningSetting;

// The desktop settings page (destination "设置" of the navigation rail): on the left the six
// categories (170 logical pixels, the selected one on the theme's primary colour), on the
// right the page of the selected category. The pages cannot be swiped, only chosen.
//
// Binds to the registered PcSettingController, registering one on first use (it then lives
// as long as this page).
class PcSettingPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNavWidth = 170;
    static constexpr int kNavSpacing = 10;

    explicit PcSettingPage(QWidget *parent = nullptr);

    PcSettingController *controller() const { return m_controller; }
    SettingSheetPresenter *sheets() const { return m_sheets; }
    QList<SettingNavButton *> categoryButtons() const { return m_categoryButtons; }
    QStackedWidget *pages() const { return m_pages; }
    BasicSetting *basicSetting() const { return m_basic; }
    PlaceSetting *placeSetting() const { return m_place; }
    ScanIPSetting *scanIpSetting() const { return m_scanIp; }
    PoolSetting *poolSetting() const { return m_pool; }
    WarningSetting *warningSetting() const { return m_warning; }
    ScheduleSetting *scheduleSetting() const { return m_schedule; }

    void rebuild(const QStringList &viewIds);

private:
    void _build();
    void _rebuildLeftNav();
    void _markSelected();

    PcSettingController *m_controller = nullptr;
    SettingSheetPresenter *m_sheets = nullptr;
    QList<SettingNavButton *> m_categoryButtons;
    QStackedWidget *m_pages = nullptr;
    BasicSetting *m_basic = nullptr;
    PlaceSetting *m_place = nullptr;
    ScanIPSetting *m_scanIp = nullptr;
    PoolSetting *m_pool = nullptr;
    WarningSetting *m_warning = nullptr;
    ScheduleSetting *m_schedule = nullptr;
};
