#pragma once

#include "model/app_setting_model.h"
#include "mvvm/binding/sheet_form.h"
#include "service/segment_expansion.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class PcSettingController;
class PlaceService;

// The farms and their IP segments in the settings (views "place_setting" and
// "scan_ip_setting", sheets "place_settings_sheet_page" and "scan_ip_settings_sheet_page"):
// the current farm, adding and deleting farms, and the segments of the farm shown with their
// stored scan addresses. Owned by the settings controller: it refreshes the controller's
// views, asks its page for the sheets and keeps its temporary place in step.
class FarmSection final : public QObject {
    Q_OBJECT
public:
    explicit FarmSection(PcSettingController *controller);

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

private:
    PlaceService *placeService() const;
    // The end of a segment addition (SegmentExpansion): feedback, the sheet, `done`. The
    // section may have gone meanwhile with its controller (the window narrowed to the compact
    // layout): the addresses are stored in full and the overlay released anyway.
    static void _endSegmentAddition(const QPointer<FarmSection> &section, const QString &segment,
                                    const SegmentExpansion::Outcome &outcome, const std::function<void(int)> &done);

    PcSettingController *m_controller;
    SheetForm *m_placeForm = nullptr;
    SheetForm *m_segmentForm = nullptr;
    bool m_addingSegment = false;
};
