/*
 * Turns signals of the home controller, its row menu and its run summaries into sheets, snack bars
 * and menus over the host. The sheets go through one SheetStack, which the operation sheets share,
 * so closing the top sheet works across all of them. What is on screen is held in QPointers that
 * become null when the widget is destroyed, which is how later requests know whether something is
 * still there. Choices made in these widgets go back to the controller or its helpers, and
 * rebuild() brings refreshed data to the chooser and the detail page.
 */
#include "mvvm/pc_home/home_sheet_presenter.h"

#include "i18n/tr.h"
#include "mvvm/operations/operation_sheets.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/row_menu.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_home/widgets/sheet_page/custom_columns_sheet_page.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"
#include "responsive/modal_sheet.h"
#include "responsive/responsive_widget.h"
#include "widget/snack_bar.h"

#include <QMenu>

HomeSheetPresenter::HomeSheetPresenter(PcHomeController *controller, QWidget *host)
    : QObject(host), m_controller(controller), m_host(host)
{
    connect(controller, &PcHomeController::closeTopSheetRequested, this, &HomeSheetPresenter::closeTopSheet);
    connect(controller, &PcHomeController::openColumnChooserRequested, this, &HomeSheetPresenter::_showColumnChooser);
    connect(controller->rowMenu(), &RowMenu::machineDetailRequested, this, &HomeSheetPresenter::_showMachineDetail);
    connect(controller->summaries(), &RunSummaries::snackMessageRequested, this, &HomeSheetPresenter::_showSnackMessage);
    connect(controller->summaries(), &RunSummaries::noteRequested, this,
            [this](const QString &text) { SnackBar::showMessage(m_host, text); });
    connect(controller, &PcHomeController::noteRequested, this,
            [this](const QString &text) { SnackBar::showMessage(m_host, text); });
    connect(controller->rowMenu(), &RowMenu::contextMenuRequested, this, &HomeSheetPresenter::_showContextMenu);
    // Gets the same stack as the sheets opened here, so openSheets() and closeTopSheet() take in
    // the operation sheets as well.
    m_operationSheets = new OperationSheets(controller->operations(), &m_sheets, host);
}

QWidget *HomeSheetPresenter::operationSheet() const
{
    return m_operationSheets->sheet();
}

std::optional<Operation> HomeSheetPresenter::operation() const
{
    return m_operationSheets->operation();
}

CustomColumnsSheetPage *HomeSheetPresenter::columnChooser() const
{
    return m_columnChooser;
}

MachineDetailSheetPage *HomeSheetPresenter::detailPage() const
{
    return m_detailPage;
}

SnackBar *HomeSheetPresenter::snackBar() const
{
    return m_snackBar;
}

QList<ModalSheet *> HomeSheetPresenter::openSheets() const
{
    return m_sheets.openSheets();
}

ModalSheet *HomeSheetPresenter::topSheet() const
{
    return m_sheets.topSheet();
}

bool HomeSheetPresenter::closeTopSheet()
{
    return m_sheets.closeTopSheet();
}

// Only a page that still exists and whose id concerns the refresh is touched. The chooser is given
// the controller's current columns, while the detail page loads its data again itself.
void HomeSheetPresenter::rebuild(const QStringList &viewIds)
{
    if (m_columnChooser && PcHomeController::concerns(viewIds, PcHomeController::kCustomColumnsDialog))
        m_columnChooser->setModel(m_controller->customColumns());
    if (m_detailPage && PcHomeController::concerns(viewIds, PcHomeController::kMachineDetailSheetPage))
        m_detailPage->reload();
}

ModalSheet *HomeSheetPresenter::_present(QWidget *content)
{
    return m_sheets.present(m_host, content);
}

void HomeSheetPresenter::_dismissSheetOf(QWidget *content)
{
    m_sheets.dismissSheetOf(content);
}

void HomeSheetPresenter::_showColumnChooser()
{
    // A second request while the chooser exists refreshes it instead of stacking another one on
    // top.
    if (m_columnChooser) {
        m_columnChooser->setModel(m_controller->customColumns());
        return;
    }
    auto *page = new CustomColumnsSheetPage(m_controller->customColumns());
    m_columnChooser = page;
    // A change makes a round trip: the controller stores the columns and updates
    // kCustomColumnsDialog, and rebuild() with that id sets the stored model on the chooser again.
    connect(page, &CustomColumnsSheetPage::customColumnsChanged, m_controller,
            &PcHomeController::onChangeCustomColumns);
    connect(page, &CustomColumnsSheetPage::closeRequested, this, [this, page] { _dismissSheetOf(page); });
    _present(page);
}

void HomeSheetPresenter::_showMachineDetail(qint64 id)
{
    // The page may still ask for details after the controller has gone. done is then called with
    // an empty string, so the page gets an answer rather than waiting for one.
    QPointer<PcHomeController> controller = m_controller;
    MachineDetailSheetPage::DetailQuery query = [controller](const MachineLogModel &row,
                                                             std::function<void(const QString &)> done) {
        if (controller)
            controller->getNewMachineDetail(row, std::move(done));
        else
            done(QString());
    };
    auto *page =
        new MachineDetailSheetPage(id, std::move(query), DetailContent::daoReader(m_controller->machineLogDao()));
    // Each request makes a new page, and the pointer follows the latest, so rebuild() reloads that
    // one only.
    m_detailPage = page;
    // The chooser dismisses its own sheet, whereas this page's close request goes through the
    // controller.
    connect(page, &MachineDetailSheetPage::closeRequested, m_controller, &PcHomeController::closeDialog);
    _present(page);
}

void HomeSheetPresenter::_showSnackMessage(const QString &text, bool withCheckAction)
{
    SnackBar *bar = SnackBar::showMessage(m_host, text, withCheckAction ? QStringLiteral("查看失败列表") : QString(),
                                          withCheckAction ? QStringLiteral("导出失败列表") : QString());
    m_snackBar = bar;
    // Without a bar there is nothing to connect, and m_snackBar is already null.
    if (!bar)
        return;
    if (withCheckAction)
        bar->keepUntilClosed();
    RunSummaries *runs = m_controller->summaries();
    // The serial is fixed when the bar appears and travels with each click. A bar shown for run 7
    // still passes 7 after run 8 has begun, so RunSummaries can tell which run is meant.
    const quint64 serial = runs->serial();
    // The summary's list: every miner that needs a look, with its reason.
    bar->setDetails(runs->failureLines());
    // With runs as the context object, these connections end with it, so the captured raw pointer
    // is not used after its death.
    connect(bar, &SnackBar::actionTriggered, runs, [runs, serial] { runs->onCheckFailures(serial); });
    connect(bar, &SnackBar::secondActionTriggered, runs, [runs, serial] { runs->exportFailures(serial); });
    connect(bar, &SnackBar::closed, runs, [runs, serial] { runs->onClosed(serial); });
    // Independent of withCheckAction: a bar without the failure actions can still offer a retry,
    // and must then stay open long enough to be clicked.
    if (runs->canRetry()) {
        bar->keepUntilClosed(); // miners the change did not reach: as much a failure
        bar->addExtraAction(QStringLiteral("snack_bar_retry_action"), QStringLiteral("重试"));
        connect(bar, &SnackBar::extraActionTriggered, runs, [runs, serial] { runs->retry(serial); });
    }
}

void HomeSheetPresenter::_showContextMenu(const QPoint &globalPos, qint64 id, const QString &ip)
{
    // At most one row menu is open. Closing the old one also deletes it, through WA_DeleteOnClose.
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(m_host);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("homeRowMenu"));
    // Only the label is translated; the action's data and choose() keep the untranslated entry, so
    // the choice does not depend on the language. The id and address are copied, so the action
    // stays with the clicked row even if the table reloads under the menu.
    for (const QString &value : RowMenu::entries()) {
        QAction *action = menu->addAction(Tr::t(value));
        action->setData(value);
        connect(action, &QAction::triggered, m_controller->rowMenu(),
                [menu = m_controller->rowMenu(), id, ip, value] { menu->choose(id, ip, value); });
    }
    m_menu = menu;
    // popup() returns at once, so the menu cannot be deleted here and relies on deleting itself
    // when closed.
    menu->popup(globalPos);
}
