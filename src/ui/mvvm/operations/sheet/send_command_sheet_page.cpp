/*
 * Lays out the command form and the reply list once, then only refreshes their contents. The
 * command field is tied to the operation's form and the send button starts the operation directly.
 * Its refresh signal leads back to rebuild(), which reads the sending flag, the targets and the
 * replies from it again. The button text and the reply heading are set in _retranslate(), which
 * runs at construction and again on a language change.
 */
#include "mvvm/operations/sheet/send_command_sheet_page.h"

#include "engine/ordered_result_map.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form_binding.h"
#include "mvvm/operations/send_command_operation.h"
#include "mvvm/operations/sheet/command_result_list.h"
#include "style/theme.h"
#include "widget/linear_progress_indicator.h"
#include "widget/sheet_top_bar.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SendCommandSheetPage::SendCommandSheetPage(SendCommandOperation *operation, QWidget *parent)
    : SheetPage(QStringLiteral("指令"), kWidth, kWidth, parent), m_operation(operation)
{
    // The top bar becomes a column: the progress bar, a little space, the title row.
    m_progress = new LinearProgressIndicator(this);
    m_progress->setObjectName(QStringLiteral("send_command_progress"));
    m_progress->hide();
    // Index 0 puts the bar above everything already in the sheet's own layout. The cast gives null
    // for any other kind of layout, and the bar is then left out of it.
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(0, m_progress);
    topBar()->layout()->setContentsMargins(0, kTitleSpace, 0, SheetTopBar::kBottomMargin);

    body()->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    body()->setSpacing(kFormSpacing);

    auto *form = new QVBoxLayout;
    form->setContentsMargins(kSideInset, 0, kSideInset, 0);
    form->setSpacing(kFormSpacing);
    m_command = new TextFormWidget(this);
    m_command->setObjectName(QStringLiteral("send_command_input"));
    m_command->setLabelKey(QStringLiteral("指令"));
    m_command->setKeyboardType(TextFormWidget::KeyboardType::Multiline);
    m_command->setLines(3, 3);
    SheetFormBinding::bind(m_command, operation->form(), SendCommandOperation::kFieldCommand);
    form->addWidget(m_command);

    m_sendTo = new TextFormWidget(this);
    m_sendTo->setObjectName(QStringLiteral("send_command_send_to"));
    m_sendTo->setReadOnly(true);
    m_sendTo->setLines(1, 3);
    m_sendTo->setContentPadding(QMargins(8, 8, 8, 8));
    form->addWidget(m_sendTo);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("send_command_send"));
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setMinimumSize(120, 40);
    // The page keeps no sending state of its own: the click goes to the operation, and the
    // progress bar follows from isSending() in rebuild().
    connect(m_send, &QPushButton::clicked, operation, &SendCommandOperation::start);
    buttons->addWidget(m_send);
    form->addLayout(buttons);
    body()->addLayout(form);

    m_responseTitle = new TextWidget(QString(), this);
    m_responseTitle->setObjectName(QStringLiteral("send_command_response_title"));
    m_responseTitle->setTextStyle(kResponsePixelSize, QFont::Medium);
    m_responseTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(kSideInset, 0, kSideInset, 0);
    title->addWidget(m_responseTitle, 1);
    body()->addLayout(title);

    auto *list = new QVBoxLayout;
    list->setContentsMargins(kSideInset, 0, kSideInset, kListBottom);
    m_results = new CommandResultList(this);
    list->addWidget(m_results);
    body()->addLayout(list);
    body()->addStretch(1);

    connect(operation, &ViewController::refresh, this, &SendCommandSheetPage::rebuild);
    // Both calls need the widgets created above: _retranslate() writes to m_send and
    // m_responseTitle, rebuild() to m_progress, m_sendTo and m_results.
    _retranslate();
    rebuild({});
}

void SendCommandSheetPage::rebuild(const QStringList &viewIds)
{
    // A refresh meant for other views ends here, before the reply list is put together again.
    if (!ViewController::concerns(viewIds, SendCommandOperation::kSheet))
        return;
    m_progress->setVisible(m_operation->isSending());
    m_sendTo->setText(m_operation->sendToText());
    // The complete list is built anew on each refresh, in the order resultMap() gives its entries,
    // with each stored value passed through resultText() first.
    QList<CommandResultList::Entry> entries;
    for (const KeyValueModel &result : m_operation->resultMap().entries())
        entries.append({result.key, SendCommandOperation::resultText(result.value.toString())});
    m_results->setEntries(entries);
}

void SendCommandSheetPage::_retranslate()
{
    m_send->setText(Tr::t(QStringLiteral("发送")));
    m_responseTitle->setText(Tr::t(QStringLiteral("响应")) + QStringLiteral(": "));
}

// Qt sends LanguageChange when a translator is installed or removed. The two fixed texts are
// renewed first; the sheet's own id is then passed to rebuild() so that its view filter lets the
// call through. Other event types change nothing here.
void SendCommandSheetPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _retranslate();
        // The targets' label and "未响应" are words of the current language too.
        rebuild({SendCommandOperation::kSheet});
    }
    // The base class gets every event, a handled language change included.
    SheetPage::changeEvent(event);
}
