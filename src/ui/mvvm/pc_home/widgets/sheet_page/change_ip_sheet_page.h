/*
 * Declares the sheet for changing IPs, which works on a controller supplied by its creator.
 */
#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcHomeController;

class ChangeIpSheetPage final : public SheetPage {
    Q_OBJECT
public:
    explicit ChangeIpSheetPage(PcHomeController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcHomeController *m_controller;
};
