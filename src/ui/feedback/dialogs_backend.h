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
    // Where to save a file: the chosen path, or nothing when the user cancelled.
    // suggestedPath is the directory and file name offered first; filter as QFileDialog reads
    // it ("CSV (*.csv)"). A backend that cannot ask answers as a cancel.
    virtual std::optional<QString> saveFileName(const QString &title, const QString &suggestedPath,
                                                const QString &filter)
    {
        Q_UNUSED(title)
        Q_UNUSED(suggestedPath)
        Q_UNUSED(filter)
        return std::nullopt;
    }
};
