#pragma once

#include <QStringList>
#include <QWidget>

class PcSettingController;

class PlaceSetting final : public QWidget {
    Q_OBJECT
public:
    explicit PlaceSetting(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcSettingController *m_controller;
};
