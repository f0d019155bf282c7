#include "mvvm/pc_home/widgets/sheet_page/change_ip_sheet_page.h"

#include "mvvm/pc_home/pc_home_controller.h"

ChangeIpSheetPage::ChangeIpSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("更换IP"), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &ChangeIpSheetPage::rebuild);
}

void ChangeIpSheetPage::rebuild(const QStringList &) {}
