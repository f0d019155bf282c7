#include "mvvm/pc_home/widgets/sheet_page/upgrade_sheet_page.h"

#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/widgets/sheet_page/upgrade_widget.h"

#include <QVBoxLayout>

UpgradeSheetPage::UpgradeSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("升级"), kWidth, kWidth, parent), m_controller(controller)
{
    setObjectName(QStringLiteral("upgrade_sheet_page"));
    body()->setContentsMargins(20, 5, 20, 30);
    m_widget = new UpgradeWidget(controller, this);
    body()->addWidget(m_widget);
    connect(controller, &ViewController::refresh, this, &UpgradeSheetPage::rebuild);
    controller->onUpgradeSheetOpened();
}

void UpgradeSheetPage::rebuild(const QStringList &viewIds)
{
    m_widget->rebuild(viewIds);
}
