/*
 * Creates the titled sheet for changing the pool and connects the controller's refresh signal to
 * rebuild().
 */
#include "mvvm/pc_home/widgets/sheet_page/change_pool_sheet_page.h"

#include "mvvm/pc_home/pc_home_controller.h"

ChangePoolSheetPage::ChangePoolSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("更改矿池"), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &ChangePoolSheetPage::rebuild);
}

void ChangePoolSheetPage::rebuild(const QStringList &) {}
