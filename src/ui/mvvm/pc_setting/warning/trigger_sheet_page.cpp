#include "mvvm/pc_setting/warning/trigger_sheet_page.h"

#include "mvvm/pc_setting/pc_setting_controller.h"

TriggerSheetPage::TriggerSheetPage(PcSettingController *controller, QWidget *parent)
    : SettingSheetPage(QString(), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &TriggerSheetPage::rebuild);
}

void TriggerSheetPage::rebuild(const QStringList &) {}
