/*
 * Lays out the upgrade view and ties it to its UpgradeOperation in both directions. What the
 * operator does goes straight to the operation's slots; what the operation changes comes back
 * through rebuild(), which reads the state anew for the parts named. The view decides nothing
 * itself, not even whether the button may be pressed.
 */
#include "mvvm/operations/sheet/upgrade_widget.h"

#include "i18n/tr.h"
#include "mvvm/operations/upgrade_operation.h"
#include "mvvm/operations/sheet/upgrade_drop_area.h"
#include "mvvm/operations/sheet/upgrade_response_list.h"
#include "mvvm/operations/sheet/upgrade_send_to_box.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kDescriptionGap = 10;
constexpr int kSendToGap = 20;
constexpr int kButtonGap = 15;

} // namespace

UpgradeWidget::UpgradeWidget(UpgradeOperation *operation, QWidget *parent) : QWidget(parent), m_operation(operation)
{
    setObjectName(QStringLiteral("upgrade_widget"));
    // The height is fixed, so a long run scrolls inside the result list instead of stretching the
    // sheet.
    setFixedHeight(kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_description = new TextWidget(QString(), this);
    m_description->setTextKey(QStringLiteral("机器升级描述"));
    column->addWidget(m_description);
    column->addSpacing(kDescriptionGap);

    m_dropArea = new UpgradeDropArea(this);
    connect(m_dropArea, &UpgradeDropArea::uploadRequested, operation, &UpgradeOperation::pickFile);
    connect(m_dropArea, &UpgradeDropArea::removeRequested, operation, &UpgradeOperation::removeFile);
    connect(m_dropArea, &UpgradeDropArea::fileDropped, operation, &UpgradeOperation::dropFile);
    column->addWidget(m_dropArea);
    column->addSpacing(kSendToGap);

    m_sendTo = new UpgradeSendToBox(this);
    m_sendTo->setObjectName(QStringLiteral("upgrade_send_to_input"));
    column->addWidget(m_sendTo);
    column->addSpacing(kButtonGap);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    m_upgrade = new QPushButton(this);
    m_upgrade->setObjectName(QStringLiteral("upgrade_button"));
    m_upgrade->setCursor(Qt::PointingHandCursor);
    m_upgrade->setMinimumWidth(120);
    Tr::bindText(m_upgrade, QStringLiteral("升级"));
    connect(m_upgrade, &QPushButton::clicked, operation, &UpgradeOperation::start);
    buttonRow->addWidget(m_upgrade);
    column->addLayout(buttonRow);

    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it.
    m_response = new UpgradeResponseList;
    m_responseScroll = new QScrollArea(this);
    m_responseScroll->setFrameShape(QFrame::NoFrame);
    m_responseScroll->setWidgetResizable(true);
    m_responseScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_responseScroll->viewport()->setAutoFillBackground(false);
    m_responseScroll->setWidget(m_response);
    // Has to follow setWidget(), which switches the widget's background filling on.
    m_response->setAutoFillBackground(false);
    // The only stretching item: the list gets the height the parts above leave.
    column->addWidget(m_responseScroll, 1);

    // The target list follows the language of its "发送到".
    Tr::bind(m_sendTo, [this] { rebuild({UpgradeOperation::kSendToInput}); });
    rebuild({});
}

void UpgradeWidget::rebuild(const QStringList &viewIds)
{
    if (ViewController::concerns(viewIds, UpgradeOperation::kUploadButton))
        m_dropArea->setFileName(m_operation->fileName());
    if (ViewController::concerns(viewIds, UpgradeOperation::kSendToInput)) {
        const QString text = m_operation->sendToText();
        // Setting equal text would still drop the operator's text selection and scroll position.
        if (m_sendTo->toPlainText() != text)
            m_sendTo->setPlainText(text);
        // The button has no part name of its own; it is refreshed with the target list, which the
        // operation therefore names whenever the upload or the run changes.
        m_upgrade->setEnabled(m_operation->canUpgrade());
    }
    if (ViewController::concerns(viewIds, UpgradeOperation::kResponse))
        m_response->setEntries(m_operation->results());
}
