/*
 * Overrides the whole backend interface, including the two methods that have a default there, so
 * deletes get their own styling and saving really asks for a path. The class holds no state
 * between calls.
 */
#pragma once

#include "feedback/dialogs_backend.h"

// The production backend of Dialogs: modal message boxes over the main window.
class MessageBoxDialogs final : public DialogsBackend {
public:
    // Pixels; the label's minimum width is derived from it as 400 - 48 = 352.
    static constexpr int kDestructiveWidth = 400;

    void alert(const QString &title, const QString &message, const QString &buttonText) override;
    bool confirm(const QString &title, const QString &message, const QString &okText,
                 const QString &cancelText) override;
    // Unlike confirm(), Enter picks cancel by default.
    bool confirmDestructive(const QString &title, const QString &message, const QString &okText,
                            const QString &cancelText) override;
    std::optional<QString> textInput(const QString &title, const QString &label, const QString &text,
                                     const QString &okText, const QString &cancelText) override;
    std::optional<QString> saveFileName(const QString &title, const QString &suggestedPath,
                                        const QString &filter) override;
};
