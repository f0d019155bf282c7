/*
 * Places a ChangeIpWidget in the sheet's body and passes the view ids of each controller refresh
 * on to it.
 */
#include "mvvm/pc_home/widgets/sheet_page/change_ip_sheet_page.h"

#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/widgets/sheet_page/change_ip_widget.h"

#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 16;
constexpr int kTopMargin = 5;
constexpr int kBottomMargin = 30;

} // namespace

ChangeIpSheetPage::ChangeIpSheetPage(PcHomeController *controller, QWidget *parent)
    : SheetPage(QStringLiteral("更换IP"), kWidth, kWidth, parent), m_controller(controller)
{
    body()->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    body()->setSpacing(0);
    m_widget = new ChangeIpWidget(controller);
    body()->addWidget(m_widget);
    body()->addStretch(1);

    // Connected once the widget exists and before the controller prepares the dialog, so a refresh
    // raised during that call already has a widget to rebuild.
    connect(controller, &ViewController::refresh, this, &ChangeIpSheetPage::rebuild);
    // The grid starts from the selection as it stands when the sheet opens.
    controller->_buildChangeIpDialog();
}

void ChangeIpSheetPage::rebuild(const QStringList &viewIds)
{
    m_widget->rebuild(viewIds);
}
