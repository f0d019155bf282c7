#include "mvvm/pc_setting/place/place_sheet_page.h"

#include "mvvm/pc_setting/pc_setting_controller.h"

PlaceSheetPage::PlaceSheetPage(PcSettingController *controller, QWidget *parent)
    : SettingSheetPage(QString(), 400, 560, parent), m_controller(controller)
{
    connect(controller, &ViewController::refresh, this, &PlaceSheetPage::rebuild);
}

void PlaceSheetPage::rebuild(const QStringList &) {}
