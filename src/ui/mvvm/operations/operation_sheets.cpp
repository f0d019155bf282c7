/*
 * Connects the operations' requests to the sheets on screen. A sheetRequested builds the matching
 * page around its operation object and presents it, while sheetDone or the page's own close
 * request leads to close(). Whichever way the sheet is dismissed, its dismissing signal resets the
 * operations, so close() does no resetting itself.
 */
#include "mvvm/operations/operation_sheets.h"

#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/sheet/change_ip_sheet_page.h"
#include "mvvm/operations/sheet/change_pool_sheet_page.h"
#include "mvvm/operations/sheet/send_command_sheet_page.h"
#include "mvvm/operations/sheet/switch_mode_sheet_page.h"
#include "mvvm/operations/sheet/upgrade_sheet_page.h"
#include "responsive/modal_sheet.h"
#include "responsive/sheet_stack.h"

OperationSheets::OperationSheets(HomeOperations *operations, SheetStack *sheets, QWidget *host)
    : QObject(host), m_operations(operations), m_sheets(sheets), m_host(host)
{
    connect(operations, &HomeOperations::sheetRequested, this, &OperationSheets::show);
    connect(operations, &HomeOperations::sheetDone, this, [this](Operation operation) {
        // The end of one operation must not close a sheet that belongs to another, such as a pool
        // run starting while the upgrade sheet shows.
        if (m_sheet && m_operation == operation)
            close();
    });
}

std::optional<Operation> OperationSheets::operation() const
{
    // m_operation keeps its last value after a sheet is gone, so it means something only while
    // m_sheet is set.
    if (!m_sheet)
        return std::nullopt;
    return m_operation;
}

void OperationSheets::show(Operation operation)
{
    SheetPage *page = nullptr;
    switch (operation) {
    case Operation::ChangePool:
        page = new ChangePoolSheetPage(m_operations->pool());
        break;
    case Operation::SwitchMode:
        page = new SwitchModeSheetPage(m_operations->mode());
        break;
    case Operation::ChangeIp:
        page = new ChangeIpSheetPage(m_operations->changeIp());
        break;
    case Operation::Upgrade:
        page = new UpgradeSheetPage(m_operations->upgrade());
        break;
    case Operation::SendCommand:
        page = new SendCommandSheetPage(m_operations->command());
        break;
    // Returns before the members change, so a direct operation leaves the record of a displayed
    // sheet alone.
    default:
        return;
    }
    // A QPointer, which turns null by itself once the page is destroyed.
    m_sheet = page;
    m_operation = operation;
    connect(page, &SheetPage::closeRequested, this, &OperationSheets::close);
    ModalSheet *sheet = m_sheets->present(m_host, page);
    connect(sheet, &ModalSheet::dismissing, m_operations, &HomeOperations::resetSheets);
}

void OperationSheets::close()
{
    if (m_sheet)
        m_sheets->dismissSheetOf(m_sheet);
}
