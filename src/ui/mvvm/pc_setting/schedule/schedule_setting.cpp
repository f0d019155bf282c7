/*
 * Shows the schedules as table rows that are built anew on each change instead of being edited in
 * place. The controller's refresh signal enters through rebuild, rebuildRows copies the shown
 * schedules into m_shown, and makeRow turns each into cells. A row's switch and delete button hand
 * a schedule to ScheduleSection, whose update comes back as the next refresh. Theme and language
 * changes go straight to rebuildRows, as they change the look of the rows but not the place
 * choice.
 */
#include "mvvm/pc_setting/schedule/schedule_setting.h"

#include "i18n/tr.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/widgets/place_choice.h"
#include "mvvm/pc_setting/widgets/setting_icon_button.h"
#include "mvvm/pc_setting/widgets/setting_page_header.h"
#include "mvvm/pc_setting/widgets/setting_table.h"
#include "style/icons.h"
#include "style/theme.h"
#include "utils/hi_constant.h"
#include "widget/switch_widget.h"
#include "widget/text_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Long texts are cut with an ellipsis to keep rows one line high, so the tooltip carries the full
// text.
TextWidget *cellText(const QString &text)
{
    auto *cell = new TextWidget(text);
    cell->setTextStyle(14);
    cell->setMaxLines(1);
    cell->setOverflow(TextWidget::Overflow::Ellipsis);
    cell->setToolTip(text);
    return cell;
}

// An action key that is not in the list is shown as it is rather than hidden; a missing action
// gives an empty cell. The test of the optional inside the search keeps it from being dereferenced
// when empty.
QString actionLabel(const std::optional<QString> &action)
{
    const QList<KeyValueModel> &actions = HiConstant::scheduleActionListTxt();
    const auto it = std::find_if(actions.cbegin(), actions.cend(),
                                 [&action](const KeyValueModel &kv) { return action && kv.key == *action; });
    return it != actions.cend() ? Tr::t(it->value.toString()) : action.value_or(QString());
}

} // namespace

ScheduleSetting::ScheduleSetting(PcSettingController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_header = new SettingPageHeader(QStringLiteral("创建调度描述"), this);
    m_placeChoice = new PlaceChoice(controller);
    m_header->setTrailing(m_placeChoice);
    connect(m_header, &SettingPageHeader::addPressed, controller->schedules(), &ScheduleSection::openScheduleSheet);
    column->addWidget(m_header);

    // The order must match the Column enum and the list returned by makeRow, because rowTexts
    // finds its cells by index.
    m_table = new SettingTable({{QStringLiteral("动作"), 1},
                                {QStringLiteral("时间"), 1},
                                {QStringLiteral("数量"), 1},
                                {QStringLiteral("重复"), 2},
                                {QStringLiteral("操作"), 1}},
                               this);
    m_table->setObjectName(QStringLiteral("schedule_table"));
    m_table->setEmptyKey(QStringLiteral("暂无数据"));
    column->addWidget(m_table, 1);

    connect(controller, &ViewController::refresh, this, &ScheduleSetting::rebuild);
    connect(Theme::instance(), &Theme::changed, this, &ScheduleSetting::rebuildRows);
    // The signals connected above only report later changes, so the first fill is started by hand.
    rebuild({});
}

// Refreshes meant for other views are dropped here, which spares building every row again.
void ScheduleSetting::rebuild(const QStringList &viewIds)
{
    if (!PcSettingController::concerns(viewIds, PcSettingController::kScheduleSetting))
        return;
    m_placeChoice->reload();
    rebuildRows();
}

void ScheduleSetting::changeEvent(QEvent *event)
{
    // The action and repeat cells are translated texts of the moment.
    if (event->type() == QEvent::LanguageChange)
        rebuildRows();
    QWidget::changeEvent(event);
}

void ScheduleSetting::rebuildRows()
{
    // Kept as a member so that index n of shownSchedules() and table row n stay the same schedule;
    // both are replaced together here.
    m_shown = m_controller->shownScheduleList();
    QList<QList<QWidget *>> rows;
    for (const ScheduleModel &schedule : std::as_const(m_shown))
        rows.append(makeRow(schedule));
    m_table->setRows(rows);
}

QList<QWidget *> ScheduleSetting::makeRow(const ScheduleModel &schedule)
{
    auto *operate = new QWidget;
    auto *buttons = new QHBoxLayout(operate);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    auto *toggle = new SwitchWidget(operate);
    toggle->setObjectName(QStringLiteral("schedule_enable"));
    toggle->setChecked(schedule.enable.value_or(false));
    // Both handlers hold their own copy of the schedule. Their calls lead to a refresh that
    // reassigns m_shown, so a reference into that list would not survive the click.
    connect(toggle, &SwitchWidget::clicked, m_controller,
            [c = m_controller, schedule](bool on) { c->schedules()->doEnableSchedule(schedule, on); });
    QToolButton *remove = SettingIconButton::makeDelete(QStringLiteral("schedule_delete"), operate);
    connect(remove, &QToolButton::clicked, m_controller,
            [c = m_controller, schedule] { c->schedules()->doDelSchedule(schedule); });
    buttons->addWidget(toggle);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    // Values that are not set become empty cells, which keeps the number of columns constant.
    return {cellText(actionLabel(schedule.action)), cellText(schedule.time.value_or(QString())),
            cellText(schedule.count ? QString::number(*schedule.count) : QString()),
            cellText(ScheduleSection::repeatText(schedule.repeat.value_or(QStringList()))), operate};
}

// Position i of the result is the text of column i. A cell that is not a TextWidget adds an empty
// string instead of being skipped, so later texts do not move up.
QStringList ScheduleSetting::rowTexts(int row) const
{
    QWidget *rowWidget = m_table->row(row);
    if (!rowWidget)
        return {};
    QStringList texts;
    auto *layout = rowWidget->layout();
    for (int i = ActionColumn; i <= RepeatColumn && layout && i < layout->count(); ++i) {
        auto *text = qobject_cast<TextWidget *>(layout->itemAt(i)->widget());
        texts << (text ? text->text() : QString());
    }
    return texts;
}

// Found by the object name given in makeRow; the two must be changed together, as with the delete
// button below.
SwitchWidget *ScheduleSetting::enableSwitch(int row) const
{
    return m_table->control<SwitchWidget>(row, QStringLiteral("schedule_enable"));
}

QAbstractButton *ScheduleSetting::deleteButton(int row) const
{
    return m_table->control<QAbstractButton>(row, QStringLiteral("schedule_delete"));
}
