#pragma once

#include "mvvm/pc_setting/widgets/setting_sheet_page.h"

#include <QStringList>

class PcSettingController;

class PlaceSheetPage final : public SettingSheetPage {
    Q_OBJECT
public:
    explicit PlaceSheetPage(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcSettingController *m_controller;
};
