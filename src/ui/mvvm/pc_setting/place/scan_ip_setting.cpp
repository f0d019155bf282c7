#include "mvvm/pc_setting/place/scan_ip_setting.h"

#include "mvvm/pc_setting/pc_setting_controller.h"

ScanIPSetting::ScanIPSetting(PcSettingController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &ScanIPSetting::rebuild);
}

void ScanIPSetting::rebuild(const QStringList &) {}
