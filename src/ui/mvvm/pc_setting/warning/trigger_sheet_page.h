#pragma once

#include "mvvm/pc_setting/widgets/setting_sheet_page.h"

#include <QStringList>

class PcSettingController;

class TriggerSheetPage final : public SettingSheetPage {
    Q_OBJECT
public:
    explicit TriggerSheetPage(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcSettingController *m_controller;
};
