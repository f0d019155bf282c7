/*
 * Every call records its question first; confirm, textInput and saveFileName then take the oldest
 * answer from their own queue, so answers must be queued in order within a kind but not between
 * kinds.
 */
#include "feedback/scripted_dialogs.h"

#include "feedback/dialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::setBackend(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // A backend installed later stays in place when this object goes.
    if (Dialogs::backend() == this)
        Dialogs::setBackend(nullptr);
}

void ScriptedDialogs::alert(const QString &title, const QString &message, const QString &buttonText)
{
    m_questions.append({Kind::Alert, title, message, {buttonText}});
}

bool ScriptedDialogs::confirm(const QString &title, const QString &message, const QString &okText,
                              const QString &cancelText)
{
    m_questions.append({Kind::Confirm, title, message, {okText, cancelText}});
    if (m_confirms.isEmpty()) {
        ++m_unanswered;
        return false;
    }
    return m_confirms.takeFirst();
}

std::optional<QString> ScriptedDialogs::textInput(const QString &title, const QString &label, const QString &,
                                                  const QString &okText, const QString &cancelText)
{
    // The prompt's label is stored as the message; its initial text is not recorded.
    m_questions.append({Kind::TextInput, title, label, {okText, cancelText}});
    if (m_texts.isEmpty()) {
        // Only an empty queue counts here: a queued std::nullopt is a scripted cancel and leaves
        // the count alone.
        ++m_unanswered;
        return std::nullopt;
    }
    return m_texts.takeFirst();
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString &title, const QString &suggestedPath,
                                                     const QString &filter)
{
    m_questions.append({Kind::SaveFile, title, suggestedPath, {filter}});
    if (m_paths.isEmpty()) {
        ++m_unanswered;
        return std::nullopt;
    }
    return m_paths.takeFirst();
}
