/*
 * Builds each dialog on the stack, runs it modally over the window given by
 * Dialogs::parentWindow() and turns the result into a return value. exec() runs a nested event
 * loop, so timers and signals are still handled while a dialog is open, and callers must expect
 * objects to change before the call returns. Cancelling yields false for questions and no value
 * for text or a path.
 */
#include "feedback/message_box_dialogs.h"

#include "feedback/dialogs.h"
#include "style/theme.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Messages carry texts from the miners (a field value, a reply): they are shown as the
// characters they are, never read as markup or links.
void showPlain(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // Selection by mouse lets the user copy text out of the message.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
}

} // namespace

void MessageBoxDialogs::alert(const QString &title, const QString &message, const QString &buttonText)
{
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, Dialogs::parentWindow());
    showPlain(box);
    box.addButton(buttonText, QMessageBox::AcceptRole);
    box.exec();
}

bool MessageBoxDialogs::confirm(const QString &title, const QString &message, const QString &okText,
                                const QString &cancelText)
{
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, Dialogs::parentWindow());
    showPlain(box);
    QPushButton *cancel = box.addButton(cancelText, QMessageBox::RejectRole);
    QPushButton *ok = box.addButton(okText, QMessageBox::AcceptRole);
    // Enter accepts an ordinary question, while Escape or closing the box counts as cancel.
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    // Comparing with the confirming button makes every other way of closing the box a refusal.
    return box.clickedButton() == ok;
}

bool MessageBoxDialogs::confirmDestructive(const QString &title, const QString &message, const QString &okText,
                                           const QString &cancelText)
{
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, Dialogs::parentWindow());
    showPlain(box);
    QPushButton *cancel = box.addButton(cancelText, QMessageBox::RejectRole);
    QPushButton *ok = box.addButton(okText, QMessageBox::AcceptRole);
    // The colour is read each time a box is built, so a box that is already open keeps the one it
    // started with.
    const AppColorScheme &s = Theme::instance()->scheme();
    ok->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; }").arg(s.errorText.name()));
    // The message box sizes itself to its text; its label sets the width of the box.
    box.setStyleSheet(QStringLiteral("QLabel { min-width: %1px; }").arg(kDestructiveWidth - 48));
    // A delete is not the default: Enter must not confirm it by accident.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}

std::optional<QString> MessageBoxDialogs::textInput(const QString &title, const QString &label, const QString &text,
                                                    const QString &okText, const QString &cancelText)
{
    QInputDialog dialog(Dialogs::parentWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setOkButtonText(okText);
    dialog.setCancelButtonText(cancelText);
    // Accepting an empty field returns an empty string, which callers can tell apart from a
    // cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> MessageBoxDialogs::saveFileName(const QString &title, const QString &suggestedPath,
                                                       const QString &filter)
{
    const QString path = QFileDialog::getSaveFileName(Dialogs::parentWindow(), title, suggestedPath, filter);
    // QFileDialog reports a cancel as an empty path. Only a name is chosen here; no file is
    // written.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
