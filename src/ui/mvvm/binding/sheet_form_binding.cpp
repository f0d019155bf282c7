/*
 * Copies the field's validator and text into the input, then links the two by signals. The field
 * must therefore be added to the form before this runs.
 */
#include "mvvm/binding/sheet_form_binding.h"

#include "mvvm/binding/sheet_form.h"
#include "widget/text_form_widget.h"

void SheetFormBinding::bind(TextFormWidget *input, SheetForm *form, const QString &field)
{
    input->setValidator(form->validator(field));
    input->setValidateOnChange(true);
    input->setText(form->text(field));
    QObject::connect(input, &TextFormWidget::textChanged, form,
                     [form, field](const QString &text) { form->setText(field, text); });
    QObject::connect(form, &SheetForm::textReset, input, [input, field](const QString &name, const QString &text) {
        // A typed text comes back through textReset; the comparison keeps it from being set again
        // under the operator's cursor.
        if (name == field && input->text() != text)
            input->setText(text);
    });
    QObject::connect(form, &SheetForm::validated, input, [input] { input->validate(); });
    QObject::connect(form, &SheetForm::cleared, input, [input] { input->setErrorKey(QString()); });
}
