#pragma once

#include "responsive/sheet_stack.h"

#include <QObject>
#include <QPointer>

class PcHomeController;
class ScanDiffSheetPage;
class QWidget;

// Shows the scan comparison's list over the home page's window when the controller asks
// (the banner pressed), at most one at a time.
class ScanDiffPresenter final : public QObject {
    Q_OBJECT
public:
    ScanDiffPresenter(PcHomeController *controller, QWidget *host);

    // The list on display, or null.
    ScanDiffSheetPage *sheet() const;
    // Dismisses the list; false when none shows.
    bool close();

private:
    void _show();

    PcHomeController *m_controller;
    QWidget *m_host;
    SheetStack m_sheets;
    QPointer<ScanDiffSheetPage> m_page;
};
