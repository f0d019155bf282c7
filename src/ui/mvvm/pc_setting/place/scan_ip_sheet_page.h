#pragma once

#include "mvvm/pc_setting/widgets/setting_sheet_page.h"

#include <QStringList>

class PcSettingController;

class ScanIpSheetPage final : public SettingSheetPage {
    Q_OBJECT
public:
    explicit ScanIpSheetPage(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcSettingController *m_controller;
};
