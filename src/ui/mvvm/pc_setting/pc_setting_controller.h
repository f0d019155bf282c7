#pragma once

#include "model/app_setting_model.h"
#include "model/kv.h"
#include "model/pool_model.h"
#include "model/schedule_model.h"
#include "model/trigger_model.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/view_controller.h"
#include "service/segment_expansion.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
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
// category, the place shown temporarily, the inputs of the add sheets) and forwards every
// change to the place service, the settings store, the theme or the interface language.
//
// Views bind to the registered instance (PcSettingPage registers one on first use) and
// rebuild the parts named by refresh(viewIds). Sheets are asked for with sheetRequested()
// and closed with closeSheetRequested(); the page answers both. Alerts and confirmations
// go through Dialogs, the overlay and toasts through Loading. No widget header here.
//
// Source files by concern: pc_setting_controller.cpp (frame, categories, temporary place),
// basic/ (general settings and device login), place/ (farms and IP segments), pool/,
// warning/ (triggers) and schedule/.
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

    // ---- basic settings (basic/pc_setting_controller_basic.cpp) -----------------------------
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
    void changeDeviceAdminPassword(const QString &password);
    // Whether the miners are asked again after a batch change (on unless switched off).
    bool readbackEnabled() const;
    void setReadbackEnabled(bool on);

    // ---- farms and IP segments (place/pc_setting_controller_place.cpp) ----------------------
    SheetForm *placeForm() const { return m_placeForm; }
    SheetForm *segmentForm() const { return m_segmentForm; }
    void openPlaceSheet();
    void openSegmentSheet();
    // Makes the place current and reloads the home table and bottom bar.
    void changeCurrentPlace(const QString &placeId);
    void addPlace();
    // Confirms, then removes the place, its segments' stored addresses and its triggers.
    void delPlace(const Place &place);
    void addNetworkSegment(const Place &place, const QString &segment, const QString &desc);
    void enableSegment(const QString &segment, bool flag);
    // Validates, stores the segment and expands it into stored scan addresses. The
    // expansion runs off the user-interface thread under the loading overlay; `done` runs
    // (on this thread) once it is over, with the number of addresses stored, or -1 when
    // nothing was expanded (invalid input, no place, failure).
    void doAddSegment(std::function<void(int)> done = {});
    void doDelSegment(const QString &segment);
    void resetPlaceSheetPage();
    void resetScanIpSheetPage();
    // Whether a segment expansion is running (the sheet's save is disabled meanwhile).
    bool isAddingSegment() const { return m_addingSegment; }

    // ---- pools (pool/pc_setting_controller_pool.cpp) -----------------------------------------
    SheetForm *poolForm() const { return m_poolForm; }
    // Opens the pool sheet: adding (no pool) or editing the given pool (its inputs filled).
    void openPoolSheet(const std::optional<PoolModel> &pool = std::nullopt);
    // The pool the open sheet edits; none while adding.
    const std::optional<PoolModel> &editingPool() const { return m_editingPool; }
    void addPool();
    void editPool(const PoolModel &pool);
    void delPool(const PoolModel &pool);
    void _cleanTextController();
    // Texts sent to the miners inside the pool command must not carry its separators.
    static SheetForm::Validator poolCommandFieldValidator();

    // ---- warning triggers (warning/pc_setting_controller_warning.cpp) -----------------------
    SheetForm *triggerForm() const { return m_triggerForm; }
    QString triggerAttribute() const { return m_triggerAttribute; }
    QString triggerConditionValue() const { return m_triggerConditionValue; }
    QString triggerPoolIndex() const { return m_triggerPoolIndex; }
    void openTriggerSheet();
    // "°F" when "tempUnitKey" holds 2, else "°C"; read from the store on every call.
    static QString getTempUnit();
    void changeTriggerValue(const std::optional<QString> &key);
    void changeTriggerConditionValue(const std::optional<QString> &key);
    void changeTriggerPoolValue(const QString &index);
    bool showDropdownInForm() const;
    // The name of the pool at `position` of the pool list; throws HiError when there is none.
    QString _getPoolSettingName(const QString &position) const;
    // The list's description of a trigger in the chosen unit ("Ambient Temperature Greater
    // than 95.00 °F").
    static QString triggerDescription(const TriggerModel &trigger);
    void doAddTrigger();
    void doEnableTrigger(const TriggerModel &trigger, bool flag);
    void doDelTrigger(const TriggerModel &trigger);
    void resetTriggerSheetPage();

    // ---- schedules (schedule/pc_setting_controller_schedule.cpp) ----------------------------
    // The "新增" button: the auto-scan and freshness checks, then the schedule sheet.
    void openScheduleSheet();
    // Whether the current place's status data is no older than one auto-scan interval.
    bool isTimeDifferenceWithinRange() const;
    // Clock of the freshness check, milliseconds since the epoch (tests).
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }
    void scheduleCheckAndSave(const ScheduleModel &schedule);
    void doEnableSchedule(const ScheduleModel &schedule, bool flag);
    void doDelSchedule(const ScheduleModel &schedule);
    void resetScheduleSheetPage();
    void changeThreadDelay(double seconds);
    // "每天" for all seven days, else the translated day labels joined with ", ".
    static QString repeatText(const QStringList &repeat);

signals:
    // Requests to the page: open the sheet with this view identifier; close the top sheet.
    void sheetRequested(const QString &sheetId);
    void closeSheetRequested();

private:
    void _construct(PlaceService *placeService, MachineLogDao *machineLogDao);
    void _initData();
    void _buildForms();
    // The registered home controller, if the home page exists.
    static PcHomeController *_home();
    // Re-reads the temporary lists of tempPlaceId (after a change to them).
    void _reloadTempLists();
    // A saved pool: the sheet's inputs emptied, the list refreshed, the sheet closed.
    void _finishPoolSheet();
    // Re-reads the shown schedules of the temporary list (it holds copies) when there is one.
    void _reloadTempScheduleList();
    // The place of a place id ("" → none).
    std::optional<Place> _placeById(const QString &placeId) const;
    // The end of a segment addition (SegmentExpansion, place/pc_setting_controller_place.cpp):
    // feedback, the sheet, `done`. The controller may have gone meanwhile (the window narrowed
    // to the compact layout): the addresses are stored in full and the overlay released anyway.
    static void _endSegmentAddition(const QPointer<PcSettingController> &controller, const QString &segment,
                                    const SegmentExpansion::Outcome &outcome, const std::function<void(int)> &done);

    PlaceService *m_placeService = nullptr;
    MachineLogDao *m_machineLogDao = nullptr;
    std::function<qint64()> m_now;

    int m_selectedCategoryIndex = 0;
    QList<PcSettingCategoryModel> m_categoryList;
    QString m_themeValue = QStringLiteral("Light");
    QString m_languageValue = QStringLiteral("en");
    int m_tempUnit = kCelsius;

    QString m_tempPlaceId;
    std::optional<QList<Segment>> m_tempSegmentList;
    std::optional<QList<TriggerModel>> m_tempTriggerList;
    std::optional<QList<ScheduleModel>> m_tempScheduleList;

    QString m_triggerAttribute = QStringLiteral("1");
    QString m_triggerConditionValue = QStringLiteral("4");
    QString m_triggerPoolIndex = QStringLiteral("0");

    SheetForm *m_placeForm = nullptr;
    SheetForm *m_segmentForm = nullptr;
    SheetForm *m_poolForm = nullptr;
    SheetForm *m_triggerForm = nullptr;
    std::optional<PoolModel> m_editingPool;
    bool m_addingSegment = false;
};
