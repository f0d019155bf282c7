#include "mvvm/pc_home/widgets/sheet_page/send_command_sheet_page.h"

#include "mvvm/pc_home/pc_home_controller.h"

SendCommandSheetPage::SendCommandSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("发送指令"), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &SendCommandSheetPage::rebuild);
}

void SendCommandSheetPage::rebuild(const QStringList &) {}
