/*
 * Puts the upgrade view into a sheet and passes the operation's refreshes on to it, keeping no
 * upgrade state of its own.
 */
#include "mvvm/operations/sheet/upgrade_sheet_page.h"

#include "mvvm/operations/upgrade_operation.h"
#include "mvvm/operations/sheet/upgrade_widget.h"

#include <QVBoxLayout>

UpgradeSheetPage::UpgradeSheetPage(UpgradeOperation *operation, QWidget *parent)
    : SheetPage(QStringLiteral("升级"), kWidth, kWidth, parent), m_operation(operation)
{
    setObjectName(QStringLiteral("upgrade_sheet_page"));
    body()->setContentsMargins(20, 5, 20, 30);
    m_widget = new UpgradeWidget(operation, this);
    body()->addWidget(m_widget);
    connect(operation, &ViewController::refresh, this, &UpgradeSheetPage::rebuild);
    // Comes after the connect, so that the refresh sent by open() already reaches the view.
    operation->open();
}

void UpgradeSheetPage::rebuild(const QStringList &viewIds)
{
    m_widget->rebuild(viewIds);
}
