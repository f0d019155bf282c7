#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcHomeController;

class SendCommandSheetPage final : public SheetPage {
    Q_OBJECT
public:
    explicit SendCommandSheetPage(PcHomeController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcHomeController *m_controller;
};
