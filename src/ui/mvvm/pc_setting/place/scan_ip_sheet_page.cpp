#include "mvvm/pc_setting/place/scan_ip_sheet_page.h"

#include "mvvm/pc_setting/pc_setting_controller.h"

ScanIpSheetPage::ScanIpSheetPage(PcSettingController *controller, QWidget *parent)
    : SettingSheetPage(QString(), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &ScanIpSheetPage::rebuild);
}

void ScanIpSheetPage::rebuild(const QStringList &) {}
