/*
 * Collects a new schedule in m_draft and passes it on when the operator saves. The action, day
 * chips, count and picked time are written to the draft as soon as they change, while the day and
 * time texts are read back from it. The thread delay bypasses the draft and goes to
 * ScheduleSection at once. The controller's refresh signal renews only the heading and the delay
 * choice, so entries already made survive it; save checks the inputs before the draft builds the
 * schedule.
 */
#include "mvvm/pc_setting/schedule/schedule_widget.h"

#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/widgets/toggle_chip.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/schedule/time_picker_dialog.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "responsive/modal_sheet.h"
#include "responsive/responsive_widget.h"
#include "service/place_service.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Takes a translation key, not a finished text. The widget has no parent yet; the layout it is
// added to gives it one.
TextWidget *caption(const QString &key)
{
    auto *text = new TextWidget;
    text->setTextKey(key);
    text->setTextStyle(13, QFont::DemiBold);
    text->setMaxLines(1);
    return text;
}

} // namespace

ScheduleWidget::ScheduleWidget(PcSettingController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("新调度器"), kWidth, kWidth, parent), m_controller(controller)
{
    auto *blocks = new QVBoxLayout;
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(kBlockSpacing);

    m_heading = new TextWidget;
    m_heading->setObjectName(QStringLiteral("schedule_current_place"));
    m_heading->setTextStyle(16, QFont::DemiBold);
    m_heading->setMaxLines(2);
    blocks->addWidget(block(m_heading), 0, Qt::AlignHCenter);
    blocks->addWidget(block(buildActionBlock()), 0, Qt::AlignHCenter);
    blocks->addWidget(block(buildWeekBlock()), 0, Qt::AlignHCenter);
    blocks->addWidget(block(buildTimeBlock()), 0, Qt::AlignHCenter);
    blocks->addWidget(block(buildCountBlock()), 0, Qt::AlignHCenter);
    // The layout already puts 20 between neighbouring blocks, so only the missing 10 are added to
    // reach the 30 wanted above the button.
    blocks->addSpacing(kSaveSpacing - kBlockSpacing);

    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("schedule_save_button"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumHeight(40);
    Tr::bindText(m_save, QStringLiteral("保存"));
    connect(m_save, &QPushButton::clicked, this, &ScheduleWidget::save);
    blocks->addWidget(block(m_save), 0, Qt::AlignHCenter);
    body()->addLayout(blocks);
    body()->addStretch(1);

    connect(controller, &ViewController::refresh, this, &ScheduleWidget::rebuild);
    // The heading joins a translated word with the place's name, which a single text key cannot
    // express, so it is put together again through this binding.
    Tr::bind(this, [this] { refreshHeading(); });
    // Must come after the blocks are built, because it fills m_heading and m_delay.
    rebuild({});
}

ScheduleWidget::~ScheduleWidget()
{
    // The picker is a sheet of its own over the window: it goes with this one.
    closeTimePicker();
}

// Gives the content the common block width of 370 and returns the same widget, so the call can be
// nested inside addWidget. With equal widths, the centred blocks line up on both sides.
QWidget *ScheduleWidget::block(QWidget *content)
{
    content->setFixedWidth(kBlockWidth);
    return content;
}

QWidget *ScheduleWidget::buildActionBlock()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("schedule_action_list"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption(QStringLiteral("动作")));
    m_action = new SettingChoice(kBlockWidth, box);
    QList<SettingChoice::Item> items;
    for (const KeyValueModel &action : HiConstant::scheduleActionListTxt())
        items.append({action.value.toString(), action.key, true});
    // The draft's own starting action is preselected, so what the sheet shows and what would be
    // saved agree even if the operator never touches the choice.
    m_action->setItems(items, m_draft.scheduleAction());
    connect(m_action, &SettingChoice::picked, this, [this](const QVariant &value) {
        m_draft.setAction(value.toString());
        Logger::log(QStringLiteral("切换Action = ") + value.toString());
    });
    column->addWidget(m_action);
    return box;
}

QWidget *ScheduleWidget::buildWeekBlock()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("schedule_week_list"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption(QStringLiteral("重复")));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const ScheduleDraft::WeekDay &day : m_draft.weekDayList()) {
        auto *chip = new ToggleChip(QString(), box);
        chip->setObjectName(QStringLiteral("schedule_day_") + day.key);
        Tr::bindText(chip, day.label);
        // Set before the signal is connected: a toggle reported now would reach refreshDays while
        // m_daysText is still null, as that text is created after the loop.
        chip->setChecked(day.selected);
        // Seven chips share the row equally, whatever their labels' widths.
        chip->setMinimumWidth(0);
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The key is captured by value, since day refers to an element of the loop's list and the
        // chip outlives the loop.
        connect(chip, &ToggleChip::toggled, this, [this, key = day.key](bool on) {
            m_draft.setDaySelected(key, on);
            refreshDays();
        });
        row->addWidget(chip, 1);
        m_days.append(chip);
    }
    column->addLayout(row);
    // What will be saved, in words: a chip's look alone is easy to read the wrong way round.
    m_daysText = new TextWidget(QString(), box);
    m_daysText->setObjectName(QStringLiteral("schedule_days_text"));
    m_daysText->setSoftWrap(true);
    column->addWidget(m_daysText);
    // The sentence is made of translated day names, so it is composed again from the draft rather
    // than bound to one key.
    Tr::bind(m_daysText, [this] { refreshDays(); });
    return box;
}

QWidget *ScheduleWidget::buildTimeBlock()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("schedule_time_picker"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_timeButton = new QPushButton(box);
    m_timeButton->setObjectName(QStringLiteral("schedule_time_button"));
    m_timeButton->setCursor(Qt::PointingHandCursor);
    Tr::bindText(m_timeButton, QStringLiteral("选择时间"));
    connect(m_timeButton, &QPushButton::clicked, this, [this] { openTimePicker(); });
    // Taken from the draft, as is every later change, so the large text and the saved time have
    // one source.
    m_time = new TextWidget(m_draft.scheduleTime(), box);
    m_time->setObjectName(QStringLiteral("schedule_time"));
    m_time->setTextStyle(32, QFont::DemiBold);
    row->addWidget(m_timeButton);
    row->addWidget(m_time);
    row->addStretch(1);
    return box;
}

QWidget *ScheduleWidget::buildCountBlock()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("schedule_delay_list"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    m_count = new TextFormWidget(box);
    m_count->setObjectName(QStringLiteral("schedule_count"));
    m_count->setLabelKey(QStringLiteral("操作机器数量"));
    m_count->setKeyboardType(TextFormWidget::KeyboardType::Decimal);
    m_count->setValidator(&ScheduleDraft::validateCount);
    // Errors show while typing, but a field nobody has touched has not been checked yet; save
    // therefore validates once more.
    m_count->setValidateOnChange(true);
    // The draft receives the raw text, valid or not. It is the validation in save that keeps a bad
    // count from being built into a schedule.
    connect(m_count, &TextFormWidget::textChanged, this, [this](const QString &text) { m_draft.setCountText(text); });
    row->addWidget(m_count, 2, Qt::AlignTop);

    auto *delay = new QWidget(box);
    auto *column = new QVBoxLayout(delay);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The English text of this label starts with a blank that would push it off the column.
    TextWidget *delayCaption = caption(QString());
    Tr::bind(delayCaption, [delayCaption] { delayCaption->setText(Tr::t(QStringLiteral("执行间隔时间")).trimmed()); });
    column->addWidget(delayCaption);
    m_delay = new SettingChoice(0, delay);
    m_delay->setObjectName(QStringLiteral("schedule_thread_delay"));
    // The choice does not keep the picked value on its own authority: ScheduleSection stores it
    // and triggers a refresh, and refreshDelay then selects whatever delay is stored.
    connect(m_delay, &SettingChoice::picked, m_controller,
            [c = m_controller](const QVariant &value) { c->schedules()->changeThreadDelay(value.toDouble()); });
    column->addWidget(m_delay);
    row->addWidget(delay, 1, Qt::AlignTop);
    return box;
}

// Listens to two view ids. The sheet's own id is not enough, because changeThreadDelay announces
// its change under kScheduleSetting.
void ScheduleWidget::rebuild(const QStringList &viewIds)
{
    if (!PcSettingController::concerns(viewIds, PcSettingController::kScheduleSetting) &&
        !PcSettingController::concerns(viewIds, PcSettingController::kScheduleSheet))
        return;
    refreshHeading();
    refreshDelay();
}

// Without a place the heading turns into the same prompt that save would show. A place without a
// name leaves just the prefix.
void ScheduleWidget::refreshHeading()
{
    const std::optional<Place> place = m_controller->shownPlace();
    if (place)
        m_heading->setText(Tr::t(QStringLiteral("场地")) + QStringLiteral(": ") + place->placeName.value_or(QString()));
    else
        m_heading->setTextKey(QStringLiteral("请先选择一个场地"));
}

void ScheduleWidget::refreshDays()
{
    m_daysText->setText(m_draft.selectedDaysText());
}

// Each item pairs a label, the delay text with "s" appended, with the number itself as value; the
// number is what the pick handler turns back into a double.
void ScheduleWidget::refreshDelay()
{
    const PlaceService *places = m_controller->placeService();
    QList<SettingChoice::Item> items;
    for (double seconds : places->scanSettings()->threadDelayList())
        items.append({ScanSettings::delayText(seconds) + QStringLiteral("s"), seconds});
    m_delay->setItems(items, places->scanSettings()->threadDelay());
}

// An earlier picker is closed first, so m_picker and m_pickerSheet refer to at most one. The call
// returns at once and the result arrives through the picker's signals; the returned pointer should
// not be kept beyond the closing of the sheet.
TimePickerDialog *ScheduleWidget::openTimePicker()
{
    closeTimePicker();
    auto *picker = new TimePickerDialog;
    m_picker = picker;
    connect(picker, &TimePickerDialog::picked, this, [this](int hour, int minute) {
        // The shown time changes only if the draft accepts the values; the picker is closed in
        // either case.
        if (m_draft.setTime(hour, minute))
            m_time->setText(m_draft.scheduleTime());
        closeTimePicker();
    });
    connect(picker, &TimePickerDialog::cancelled, this, &ScheduleWidget::closeTimePicker);
    m_pickerSheet = ResponsiveWidget::showModalSheet(this, picker);
    return picker;
}

// Null before the first opening and after closing. As a QPointer, m_picker also turns null if the
// picker is deleted by other means.
TimePickerDialog *ScheduleWidget::timePicker() const
{
    return m_picker;
}

// Can be called at any time: with no sheet it only clears the pointers, and a sheet already on its
// way out is not dismissed a second time. The pointers are cleared right away, so timePicker()
// gives null without waiting for the sheet to disappear.
void ScheduleWidget::closeTimePicker()
{
    if (m_pickerSheet && !m_pickerSheet->isDismissing())
        m_pickerSheet->dismiss();
    m_pickerSheet = nullptr;
    m_picker = nullptr;
}

// Checks run from the count field, which marks its own error, to the days and the place, which
// raise an alert; the first failure ends the call. The sheet is not closed here:
// scheduleCheckAndSave does that once the schedule is stored, so a failed save keeps the entries.
void ScheduleWidget::save()
{
    if (!m_count->validate())
        return;
    if (m_draft.selectedDays().isEmpty()) {
        Dialogs::alert(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("请选择星期")));
        return;
    }
    const QString placeId = m_controller->shownPlaceId();
    if (placeId.isEmpty()) {
        Dialogs::alert(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("请先选择一个场地")));
        return;
    }
    // A draft that cannot be built gives no value, and then nothing is sent.
    if (const std::optional<ScheduleModel> schedule = m_draft.build(placeId))
        m_controller->schedules()->scheduleCheckAndSave(*schedule);
}
