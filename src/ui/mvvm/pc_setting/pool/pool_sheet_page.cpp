/*
 * Creates one input per pool field and binds each to the form held by the controller's pools()
 * section, which fills that form before it requests the sheet. Whether the sheet adds or edits is
 * not stored here: editingPool() is read again for the read-only name, for the button text and at
 * the moment of saving. Validation, storing and closing the sheet are left to addPool() and
 * editPool().
 */
#include "mvvm/pc_setting/pool/pool_sheet_page.h"

#include "i18n/tr.h"
#include "mvvm/binding/sheet_form_binding.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "widget/text_form_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PoolSheetPage::PoolSheetPage(PcSettingController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("矿池配置"), kSheetWidth, kSheetWidth, parent), m_controller(controller)
{
    using C = PcSettingController;
    // (field, label key): "Worker", "Pool 1" ... are the miners' own words, the same in every language.
    const QList<QPair<QString, QString>> fields{
        {C::kFieldName, QStringLiteral("名称")},    {C::kFieldWorker, QStringLiteral("Worker")},
        {C::kFieldPool1, QStringLiteral("Pool 1")}, {C::kFieldPool2, QStringLiteral("Pool 2")},
        {C::kFieldPool3, QStringLiteral("Pool 3")}, {C::kFieldPassword, QStringLiteral("Password")},
    };
    for (const auto &[field, label] : fields) {
        auto *input = new TextFormWidget(this);
        input->setObjectName(QStringLiteral("pool_%1").arg(field));
        input->setLabelKey(label);
        SheetFormBinding::bind(input, controller->pools()->poolForm(), field);
        // Submitting from any of the inputs saves the whole form, just as the button does.
        connect(input, &TextFormWidget::submitted, this, &PoolSheetPage::_save);
        body()->addWidget(input);
        m_inputs.append({field, input});
    }
    // Must follow the loop: input() searches m_inputs and would return nullptr before the password
    // input is added.
    this->input(C::kFieldPassword)->lineEdit()->setEchoMode(QLineEdit::Password);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("poolSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumSize(120, 40);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &PoolSheetPage::_save);
    buttons->addWidget(m_save);
    body()->addLayout(buttons);
    body()->addStretch(1);

    connect(controller, &ViewController::refresh, this, &PoolSheetPage::rebuild);
    // The text depends on the mode as well as the language, so a function is bound instead of a
    // fixed key.
    Tr::bind(m_save, [this] { _retranslate(); });
    rebuild({});
}

// Found by the form's field key, not by the label shown; an unknown key gives nullptr.
TextFormWidget *PoolSheetPage::input(const QString &field) const
{
    for (const auto &[name, widget] : m_inputs) {
        if (name == field)
            return widget;
    }
    return nullptr;
}

void PoolSheetPage::rebuild(const QStringList &viewIds)
{
    if (!PcSettingController::concerns(viewIds, PcSettingController::kPoolSheet))
        return;
    const bool editing = m_controller->pools()->editingPool().has_value();
    // editPool() takes the name from the pool being edited and not from the form, so a name typed
    // here during an edit would be lost without notice. The state is set both ways, so that a
    // later add can type a name again.
    input(PcSettingController::kFieldName)->setReadOnly(editing);
    _retranslate();
}

void PoolSheetPage::_retranslate()
{
    const bool editing = m_controller->pools()->editingPool().has_value();
    m_save->setText(Tr::t(editing ? QStringLiteral("更改") : QStringLiteral("保存")));
}

// The mode is decided at the time of the save. If validation or storing fails, both paths leave
// the form and the edited pool as they are, so the operator can correct the input and save again.
void PoolSheetPage::_save()
{
    // A copy: the save forgets the pool being edited while it still works on it.
    if (const std::optional<PoolModel> pool = m_controller->pools()->editingPool())
        m_controller->pools()->editPool(*pool);
    else
        m_controller->pools()->addPool();
}
