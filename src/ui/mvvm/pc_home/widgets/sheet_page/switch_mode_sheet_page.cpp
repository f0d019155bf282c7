#include "mvvm/pc_home/widgets/sheet_page/switch_mode_sheet_page.h"

#include "mvvm/pc_home/pc_home_controller.h"

SwitchModeSheetPage::SwitchModeSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("切换模式"), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &SwitchModeSheetPage::rebuild);
}

void SwitchModeSheetPage::rebuild(const QStringList &) {}
