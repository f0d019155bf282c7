/*
 * Builds the column of address inputs from a list of field and label pairs, binding each input to
 * its field of the operation's form. The inputs are also kept by field name, so they can be looked
 * up or locked together.
 */
#include "mvvm/operations/sheet/change_ip_inputs.h"

#include "mvvm/binding/sheet_form_binding.h"
#include "mvvm/operations/change_ip_operation.h"
#include "widget/text_form_widget.h"

#include <QVBoxLayout>

ChangeIpInputs::ChangeIpInputs(SheetForm *form, QWidget *parent) : ChangeIpBox(parent)
{
    setObjectName(ChangeIpOperation::kInputs);
    setFixedWidth(kWidth);
    using C = ChangeIpOperation;
    // (field, label key): "DNS 1" and "DNS 2" read the same in every language.
    const QList<QPair<QString, QString>> fields{
        {C::kFieldSegment, QStringLiteral("网段")}, {C::kFieldMask, QStringLiteral("掩码")},
        {C::kFieldGateway, QStringLiteral("网关")}, {C::kFieldDns1, QStringLiteral("DNS 1")},
        {C::kFieldDns2, QStringLiteral("DNS 2")},
    };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    for (const auto &[field, label] : fields) {
        auto *input = new TextFormWidget(this);
        // Gives names such as "changeIp_dns1", one for each field.
        input->setObjectName(QStringLiteral("changeIp_%1").arg(field));
        input->setLabelKey(label);
        SheetFormBinding::bind(input, form, field);
        column->addWidget(input);
        m_inputs.append({field, input});
    }
    // Takes up the spare height, so the inputs stay together at the top of the panel.
    column->addStretch(1);
}

TextFormWidget *ChangeIpInputs::input(const QString &field) const
{
    for (const auto &[name, widget] : m_inputs) {
        if (name == field)
            return widget;
    }
    // An unknown field name gives nullptr, so callers need to check the result.
    return nullptr;
}

void ChangeIpInputs::setReadOnly(bool readOnly)
{
    // Remembered for the panel as a whole, besides being passed to each input.
    m_readOnly = readOnly;
    for (const auto &entry : std::as_const(m_inputs))
        entry.second->setReadOnly(readOnly);
}
