/*
 * Remembers sheets in the order they were presented, through pointers that turn null when a sheet
 * deletes itself. Queries pass over null and closing entries.
 */
#include "responsive/sheet_stack.h"

#include "responsive/modal_sheet.h"
#include "responsive/responsive_widget.h"

ModalSheet *SheetStack::present(QWidget *host, QWidget *content)
{
    // Entries of deleted sheets are cleared out here, so the list does not grow with each sheet
    // shown.
    m_sheets.removeAll(QPointer<ModalSheet>());
    ModalSheet *sheet = ResponsiveWidget::showModalSheet(host, content);
    m_sheets.append(sheet);
    return sheet;
}

QList<ModalSheet *> SheetStack::openSheets() const
{
    QList<ModalSheet *> open;
    for (const QPointer<ModalSheet> &sheet : m_sheets) {
        if (sheet && !sheet->isDismissing())
            open.append(sheet);
    }
    return open;
}

ModalSheet *SheetStack::topSheet() const
{
    const QList<ModalSheet *> open = openSheets();
    return open.isEmpty() ? nullptr : open.last();
}

bool SheetStack::closeTopSheet()
{
    ModalSheet *sheet = topSheet();
    if (!sheet)
        return false;
    // This only starts the closing; a second call meanwhile goes to the next sheet down.
    sheet->dismiss();
    return true;
}

void SheetStack::dismissSheetOf(QWidget *content)
{
    for (const QPointer<ModalSheet> &sheet : std::as_const(m_sheets)) {
        if (sheet && sheet->content() == content && !sheet->isDismissing())
            sheet->dismiss();
    }
}
