#pragma once

#include <QString>

#include <optional>

class DialogsBackend;
class QWidget;

// Alerts, confirmations and text prompts. Controllers ask through here and get the answer
// as a value, so a test pre-answers them (ScriptedDialogs) and never blocks on a modal.
// Button texts default to the translated "确定" ("Ok") and "取消" ("Cancel").
class Dialogs final {
public:
    static void alert(const QString &title, const QString &message, const QString &buttonText = {});
    static bool confirm(const QString &title, const QString &message, const QString &okText = {},
                        const QString &cancelText = {});
    // A delete's confirmation: "确定" in the error colour, in a box 400 logical pixels wide.
    static bool confirmDelete(const QString &title, const QString &message);
    static std::optional<QString> textInput(const QString &title, const QString &label, const QString &text = {},
                                            const QString &okText = {}, const QString &cancelText = {});
    // The platform's save dialog, offering suggestedPath; the chosen path or nothing.
    static std::optional<QString> saveFileName(const QString &title, const QString &suggestedPath,
                                               const QString &filter);

    // Replaces the backend (not owned); nullptr restores the message boxes.
    static void setBackend(DialogsBackend *backend);
    static DialogsBackend *backend();
    // The window the message boxes are centred on (defaults to the active window).
    static void setParentWindow(QWidget *window);
    static QWidget *parentWindow();
};
