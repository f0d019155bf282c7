#pragma once

#include "model/schedule_model.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class PcSettingController;
class PlaceChoice;
class QAbstractButton;
class SettingPageHeader;
class SettingTable;
class SwitchWidget;

// The schedules page of the settings: the description, "新增" (which opens the new-schedule
// sheet when the status data is kept fresh) with the place choice at the right end, then one
// row per schedule of the shown place: action, time, count, repeat, an enable switch and a
// delete button.
class ScheduleSetting final : public QWidget {
    Q_OBJECT
public:
    enum Column { ActionColumn, TimeColumn, CountColumn, RepeatColumn, OperateColumn };

    explicit ScheduleSetting(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    SettingPageHeader *header() const { return m_header; }
    PlaceChoice *placeChoice() const { return m_placeChoice; }
    SettingTable *table() const { return m_table; }
    // The schedules the rows show, in row order.
    const QList<ScheduleModel> &shownSchedules() const { return m_shown; }
    // The texts of a row's first four columns; empty when there is no such row.
    QStringList rowTexts(int row) const;
    SwitchWidget *enableSwitch(int row) const;
    QAbstractButton *deleteButton(int row) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows();
    QList<QWidget *> makeRow(const ScheduleModel &schedule);

    PcSettingController *m_controller;
    SettingPageHeader *m_header = nullptr;
    PlaceChoice *m_placeChoice = nullptr;
    SettingTable *m_table = nullptr;
    QList<ScheduleModel> m_shown;
};
