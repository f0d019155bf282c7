#pragma once

#include "mvvm/pc_setting/schedule/schedule_draft.h"
#include "widget/sheet_page.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class ModalSheet;
class PcSettingController;
class QPushButton;
class SettingChoice;
class TextFormWidget;
class TextWidget;
class TimePickerDialog;
class ToggleChip;

// The new-schedule sheet: the place it is for, the action, the week days, the time of day,
// the number of miners and the thread delay, then "保存". Every opening is a new sheet with
// a fresh draft; the thread delay is stored as soon as it is picked.
class ScheduleWidget final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kBlockWidth = 370;
    static constexpr int kBlockSpacing = 20;
    static constexpr int kSaveSpacing = 30;

    explicit ScheduleWidget(PcSettingController *controller, QWidget *parent = nullptr);
    ~ScheduleWidget() override;

    void rebuild(const QStringList &viewIds);

    const ScheduleDraft &draft() const { return m_draft; }
    TextWidget *heading() const { return m_heading; }
    SettingChoice *actionChoice() const { return m_action; }
    // The chips of Monday .. Sunday.
    const QList<ToggleChip *> &dayChips() const { return m_days; }
    // The chosen days in words, under the chips.
    TextWidget *daysText() const { return m_daysText; }
    QPushButton *timeButton() const { return m_timeButton; }
    TextWidget *timeText() const { return m_time; }
    TextFormWidget *countInput() const { return m_count; }
    SettingChoice *delayChoice() const { return m_delay; }
    QPushButton *saveButton() const { return m_save; }

    // Presents the time picker (starting at 00:00) over the window without waiting for it;
    // its confirmation sets the draft's time. Gives the picker (also timePicker()).
    TimePickerDialog *openTimePicker();
    TimePickerDialog *timePicker() const;

    // Validates and hands the schedule to the controller (the "保存" button).
    void save();

private:
    QWidget *block(QWidget *content);
    QWidget *buildActionBlock();
    QWidget *buildWeekBlock();
    QWidget *buildTimeBlock();
    QWidget *buildCountBlock();
    void refreshHeading();
    void refreshDelay();
    void refreshDays();
    void closeTimePicker();

    PcSettingController *m_controller;
    ScheduleDraft m_draft;
    TextWidget *m_heading = nullptr;
    SettingChoice *m_action = nullptr;
    QList<ToggleChip *> m_days;
    TextWidget *m_daysText = nullptr;
    QPushButton *m_timeButton = nullptr;
    TextWidget *m_time = nullptr;
    TextFormWidget *m_count = nullptr;
    SettingChoice *m_delay = nullptr;
    QPushButton *m_save = nullptr;
    QPointer<TimePickerDialog> m_picker;
    QPointer<ModalSheet> m_pickerSheet;
};
