#pragma once

#include <QString>

#include <optional>

// What Dialogs forwards to: real message boxes, or pre-set answers in tests.
class DialogsBackend {
public:
    virtual ~DialogsBackend() = default;
    virtual void alert(const QString &title, const QString &message, const QString &buttonText) = 0;
    // True when the user chose the confirming button; closing the dialog is a cancel.
    virtual bool confirm(const QString &title, const QString &message, const QString &okText,
                         const QString &cancelText) = 0;
    // A confirmation of something that cannot be undone (a delete): the confirming button is
    // drawn in the error colour. Answered like confirm() unless a backend draws it otherwise.
    virtual bool confirmDestructive(const QString &title, const QString &message, const QString &okText,
                                    const QString &cancelText)
    {
        return confirm(title, message, okText, cancelText);
    }
    // The entered text, or nothing when the user cancelled.
    virtual std::optional<QString> textInput(const QString &title, const QString &label, const QString &text,
                                             const QString &okText, const QString &cancelText) = 0;
};
