/*
 * Turns a sheet id requested by the controller into a page and presents it on the sheet stack over
 * the host. Closing runs the other way: a page's closeRequested goes to its section or to the
 * stack, and the controller's closeSheetRequested closes the top sheet.
 */
#include "mvvm/pc_setting/setting_sheet_presenter.h"

#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/place/place_sheet_page.h"
#include "mvvm/pc_setting/place/scan_ip_sheet_page.h"
#include "mvvm/pc_setting/pool/pool_sheet_page.h"
#include "mvvm/pc_setting/schedule/schedule_widget.h"
#include "mvvm/pc_setting/warning/trigger_sheet_page.h"
#include "responsive/modal_sheet.h"

SettingSheetPresenter::SettingSheetPresenter(PcSettingController *controller, QWidget *host)
    : QObject(host), m_controller(controller), m_host(host)
{
    connect(controller, &PcSettingController::sheetRequested, this, &SettingSheetPresenter::open);
    connect(controller, &PcSettingController::closeSheetRequested, this, [this] { m_sheets.closeTopSheet(); });
}

QWidget *SettingSheetPresenter::topContent() const
{
    ModalSheet *sheet = m_sheets.topSheet();
    return sheet ? sheet->content() : nullptr;
}

void SettingSheetPresenter::open(const QString &sheetId)
{
    PcSettingController *c = m_controller;
    SheetPage *page = nullptr;
    if (sheetId == PcSettingController::kPlaceSheet) {
        page = new PlaceSheetPage(c);
        connect(page, &SheetPage::closeRequested, c->farms(), &FarmSection::resetPlaceSheetPage);
    } else if (sheetId == PcSettingController::kScanIpSheet) {
        page = new ScanIpSheetPage(c);
        connect(page, &SheetPage::closeRequested, c->farms(), &FarmSection::resetScanIpSheetPage);
    } else if (sheetId == PcSettingController::kPoolSheet) {
        page = new PoolSheetPage(c);
        // The pool page has no section reset to run, so the stack dismisses the sheet holding this
        // very page, even if another lies above it.
        connect(page, &SheetPage::closeRequested, this, [this, page] { m_sheets.dismissSheetOf(page); });
    } else if (sheetId == PcSettingController::kTriggerSheet) {
        page = new TriggerSheetPage(c);
        // The reset does not touch the page: it emits closeSheetRequested, which comes back to
        // closeTopSheet through the constructor's connection, and restores the defaults 500 ms
        // later.
        connect(page, &SheetPage::closeRequested, c->triggers(), &TriggerSection::resetTriggerSheetPage);
    } else if (sheetId == PcSettingController::kScheduleSheet) {
        page = new ScheduleWidget(c);
        connect(page, &SheetPage::closeRequested, c->schedules(), &ScheduleSection::resetScheduleSheetPage);
    }
    // An unknown id presents nothing and leaves the last sheet id as it was.
    if (!page)
        return;
    page->setObjectName(sheetId);
    m_lastSheetId = sheetId;
    m_sheets.present(m_host, page);
}
