/*
 * Forwards each question to the backend in force and returns its answer, filling in empty button
 * texts on the way. The backend and the parent window are shared by the whole process, so a change
 * affects later calls from anywhere.
 */
#include "feedback/dialogs.h"

#include "feedback/message_box_dialogs.h"
#include "i18n/tr.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

DialogsBackend *g_backend = nullptr;
// The pointer turns null when the window is destroyed, and parentWindow() then falls back to the
// active window.
QPointer<QWidget> g_parent;

// The default is looked up on each call, not stored, so it is translated when the dialog is asked
// for.
QString orDefault(const QString &text, const char *key)
{
    return text.isEmpty() ? Tr::t(QString::fromUtf8(key)) : text;
}

} // namespace

DialogsBackend *Dialogs::backend()
{
    // Built on the first call and kept until the program ends.
    static MessageBoxDialogs messageBoxes;
    return g_backend ? g_backend : &messageBoxes;
}

void Dialogs::setBackend(DialogsBackend *backend)
{
    g_backend = backend;
}

void Dialogs::setParentWindow(QWidget *window)
{
    g_parent = window;
}

QWidget *Dialogs::parentWindow()
{
    return g_parent ? g_parent.data() : QApplication::activeWindow();
}

void Dialogs::alert(const QString &title, const QString &message, const QString &buttonText)
{
    backend()->alert(title, message, orDefault(buttonText, "确定"));
}

bool Dialogs::confirm(const QString &title, const QString &message, const QString &okText, const QString &cancelText)
{
    return backend()->confirm(title, message, orDefault(okText, "确定"), orDefault(cancelText, "取消"));
}

bool Dialogs::confirmDelete(const QString &title, const QString &message)
{
    // The caller cannot choose the labels: the empty texts select both defaults.
    return backend()->confirmDestructive(title, message, orDefault({}, "确定"), orDefault({}, "取消"));
}

std::optional<QString> Dialogs::textInput(const QString &title, const QString &label, const QString &text,
                                          const QString &okText, const QString &cancelText)
{
    return backend()->textInput(title, label, text, orDefault(okText, "确定"), orDefault(cancelText, "取消"));
}

std::optional<QString> Dialogs::saveFileName(const QString &title, const QString &suggestedPath, const QString &filter)
{
    return backend()->saveFileName(title, suggestedPath, filter);
}
