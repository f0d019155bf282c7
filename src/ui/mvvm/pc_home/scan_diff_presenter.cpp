/*
 * Shows the scan comparison sheet when the controller asks for it, one at a time, and closes it on
 * the sheet's own request.
 */
#include "mvvm/pc_home/scan_diff_presenter.h"

#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/widgets/sheet_page/scan_diff_sheet_page.h"

ScanDiffPresenter::ScanDiffPresenter(PcHomeController *controller, QWidget *host)
    : QObject(host), m_controller(controller), m_host(host)
{
    connect(controller, &PcHomeController::scanDiffRequested, this, &ScanDiffPresenter::_show);
}

ScanDiffSheetPage *ScanDiffPresenter::sheet() const
{
    return m_page;
}

bool ScanDiffPresenter::close()
{
    return m_sheets.closeTopSheet();
}

void ScanDiffPresenter::_show()
{
    if (m_page && m_sheets.topSheet())
        return; // already on display
    auto *page = new ScanDiffSheetPage(m_controller);
    m_page = page;
    // The lambda captures its own page, so a close request dismisses the sheet that sent it, not
    // whichever is on top.
    connect(page, &ScanDiffSheetPage::closeRequested, this, [this, page] { m_sheets.dismissSheetOf(page); });
    m_sheets.present(m_host, page);
}
