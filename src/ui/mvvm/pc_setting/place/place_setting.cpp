#include "mvvm/pc_setting/place/place_setting.h"

#include "mvvm/pc_setting/pc_setting_controller.h"

PlaceSetting::PlaceSetting(PcSettingController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &PlaceSetting::rebuild);
}

void PlaceSetting::rebuild(const QStringList &) {}
