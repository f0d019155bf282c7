/*
 * Connects the change IP operation to its sheet: the constructor builds the body around one
 * widget, and later refreshes pass straight through rebuild() to that widget.
 */
#include "mvvm/operations/sheet/change_ip_sheet_page.h"

#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/sheet/change_ip_widget.h"

#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 16;
constexpr int kTopMargin = 5;
constexpr int kBottomMargin = 30;

} // namespace

ChangeIpSheetPage::ChangeIpSheetPage(ChangeIpOperation *operation, QWidget *parent)
    : SheetPage(QStringLiteral("更换IP"), kWidth, kWidth, parent), m_operation(operation)
{
    body()->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    body()->setSpacing(0);
    m_widget = new ChangeIpWidget(operation);
    body()->addWidget(m_widget);
    body()->addStretch(1);

    // Connected before open() and after m_widget exists, so a refresh emitted while opening
    // already finds a widget to update.
    connect(operation, &ViewController::refresh, this, &ChangeIpSheetPage::rebuild);
    // The grid starts from the selection as it stands when the sheet opens.
    operation->open();
}

void ChangeIpSheetPage::rebuild(const QStringList &viewIds)
{
    m_widget->rebuild(viewIds);
}
