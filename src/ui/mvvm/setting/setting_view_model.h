#pragma once

#include "model/app_setting_model.h"
#include "mvvm/view_controller.h"
#include "service/segment_expansion.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MachineLogDao;
class PlaceService;
class ScanEngine;
class ScanIpDao;

// View model of the compact settings page (`SettingPage`) and its two sub-pages (places,
// segments of the current place). It keeps no copy of the setting record: the usage mode,
// the places and the segments are read from the place service and changed through it, the
// service the desktop settings use too, so the two layouts never overwrite each other's
// changes. The views are refreshed on the service's signals, whoever made the change.
//
// "开始扫描" runs the same scan as the desktop's Rescan, on an engine of its own; only one
// engine of the program scans at a time. The compact home reloads after each saved message
// and at the end.
//
// Registered at start-up by its binding and made on first use. No widget header here: the
// views bind to refresh(viewIds) and message boxes go through the Dialogs facade.
class SettingViewModel final : public ViewController {
    Q_OBJECT
public:
    // View identifiers.
    static inline const QString kUsageMode = QStringLiteral("usageModeRadio");
    static inline const QString kSelectPlaceRadio = QStringLiteral("selectPlaceRadio");
    static inline const QString kCurrentPlace = QStringLiteral("settingPageCurrentPlace");
    static inline const QString kSegmentList = QStringLiteral("NetworkSegmentList");
    // The progress bar and the scan button.
    static inline const QString kScanState = QStringLiteral("settingScanState");

    // With the registered PlaceService and DbService.
    explicit SettingViewModel(QObject *parent = nullptr);
    // With services of the caller's (tests).
    SettingViewModel(PlaceService *places, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao,
                     QObject *parent = nullptr);
    ~SettingViewModel() override;

    // Logs the setting record as it stands and refreshes every view.
    void doInit();
    void onClose() override;

    // ---- state, read from the place service ---------------------------------------------------
    PlaceService *placeService() const { return m_places; }
    int usageMode() const;
    std::optional<Place> currentPlace() const;
    QList<Place> placeList() const;
    QMap<QString, NetworkSegment> networkSegmentMap() const;
    // The current place's segments (empty without a current place).
    QList<Segment> currentSegmentList() const;
    // Texts of the current place's enabled segments, in list order.
    QStringList getCurrentEnableSegment() const;
    bool isScanning() const;
    // A segment's addresses are being stored (deleting meanwhile is refused).
    bool isAddingSegment() const { return m_addingSegment; }
    ScanEngine *scanEngine() const { return m_scanEngine; }

    // ---- changes --------------------------------------------------------------------------------
    // 0 offline, 1 online; other values are refused (false).
    bool changeUsageMode(int mode);
    void addPlace(const Place &place);
    void changeCurrentPlace(const QString &placeId);
    // Removes the place with its segments, stored addresses, triggers and schedules.
    // False when nothing was deleted (a segment being stored, or a failure: logged, toast).
    bool delPlace(const Place &place);
    // Adds an enabled segment to the current place and stores its addresses (expanded on a
    // pool thread). `done` gets the number of addresses stored, or -1 when nothing was added.
    void addNetworkSegment(const QString &segment, std::function<void(int)> done = {});
    // False when it failed (logged, toast).
    bool delNetworkSegment(const QString &segment);
    void enableSegment(const QString &segment, bool flag);
    // Starts the scan of the current place; false when nothing started.
    bool startScan();

    // ---- operator flows (dialogs, spinner) ------------------------------------------------------
    // The translation key refusing a typed segment, or nothing when it may be added.
    std::optional<QString> segmentError(const QString &text) const;
    // "新增": asks for a name; a non-empty one becomes a new place.
    void promptAddPlace();
    // Confirms, then deletes under the spinner.
    void confirmDelPlace(const Place &place);
    // "新增": asks for a segment until it is acceptable or the prompt is cancelled, then adds
    // it under the spinner. `done` as for addNetworkSegment (-1 also when cancelled).
    void promptAddSegment(std::function<void(int)> done = {});
    void confirmDelSegment(const QString &segment);
    // "IP数量": the number of stored addresses of the current place's segment.
    void showSegmentCount(const QString &segment);

private:
    void _construct(PlaceService *places, MachineLogDao *machineLogDao, ScanIpDao *scanIpDao);
    void _connectScanEngine();
    // The homes of both layouts show the current place's rows.
    static void _reloadHomes();
    static void _reloadCompactHome();
    void _endSegmentAddition(const QString &segment, const SegmentExpansion::Outcome &outcome,
                             const std::function<void(int)> &done);

    PlaceService *m_places = nullptr;
    ScanIpDao *m_scanIpDao = nullptr;
    ScanEngine *m_scanEngine = nullptr;
    bool m_addingSegment = false;
};
