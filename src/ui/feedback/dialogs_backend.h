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
    // The entered text, or nothing when the user cancelled.
    virtual std::optional<QString> textInput(const QString &title, const QString &label, const QString &text,
                                             const QString &okText, const QString &cancelText) = 0;
};
