#pragma once

#include <QString>

class SheetForm;
class TextFormWidget;

// Ties an input of a sheet to a field of a controller's form: what the operator types goes
// into the form (and is checked as typed), a text the controller sets shows in the input,
// and the form's validate() and clear() show and drop the input's message.
class SheetFormBinding final {
public:
    static void bind(TextFormWidget *input, SheetForm *form, const QString &field);
};
