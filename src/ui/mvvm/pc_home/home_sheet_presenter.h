#pragma once

#include "mvvm/operations/operation.h"
#include "responsive/sheet_stack.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <optional>

class CustomColumnsSheetPage;
class MachineDetailSheetPage;
class ModalSheet;
class OperationSheets;
class PcHomeController;

class QWidget;
class SnackBar;

// Answers the home controller's requests for things on screen: the column chooser, the
// machine detail sheet, the result snack bar and the row context menu.
// Sheets are presented over the host's window (ResponsiveWidget::showModalSheet) and kept
// in opening order, so "close the top sheet" closes the latest one still open.
// Nothing here waits: menus pop up and sheets open without a nested event loop.
class HomeSheetPresenter final : public QObject {
    Q_OBJECT
public:
    HomeSheetPresenter(PcHomeController *controller, QWidget *host);

    // Sheets still open (not closing), oldest first.
    QList<ModalSheet *> openSheets() const;
    ModalSheet *topSheet() const;
    // Dismisses the latest open sheet; false when none is open.
    bool closeTopSheet();

    CustomColumnsSheetPage *columnChooser() const;
    MachineDetailSheetPage *detailPage() const;
    // The operation sheet on display (change pool, switch mode, change IP, upgrade, send
    // command), or nullptr; its operation in operation().
    QWidget *operationSheet() const;
    std::optional<Operation> operation() const;
    SnackBar *snackBar() const;
    QMenu *contextMenu() const { return m_menu; }

    // The controller's refresh: the chooser's chips and the detail view follow it.
    void rebuild(const QStringList &viewIds);

private:
    ModalSheet *_present(QWidget *content);
    void _showColumnChooser();
    void _showMachineDetail(qint64 id);
    void _showSnackMessage(const QString &text, bool withCheckAction);
    void _showContextMenu(const QPoint &globalPos, qint64 id, const QString &ip);
    void _dismissSheetOf(QWidget *content);

    PcHomeController *m_controller;
    QWidget *m_host;
    SheetStack m_sheets;
    QPointer<CustomColumnsSheetPage> m_columnChooser;
    QPointer<MachineDetailSheetPage> m_detailPage;
    OperationSheets *m_operationSheets = nullptr;
    QPointer<SnackBar> m_snackBar;
    QPointer<QMenu> m_menu;
};
