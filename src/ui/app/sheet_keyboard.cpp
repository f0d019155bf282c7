#include "app/sheet_keyboard.h"

#include "responsive/modal_sheet.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

namespace {

bool isEscape(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

bool takesTabFocus(const QWidget *widget, const QWidget *sheet)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(sheet) &&
           !widget->focusProxy();
}

} // namespace

SheetKeyboard::SheetKeyboard(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

ModalSheet *SheetKeyboard::topSheet(const QWidget *window)
{
    if (!window)
        return nullptr;
    // raise() moves a sheet to the end of its parent's children: the last open one is on top.
    const QList<ModalSheet *> sheets = window->findChildren<ModalSheet *>(Qt::FindDirectChildrenOnly);
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
        if (!(*it)->isDismissing() && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

bool SheetKeyboard::closeTopSheet(QWidget *window)
{
    QPointer<ModalSheet> sheet = topSheet(window);
    if (!sheet)
        return false;
    // The content's close button resets what the sheet holds before the sheet goes; a sheet
    // without one (the progress sheet) is simply dismissed, as a click outside it does.
    QWidget *content = sheet->content();
    const QMetaObject *meta = content ? content->metaObject() : nullptr;
    if (meta && meta->indexOfSignal("closeRequested()") >= 0)
        QMetaObject::invokeMethod(content, "closeRequested", Qt::DirectConnection);
    if (sheet && !sheet->isDismissing())
        sheet->dismiss();
    return true;
}

bool SheetKeyboard::focusNextInTopSheet(QWidget *window, bool next)
{
    ModalSheet *sheet = topSheet(window);
    if (!sheet)
        return false;
    // The window's focus chain, kept to the sheet's fields, in order.
    QList<QWidget *> fields;
    for (QWidget *w = sheet->nextInFocusChain(); w && w != sheet; w = w->nextInFocusChain()) {
        if (sheet->isAncestorOf(w) && takesTabFocus(w, sheet) && !fields.contains(w))
            fields << w;
    }
    if (fields.isEmpty()) {
        sheet->setFocus(Qt::TabFocusReason);
        return true;
    }
    const int at = int(fields.indexOf(window->focusWidget()));
    int to = 0;
    if (at < 0)
        to = next ? 0 : int(fields.size()) - 1;
    else
        to = int((at + (next ? 1 : fields.size() - 1)) % fields.size());
    fields.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool SheetKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ChildPolished) {
        // A sheet being shown: its Escape comes here before the sheet's own handling.
        if (auto *sheet = qobject_cast<ModalSheet *>(static_cast<QChildEvent *>(event)->child()))
            sheet->installEventFilter(this);
        return false;
    }
    if (isEscape(event) && (watched == m_window || qobject_cast<ModalSheet *>(watched))) {
        if (closeTopSheet(m_window)) {
            event->accept();
            return true;
        }
    }
    return false;
}
