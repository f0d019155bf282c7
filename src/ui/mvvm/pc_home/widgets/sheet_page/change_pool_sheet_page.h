/*
 * Declares the sheet for changing the pool, which works on a controller supplied by its creator.
 */
#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class PcHomeController;

class ChangePoolSheetPage final : public SheetPage {
    Q_OBJECT
public:
    explicit ChangePoolSheetPage(PcHomeController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

private:
    PcHomeController *m_controller;
};
