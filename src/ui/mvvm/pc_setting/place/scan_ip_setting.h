#pragma once

#include <QStringList>
#include <QWidget>

class PcSettingController;

class ScanIPSetting final : public QWidget {
    Q_OBJECT
public:
    explicit ScanIPSetting(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcSettingController *m_controller;
};
