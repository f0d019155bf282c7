/*
 * Ties one text input to one named field of a form, in both directions. Both objects must exist
 * when bind() is called; as each is sender or context of the connections, these end when either is
 * destroyed.
 */
#include "mvvm/pc_setting/widgets/setting_form_binding.h"

#include "mvvm/pc_setting/setting_form.h"
#include "widget/text_form_widget.h"

void SettingFormBinding::bind(TextFormWidget *input, SettingForm *form, const QString &field)
{
    input->setValidator(form->validator(field));
    input->setValidateOnChange(true);
    // Filled before the connections exist, so this first text is not written back to the form.
    input->setText(form->text(field));
    QObject::connect(input, &TextFormWidget::textChanged, form,
                     [form, field](const QString &text) { form->setText(field, text); });
    QObject::connect(form, &SettingForm::textReset, input, [input, field](const QString &name, const QString &text) {
        // The form reports resets of all its fields, so the name is compared first.
        if (name == field && input->text() != text)
            input->setText(text);
    });
    QObject::connect(form, &SettingForm::validated, input, [input] { input->validate(); });
    QObject::connect(form, &SettingForm::cleared, input, [input] { input->setErrorKey(QString()); });
}
