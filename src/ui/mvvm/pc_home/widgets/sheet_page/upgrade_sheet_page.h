/*
 * Declares a SheetPage that keeps a home controller pointer and offers rebuild() for a list of
 * view ids.
 */
#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcHomeController;

class UpgradeSheetPage final : public SheetPage {
    Q_OBJECT
public:
    explicit UpgradeSheetPage(PcHomeController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcHomeController *m_controller;
};
