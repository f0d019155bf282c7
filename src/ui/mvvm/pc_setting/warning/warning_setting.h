#pragma once

#include "model/trigger_model.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class PcSettingController;
class PlaceChoice;
class SettingPageHeader;
class SettingTable;

// The "Alert Threshold" page: the header with "新增" and the place choice, then one row per
// trigger of the shown place (attribute, description in the chosen temperature unit, an
// on/off switch and a delete button).
class WarningSetting final : public QWidget {
    Q_OBJECT
public:
    explicit WarningSetting(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    SettingPageHeader *header() const { return m_header; }
    PlaceChoice *placeChoice() const { return m_placeChoice; }
    SettingTable *table() const { return m_table; }
    // The triggers the rows show, in row order.
    const QList<TriggerModel> &shownTriggers() const { return m_triggers; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void _rebuildRows();
    QList<QWidget *> _makeRow(const TriggerModel &trigger);

    PcSettingController *m_controller;
    SettingPageHeader *m_header = nullptr;
    PlaceChoice *m_placeChoice = nullptr;
    SettingTable *m_table = nullptr;
    QList<TriggerModel> m_triggers;
    bool m_rebuildQueued = false;
};
