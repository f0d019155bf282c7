#include "mvvm/pc_home/widgets/sheet_page/upgrade_sheet_page.h"

#include "mvvm/pc_home/pc_home_controller.h"

UpgradeSheetPage::UpgradeSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("升级"), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &UpgradeSheetPage::rebuild);
}

void UpgradeSheetPage::rebuild(const QStringList &) {}
