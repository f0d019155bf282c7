#pragma once

#include "feedback/dialogs_backend.h"

#include <QList>
#include <QString>

#include <optional>

// Dialogs with answers given in advance, for tests: installs itself as the backend while
// it lives, records every question, and answers confirmations and prompts in the order
// queued. An unexpected question (none queued) is answered as a cancel and counted, so a
// test can fail on it instead of hanging.
class ScriptedDialogs final : public DialogsBackend {
public:
    enum class Kind { Alert, Confirm, TextInput, SaveFile };
    struct Question {
        Kind kind;
        QString title;
        QString message; // the message, the label of a prompt, or the path a save dialog offers
        QStringList buttons;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    void answerConfirm(bool ok) { m_confirms.append(ok); }
    void answerTextInput(std::optional<QString> text) { m_texts.append(std::move(text)); }
    void answerSaveFile(std::optional<QString> path) { m_paths.append(std::move(path)); }

    const QList<Question> &questions() const { return m_questions; }
    int unanswered() const { return m_unanswered; }
    // Answers queued but never asked for.
    int pendingAnswers() const { return int(m_confirms.size() + m_texts.size() + m_paths.size()); }

    void alert(const QString &title, const QString &message, const QString &buttonText) override;
    bool confirm(const QString &title, const QString &message, const QString &okText,
                 const QString &cancelText) override;
    std::optional<QString> textInput(const QString &title, const QString &label, const QString &text,
                                     const QString &okText, const QString &cancelText) override;
    std::optional<QString> saveFileName(const QString &title, const QString &suggestedPath,
                                        const QString &filter) override;

private:
    QList<Question> m_questions;
    QList<bool> m_confirms;
    QList<std::optional<QString>> m_texts;
    QList<std::optional<QString>> m_paths;
    int m_unanswered = 0;
};
