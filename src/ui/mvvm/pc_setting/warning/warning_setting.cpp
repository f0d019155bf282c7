/*
 * Shows the warning triggers of the chosen place as a table, with a switch and a delete button in
 * each row. Rows are never edited in place: a controller refresh, a theme change or a language
 * change builds them all again from the controller's shown list. The buttons only call the trigger
 * section, which stores the change and asks for the refresh that brings the new state back here.
 */
#include "mvvm/pc_setting/warning/warning_setting.h"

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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 22;

// Finds the label key for an attribute code; a code not in the table is returned as it is, so the
// row still shows something.
QString attributeKey(const QString &code)
{
    for (const KeyValueModel &item : HiConstant::triggerAttributeListTxt()) {
        if (item.key == code)
            return item.value.toString();
    }
    return code;
}

} // namespace

WarningSetting::WarningSetting(PcSettingController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(PcSettingController::kWarningSetting);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_header = new SettingPageHeader(QStringLiteral("创建预警描述"), this);
    connect(m_header, &SettingPageHeader::addPressed, controller,
            [controller] { controller->triggers()->openTriggerSheet(); });
    m_placeChoice = new PlaceChoice(controller);
    m_header->setTrailing(m_placeChoice);
    column->addWidget(m_header);

    // The columns stand in the same order as the widgets _makeRow returns; change both together.
    m_table = new SettingTable(
        {{QStringLiteral("属性"), 1}, {QStringLiteral("触发器"), 2}, {QStringLiteral("操作"), 1}}, this);
    m_table->setObjectName(QStringLiteral("warningTable"));
    m_table->setEmptyKey(QStringLiteral("暂无数据"));
    column->addWidget(m_table, 1);

    connect(controller, &ViewController::refresh, this, &WarningSetting::rebuild);
    connect(Theme::instance(), &Theme::changed, this, &WarningSetting::_rebuildRows);
    rebuild({});
}

void WarningSetting::rebuild(const QStringList &viewIds)
{
    // Either id is enough: the warning view's own, or that of the whole settings page.
    if (!PcSettingController::concerns(viewIds, PcSettingController::kWarningSetting) &&
        !PcSettingController::concerns(viewIds, PcSettingController::kPcSetting))
        return;
    m_placeChoice->reload();
    _rebuildRows();
}

void WarningSetting::changeEvent(QEvent *event)
{
    // The descriptions are composed texts: compose them again in the new language, once the
    // change has reached every widget (the rows are replaced, not retranslated).
    if (event->type() == QEvent::LanguageChange && !m_rebuildQueued) {
        // The flag folds several language events arriving before the timer fires into one rebuild.
        // It is cleared before the rows are built, so a later change can queue another.
        m_rebuildQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            _rebuildRows();
        });
    }
    QWidget::changeEvent(event);
}

void WarningSetting::_rebuildRows()
{
    m_triggers = m_controller->shownTriggerList();
    QList<QList<QWidget *>> rows;
    for (const TriggerModel &trigger : std::as_const(m_triggers))
        rows.append(_makeRow(trigger));
    m_table->setRows(rows);
}

QList<QWidget *> WarningSetting::_makeRow(const TriggerModel &trigger)
{
    auto *attribute = new TextWidget;
    attribute->setObjectName(QStringLiteral("triggerAttribute"));
    const QString attributeLabel = attributeKey(trigger.attribute.value_or(QString()));
    // A single key can be set as such, unlike the description below, which is put together from
    // several translated parts and a value.
    attribute->setTextKey(attributeLabel);
    Tr::bindToolTip(attribute, attributeLabel);
    attribute->setTextStyle(14);
    attribute->setSoftWrap(false);
    attribute->setMaxLines(1);
    attribute->setOverflow(TextWidget::Overflow::Ellipsis);

    // Temperatures are stored in °C and shown in the chosen unit, so a stored 35 reads as 95 under
    // °F.
    const QString text = TriggerSection::triggerDescription(trigger);
    auto *description = new TextWidget(text);
    description->setObjectName(QStringLiteral("triggerDescription"));
    description->setTextStyle(14);
    description->setSoftWrap(false);
    description->setMaxLines(1);
    description->setOverflow(TextWidget::Overflow::Ellipsis);
    // The cell is cut to one line with an ellipsis; the tooltip keeps the full text within reach.
    description->setToolTip(text);

    auto *operations = new QWidget;
    auto *layout = new QHBoxLayout(operations);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *toggle = new SwitchWidget(operations);
    toggle->setObjectName(QStringLiteral("triggerEnable"));
    // A trigger with no enable value shows as off.
    toggle->setChecked(trigger.enable.value_or(false));
    QToolButton *remove = SettingIconButton::makeDelete(QStringLiteral("triggerDelete"), operations);
    layout->addWidget(toggle);
    layout->addWidget(remove);
    layout->addStretch(1);

    PcSettingController *c = m_controller;
    // The trigger is captured by value because the reference points into m_triggers, which the
    // next rebuild replaces. If storing the switch fails, the section still refreshes this view,
    // so the new row shows the state in the controller's list and not the click.
    connect(toggle, &SwitchWidget::clicked, c, [c, trigger](bool on) { c->triggers()->doEnableTrigger(trigger, on); });
    // doDelTrigger asks for confirmation first; declining leaves the row as it is.
    connect(remove, &QToolButton::clicked, c, [c, trigger] { c->triggers()->doDelTrigger(trigger); });
    return {attribute, description, operations};
}
