#pragma once

#include "model/place.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class PcSettingController;
class QToolButton;
class SettingPageHeader;
class SettingTable;

// The farms page (view "place_setting"): what farms are for, the "新增" button, then one row
// per farm with its name, its description on one line (the whole text as tooltip), the mark
// of the current farm and the delete button. A tap on a row or on its mark makes that farm
// the current one.
class PlaceSetting final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarkSize = 22;
    static constexpr int kIconSize = 22;

    explicit PlaceSetting(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    SettingPageHeader *header() const { return m_header; }
    SettingTable *table() const { return m_table; }
    // The places shown, in row order.
    const QList<Place> &places() const { return m_places; }
    // The current-farm mark and the delete button of a row (nullptr when out of range).
    QToolButton *markButton(int row) const;
    QToolButton *deleteButton(int row) const;

private:
    void _rebuildTable();
    QWidget *_operations(const Place &place, bool current);

    PcSettingController *m_controller;
    SettingPageHeader *m_header = nullptr;
    SettingTable *m_table = nullptr;
    QList<Place> m_places;
};
