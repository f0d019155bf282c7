#pragma once

#include "model/app_setting_model.h"
#include "model/schedule_model.h"
#include "model/trigger_model.h"
#include "mvvm/pc_setting/basic/basic_section.h"
#include "mvvm/pc_setting/place/farm_section.h"
#include "mvvm/pc_setting/pool/pool_section.h"
#include "mvvm/pc_setting/schedule/schedule_section.h"
#include "mvvm/pc_setting/warning/trigger_section.h"
#include "mvvm/view_controller.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class MachineLogDao;
class PcHomeController;
class PlaceService;

// One entry of the settings' left navigation: id (0 .. 5) and name (translation key).
struct PcSettingCategoryModel {
    int id = 0;
    QString name;
    QVariantMap toJson() const;
};

// Controller of the desktop settings page and its six categories: basic settings, farms,
// IP segments, pools, warning triggers and schedules. It holds the page state (selected
// category, the place shown temporarily) and owns one section per concern, which holds that
// concern's form state, validation and actions and forwards every change to the place
// service, the settings store, the theme or the interface language: basic() (general
// settings and device login), farms() (farms and IP segments), pools(), triggers() and
// schedules().
//
// Views bind to the registered instance (PcSettingPage registers one on first use) and
// rebuild the parts named by refresh(viewIds); the sections refresh through it. Sheets are
// asked for with sheetRequested() and closed with closeSheetRequested(); the page answers
// both. Alerts and confirmations go through Dialogs, the overlay and toasts through Loading.
// No widget header here.
class PcSettingController final : public ViewController {
    Q_OBJECT
public:
    // ---- view identifiers -----------------------------------------------------------------
    static inline const QString kPcSetting = QStringLiteral("pc_setting");
    static inline const QString kLeftNav = QStringLiteral("left_nav");
    static inline const QString kBasicSetting = QStringLiteral("basic_setting");
    static inline const QString kPlaceSetting = QStringLiteral("place_setting");
    static inline const QString kScanIpSetting = QStringLiteral("scan_ip_setting");
    static inline const QString kPoolSetting = QStringLiteral("pool_setting");
    static inline const QString kWarningSetting = QStringLiteral("warning_setting");
    static inline const QString kScheduleSetting = QStringLiteral("schedule_setting");
    // Sheets (each is also the view identifier of the sheet's body).
    static inline const QString kPlaceSheet = QStringLiteral("place_settings_sheet_page");
    static inline const QString kScanIpSheet = QStringLiteral("scan_ip_settings_sheet_page");
    static inline const QString kScanIpCurrentPlace = QStringLiteral("scan_ip_current_place");
    static inline const QString kPoolSheet = QStringLiteral("pool_settings_sheet_page");
    static inline const QString kTriggerSheet = QStringLiteral("trigger_sheet_page");
    static inline const QString kScheduleSheet = QStringLiteral("schedule_sheet_page");

    // ---- categories (index into categoryList) ---------------------------------------------
    enum Category { kBasic = 0, kPlace = 1, kScanIp = 2, kPool = 3, kWarning = 4, kSchedule = 5 };

    // ---- form fields ------------------------------------------------------------------------
    static inline const QString kFieldName = QStringLiteral("name");
    static inline const QString kFieldDesc = QStringLiteral("desc");
    static inline const QString kFieldSegment = QStringLiteral("segment");
    static inline const QString kFieldWorker = QStringLiteral("worker");
    static inline const QString kFieldPool1 = QStringLiteral("pool1");
    static inline const QString kFieldPool2 = QStringLiteral("pool2");
    static inline const QString kFieldPool3 = QStringLiteral("pool3");
    static inline const QString kFieldPassword = QStringLiteral("password");
    static inline const QString kFieldValue = QStringLiteral("value");

    // Temperature unit codes of "tempUnitKey".
    static constexpr int kCelsius = 1;
    static constexpr int kFahrenheit = 2;

    // Works with the services registered at start-up (PlaceService, DbService).
    explicit PcSettingController(QObject *parent = nullptr);
    // Works with the given place service and status table (tests).
    PcSettingController(PlaceService *placeService, MachineLogDao *machineLogDao, QObject *parent = nullptr);
    ~PcSettingController() override;

    // ---- lifecycle (pc_setting_controller.cpp) ---------------------------------------------
    // Theme, language and unit as stored ("tempUnitKey" written as 1 when absent).
    void onInit();
    // Refreshes "pc_setting", "left_nav", "basic_setting", "place_setting", "scan_ip_setting",
    // "warning_setting".
    void onReady() override;
    void onClose() override;

    PlaceService *placeService() const;
    MachineLogDao *machineLogDao() const;

    // ---- frame ----------------------------------------------------------------------------
    int selectedCategoryIndex() const { return m_selectedCategoryIndex; }
    const QList<PcSettingCategoryModel> &categoryList() const { return m_categoryList; }
    // Selects a category: clears the temporary place and its lists, switches the page.
    void onCategoryTap(int index);

    // ---- temporary place of pages 2, 4, 5 --------------------------------------------------
    QString tempPlaceId() const { return m_tempPlaceId; }
    // Shows a place's segments, triggers and schedules without changing the current place.
    void switchTmpPlace(const QString &placeId);
    // tempPlaceId when set, else the current place's id ("" when neither).
    QString shownPlaceId() const;
    // The shown place's name ("" when there is none).
    QString shownPlaceName() const;
    // The place with tempPlaceId when set, else the current place.
    std::optional<Place> shownPlace() const;
    // The lists the pages show: the temporary ones when present, else the current place's.
    QList<Segment> shownSegmentList() const;
    QList<TriggerModel> shownTriggerList() const;
    QList<ScheduleModel> shownScheduleList() const;
    const std::optional<QList<Segment>> &tempSegmentList() const { return m_tempSegmentList; }
    const std::optional<QList<TriggerModel>> &tempTriggerList() const { return m_tempTriggerList; }
    const std::optional<QList<ScheduleModel>> &tempScheduleList() const { return m_tempScheduleList; }

    // ---- sections ---------------------------------------------------------------------------
    // Each holds the form state, validation and actions of its categories and refreshes this
    // controller's views; they live as long as the controller.
    BasicSection *basic() const { return m_basic; }
    FarmSection *farms() const { return m_farms; }
    PoolSection *pools() const { return m_pools; }
    TriggerSection *triggers() const { return m_triggers; }
    ScheduleSection *schedules() const { return m_schedules; }

signals:
    // Requests to the page: open the sheet with this view identifier; close the top sheet.
    void sheetRequested(const QString &sheetId);
    void closeSheetRequested();

private:
    // The sections reach the home page and keep the temporary place's lists in step with
    // the changes they make.
    friend class BasicSection;
    friend class FarmSection;
    friend class ScheduleSection;
    friend class TriggerSection;

    void _construct(PlaceService *placeService, MachineLogDao *machineLogDao);
    void _initData();
    // The registered home controller, if the home page exists.
    static PcHomeController *_home();
    // Re-reads the temporary lists of tempPlaceId (after a change to them).
    void _reloadTempLists();
    // Shows the current place again: the temporary place and its lists are dropped.
    void _forgetTempPlace();
    // The place of a place id ("" → none).
    std::optional<Place> _placeById(const QString &placeId) const;

    PlaceService *m_placeService = nullptr;
    MachineLogDao *m_machineLogDao = nullptr;

    int m_selectedCategoryIndex = 0;
    QList<PcSettingCategoryModel> m_categoryList;

    QString m_tempPlaceId;
    std::optional<QList<Segment>> m_tempSegmentList;
    std::optional<QList<TriggerModel>> m_tempTriggerList;
    std::optional<QList<ScheduleModel>> m_tempScheduleList;

    BasicSection *m_basic = nullptr;
    FarmSection *m_farms = nullptr;
    PoolSection *m_pools = nullptr;
    TriggerSection *m_triggers = nullptr;
    ScheduleSection *m_schedules = nullptr;
};
