/*
 * Builds a column with the mode, the power level, the restart choice and the save button, and
 * keeps it in step with the operation. Picking a mode, clicking a radio button or saving calls the
 * operation directly; the widgets take its state back in rebuild(), on each refresh and once at
 * the end of the constructor. rebuild() hides or shows the power part, and sizeHint() adds the
 * height of a hidden part back, so the two depend on each other.
 */
#include "mvvm/operations/sheet/switch_mode_sheet_page.h"

#include "i18n/tr.h"
#include "mvvm/binding/sheet_form_binding.h"
#include "mvvm/operations/switch_mode_operation.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "widget/sheet_top_bar.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Takes the untranslated source string as its key, so callers pass it without Tr::t. The parent
// owns the label.
TextWidget *label(const QString &key, QWidget *parent)
{
    auto *text = new TextWidget(QString(), parent);
    text->setSoftWrap(false);
    text->setTextKey(key);
    return text;
}

} // namespace

SwitchModeSheetPage::SwitchModeSheetPage(SwitchModeOperation *operation, QWidget *parent)
    : SheetPage(QStringLiteral("切换模式"), kMinWidth, kMaxWidth, parent), m_operation(operation)
{
    setObjectName(SwitchModeOperation::kSheet);
    body()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    body()->setSpacing(0);

    m_column = new QWidget(this);
    m_column->setFixedWidth(kColumnWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(label(QStringLiteral("模式"), m_column));
    column->addSpacing(kLabelGap);
    m_mode = new SettingChoice(kColumnWidth, m_column);
    m_mode->setObjectName(QStringLiteral("switchModeChoice"));
    QList<SettingChoice::Item> items;
    for (const KeyValueModel &mode : SwitchModeOperation::modeList())
        items.append({mode.value.toString(), mode.key, true});
    m_mode->setItems(items, operation->selectMode());
    // The operation is also the context object, so the connection ends with it and the lambda
    // cannot run on a destroyed operation.
    connect(m_mode, &SettingChoice::picked, operation,
            [operation](const QVariant &key) { operation->changeSwitchMode(key.toString()); });
    column->addWidget(m_mode);

    // The gap above this part is a margin inside it, not a spacing in the column, so hiding the
    // part removes the gap as well.
    m_powerPart = new QWidget(m_column);
    auto *power = new QVBoxLayout(m_powerPart);
    power->setContentsMargins(0, kSectionGap, 0, 0);
    power->setSpacing(0);
    power->addWidget(label(QStringLiteral("功率等级"), m_powerPart));
    power->addSpacing(kLabelGap);
    m_powerLevel = new TextFormWidget(m_powerPart);
    m_powerLevel->setObjectName(QStringLiteral("powerLevelInput"));
    m_powerLevel->setFixedWidth(kColumnWidth);
    m_powerLevel->setContentPadding({12, 10, 12, 10});
    SheetFormBinding::bind(m_powerLevel, operation->form(), SwitchModeOperation::kFieldPowerLevel);
    // Submitting from the field does the same as the save button.
    connect(m_powerLevel, &TextFormWidget::submitted, operation, &SwitchModeOperation::start);
    power->addWidget(m_powerLevel);
    column->addWidget(m_powerPart);

    column->addSpacing(kRowGap);
    // The row is appended to the column's layout, so the place of this call sets its position
    // between the power part and the save button.
    buildRestartType(m_column);

    column->addSpacing(kSectionGap);
    m_save = new QPushButton(m_column);
    m_save->setObjectName(QStringLiteral("switchModeSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumSize(120, 40);
    Tr::bindText(m_save, QStringLiteral("保存"));
    connect(m_save, &QPushButton::clicked, operation, &SwitchModeOperation::start);
    column->addWidget(m_save, 0, Qt::AlignHCenter);

    body()->addWidget(m_column, 0, Qt::AlignHCenter | Qt::AlignTop);
    body()->addStretch(1);

    connect(operation, &ViewController::refresh, this, &SwitchModeSheetPage::rebuild);
    // Has to come after buildRestartType(), because rebuild() looks up a button in m_restartTypes.
    rebuild({});
}

// Needs a column that already has its layout, since the finished row is added to it. Each radio
// button gets its restart value as its id in the group: idClicked can then hand the value straight
// to the operation, and rebuild() and restartButton() can find the button from the value.
void SwitchModeSheetPage::buildRestartType(QWidget *column)
{
    auto *row = new QWidget(column);
    row->setObjectName(QStringLiteral("restartTypeRow"));
    row->setFixedWidth(kColumnWidth);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label(QStringLiteral("是否重启"), row));
    layout->addSpacing(8);
    m_restartTypes = new QButtonGroup(this);
    const QList<QPair<int, QString>> choices{{SwitchModeOperation::kRestartYes, QStringLiteral("是")},
                                             {SwitchModeOperation::kRestartNo, QStringLiteral("否")}};
    for (const auto &[value, key] : choices) {
        // The gap goes before each choice except the first, so the row neither starts nor ends
        // with it.
        if (value != choices.first().first)
            layout->addSpacing(kRadioSpacing);
        // The text belongs to the button, so a tap on it chooses too.
        auto *radio = new QRadioButton(row);
        radio->setObjectName(QStringLiteral("restartType%1").arg(value));
        radio->setCursor(Qt::PointingHandCursor);
        Tr::bindText(radio, key);
        m_restartTypes->addButton(radio, value);
        layout->addWidget(radio);
    }
    layout->addStretch(1);
    // idClicked comes from clicks and not from setChecked(), so rebuild() can check a button
    // without calling the operation back.
    connect(m_restartTypes, &QButtonGroup::idClicked, m_operation, &SwitchModeOperation::setRestartType);
    column->layout()->addWidget(row);
}

// Reads the part's own hidden flag. isVisible() would also be false while the sheet itself is not
// yet on screen.
bool SwitchModeSheetPage::isPowerLevelShown() const
{
    return !m_powerPart->isHidden();
}

// Gives null for a value that has no button in the group.
QRadioButton *SwitchModeSheetPage::restartButton(int restartType) const
{
    return qobject_cast<QRadioButton *>(m_restartTypes->button(restartType));
}

void SwitchModeSheetPage::rebuild(const QStringList &viewIds)
{
    if (!ViewController::concerns(viewIds, SwitchModeOperation::kSheet))
        return;
    const QString mode = m_operation->selectMode();
    m_mode->setValue(mode);
    m_powerPart->setVisible(mode == SwitchModeOperation::kPowerMode);
    // A restart type without a button leaves the present choice as it is.
    if (QAbstractButton *radio = m_restartTypes->button(m_operation->restartType()))
        radio->setChecked(true);
}

// A box layout leaves hidden widgets out of its size hint, so the power part's height is added by
// hand; the column's spacing is 0, so nothing else is missing. The height is capped at a share of
// the window's height, unless the sheet is itself the window. For the width, 300 plus two margins
// of 16 gives 332, which the lower bound raises to 400 unless the body asks for more.
QSize SwitchModeSheetPage::sizeHint() const
{
    const QWidget *bodyWidget = body()->parentWidget();
    const QMargins margins = body()->contentsMargins();
    // The power level part counted even while hidden: the sheet does not jump with the mode.
    // Hidden widgets are not polished yet, and their fonts come with the polish.
    m_powerPart->ensurePolished();
    int columnHeight = m_column->layout()->sizeHint().height();
    if (m_powerPart->isHidden())
        columnHeight += m_powerPart->sizeHint().height();
    int height = topBar()->sizeHint().height() + margins.top() + columnHeight + margins.bottom();
    if (const QWidget *host = window(); host && host != this)
        height = qMin(height, int(host->height() * kMaxHeightFactor));
    const int width = qMax(bodyWidget->sizeHint().width(), kColumnWidth + margins.left() + margins.right());
    return {qBound(kMinWidth, width, kMaxWidth), height};
}
