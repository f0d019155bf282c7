/*
 * Builds the sheet on which a new warning trigger is put together, and keeps it in step with the
 * trigger section. The page holds no choices of its own: a pick goes to the section, whose update
 * comes back as a refresh, and rebuild then sets the widgets from the section's values. The typed
 * temperature goes through the section's form instead. Saving is left to the section, which checks
 * the entry and asks for the sheet to be closed once the trigger is stored.
 */
#include "mvvm/pc_setting/warning/trigger_sheet_page.h"

#include "i18n/tr.h"
#include "mvvm/binding/sheet_form_binding.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "service/place_service.h"
#include "style/theme.h"
#include "utils/hi_constant.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each item pairs the table's label with its code. The code is what a pick hands to the section
// and what setValue selects by, so labels can change without touching stored triggers.
QList<SettingChoice::Item> translatedItems(const QList<KeyValueModel> &table)
{
    QList<SettingChoice::Item> items;
    for (const KeyValueModel &item : table)
        items.append({item.value.toString(), item.key, true});
    return items;
}

TextWidget *fieldLabel(const QString &key, QWidget *parent)
{
    auto *label = new TextWidget(QString(), parent);
    label->setTextKey(key);
    label->setTextStyle(14);
    label->setSoftWrap(false);
    return label;
}

} // namespace

TriggerSheetPage::TriggerSheetPage(PcSettingController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("新触发器"), 400, 560, parent), m_controller(controller)
{
    m_heading = new TextWidget(QString(), this);
    m_heading->setObjectName(QStringLiteral("triggerPlace"));
    m_heading->setTextStyle(16, QFont::DemiBold);
    m_heading->setSoftWrap(true);
    m_heading->setMaxLines(2);
    body()->addWidget(m_heading);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    grid->setColumnStretch(1, 1);

    m_attribute = new SettingChoice(kAttributeWidth, this);
    m_attribute->setObjectName(QStringLiteral("triggerAttributeChoice"));
    m_attribute->setItems(translatedItems(HiConstant::triggerAttributeListTxt()),
                          controller->triggers()->triggerAttribute());
    // The lambda uses only the controller, which is also the connection's context, so it needs
    // nothing from the page. A pick always carries a key here, so the section's check for a
    // missing one does not stop it.
    connect(m_attribute, &SettingChoice::picked, controller,
            [controller](const QVariant &v) { controller->triggers()->changeTriggerValue(v.toString()); });
    grid->addWidget(fieldLabel(QStringLiteral("属性"), this), 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_attribute, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);

    m_condition = new SettingChoice(kConditionWidth, this);
    m_condition->setObjectName(QStringLiteral("triggerConditionChoice"));
    m_condition->setItems(translatedItems(HiConstant::triggerConditionListTxt()),
                          controller->triggers()->triggerConditionValue());
    connect(m_condition, &SettingChoice::picked, controller,
            [controller](const QVariant &v) { controller->triggers()->changeTriggerConditionValue(v.toString()); });

    // Shares its place in the row with the value input below; rebuild shows one of the two. Its
    // items come from _fillPools, not from here.
    m_pool = new SettingChoice(kValueWidth, this);
    m_pool->setObjectName(QStringLiteral("triggerPoolChoice"));
    connect(m_pool, &SettingChoice::picked, controller,
            [controller](const QVariant &v) { controller->triggers()->changeTriggerPoolValue(v.toString()); });

    m_value = new TextFormWidget(this);
    m_value->setObjectName(QStringLiteral("triggerValue"));
    m_value->setFixedWidth(kValueWidth);
    m_value->setKeyboardType(TextFormWidget::KeyboardType::Decimal);
    // No label inside the field: as high as the choices beside it.
    m_value->setContentPadding({12, 8, 12, 8});
    // doAddTrigger reads the form's text and not this widget, so the input has to be bound to the
    // form for its entry to be checked and saved.
    SheetFormBinding::bind(m_value, controller->triggers()->triggerForm(), PcSettingController::kFieldValue);
    connect(m_value, &TextFormWidget::submitted, controller, [controller] { controller->triggers()->doAddTrigger(); });

    auto *conditionRow = new QWidget(this);
    auto *row = new QHBoxLayout(conditionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_condition, 0, Qt::AlignTop);
    row->addWidget(m_pool, 0, Qt::AlignTop);
    row->addWidget(m_value, 0, Qt::AlignTop);
    row->addStretch(1);
    // The row's top line holds the choices and the input's field; the input's message may
    // appear below it. The label keeps to that top line.
    TextWidget *conditionLabel = fieldLabel(QStringLiteral("条件"), this);
    conditionLabel->setFixedHeight(m_condition->minimumHeight());
    grid->addWidget(conditionLabel, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(conditionRow, 1, 1);
    body()->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("triggerSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumSize(120, 40);
    m_save->setDefault(true);
    Tr::bindText(m_save, QStringLiteral("保存"));
    // Same path as submitting the input. The page does not close itself: after a failure it stays
    // open with what was entered.
    connect(m_save, &QPushButton::clicked, controller, [controller] { controller->triggers()->doAddTrigger(); });
    buttons->addWidget(m_save);
    body()->addLayout(buttons);
    body()->addStretch(1);

    connect(controller, &ViewController::refresh, this, &TriggerSheetPage::rebuild);
    // The heading joins a translated word with the place's name, so it has no single text key and
    // is composed again by a function.
    Tr::bind(m_heading, [this] { _retranslate(); });
    // Comes last because it touches the heading, the choices and the input, which must all exist
    // by now.
    rebuild({});
}

void TriggerSheetPage::rebuild(const QStringList &viewIds)
{
    if (!PcSettingController::concerns(viewIds, PcSettingController::kTriggerSheet))
        return;
    m_attribute->setValue(m_controller->triggers()->triggerAttribute());
    m_condition->setValue(m_controller->triggers()->triggerConditionValue());
    _fillPools();
    // Attribute "1" shows the pool choice, "2" the temperature input. doAddTrigger uses the same
    // test to skip the form's check, so a hidden input cannot block a pool trigger.
    const bool pools = m_controller->triggers()->showDropdownInForm();
    m_pool->setVisible(pools);
    m_value->setVisible(!pools);
    // The unit is read again on each refresh because the number is taken in that unit: 95 under °F
    // is checked as (95 - 32) * 5 / 9 = 35 °C.
    m_value->setSuffixText(QLatin1Char(' ') + TriggerSection::getTempUnit());
    _retranslate();
}

void TriggerSheetPage::_fillPools()
{
    QStringList names;
    // A pool without a name still gets an entry; skipping it would shift the positions of the
    // pools after it.
    for (const PoolModel &pool : m_controller->placeService()->pools()->poolList())
        names.append(pool.name.value_or(QString()));
    // Items are only replaced when the pools differ: a refresh coming from a pick in this very
    // choice must not rebuild it under the operator's hand.
    if (names != m_poolNames) {
        m_poolNames = names;
        QList<SettingChoice::Item> items;
        // The value is the position in the pool list as text, so the third pool is "2", which
        // _getPoolSettingName turns back into an index. Pools of the same name thus stay apart.
        for (int i = 0; i < names.size(); ++i)
            items.append({names.at(i), QString::number(i)});
        m_pool->setItems(items, m_controller->triggers()->triggerPoolIndex());
    } else {
        m_pool->setValue(m_controller->triggers()->triggerPoolIndex());
    }
    // With no pools there is nothing to pick, and saving a pool trigger ends in the message to add
    // a pool first.
    m_pool->setEnabled(!names.isEmpty());
}

void TriggerSheetPage::_retranslate()
{
    const QString placeId = m_controller->shownPlaceId();
    if (placeId.isEmpty()) {
        // Nothing to attach a trigger to: the heading says what to do first.
        m_heading->setText(Tr::t(QStringLiteral("请先选择一个场地")));
        m_heading->setColor(Theme::instance()->scheme().errorText);
        return;
    }
    m_heading->setText(Tr::t(QStringLiteral("场地")) + QStringLiteral(": ") + m_controller->shownPlaceName());
    // An invalid colour takes the place of the error colour set while no place was chosen.
    m_heading->setColor(QColor());
}
