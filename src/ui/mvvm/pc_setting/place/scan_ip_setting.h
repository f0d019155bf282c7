#pragma once

#include "model/segment.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class PcSettingController;
class PlaceChoice;
class QToolButton;
class SettingPageHeader;
class SettingTable;
class SwitchWidget;

// The IP segments page (view "scan_ip_setting"): what segments are for, the "新增" button
// and, at the right end, the choice of the farm shown (the current farm unless another is
// picked; picking one does not change the current farm). Then one row per segment of that
// farm: the segment, its description on one line (the whole text as tooltip), the switch
// that lets scans use it, and the delete button.
class ScanIPSetting final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 22;

    explicit ScanIPSetting(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    SettingPageHeader *header() const { return m_header; }
    PlaceChoice *placeChoice() const { return m_placeChoice; }
    SettingTable *table() const { return m_table; }
    // The segments shown, in row order.
    const QList<Segment> &segments() const { return m_segments; }
    // The switch and the delete button of a row (nullptr when out of range).
    SwitchWidget *enableSwitch(int row) const;
    QToolButton *deleteButton(int row) const;

private:
    void _rebuildTable();
    QWidget *_operations(const Segment &segment);

    PcSettingController *m_controller;
    SettingPageHeader *m_header = nullptr;
    PlaceChoice *m_placeChoice = nullptr;
    SettingTable *m_table = nullptr;
    QList<Segment> m_segments;
};
