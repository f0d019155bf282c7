#pragma once

#include "widget/sheet_page.h"

#include <QStringList>

class CommandResultList;
class SendCommandOperation;
class QPushButton;
class LinearProgressIndicator;
class TextFormWidget;
class TextWidget;

// The "发送指令" sheet (700 wide): the progress bar over the title while a send is in
// progress; the command input (three lines, required), the read-only list of the target
// addresses and "发送"; then "响应: " and each miner's reply under its IP. The body is
// rebuilt on the refresh of "send_command_sheet". Closing goes through the operation,
// which forgets the command, the targets and the replies.
class SendCommandSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int kWidth = 700;
    static constexpr int kBodyMargin = 16;
    static constexpr int kSideInset = 20; // of the form, the title and the list
    static constexpr int kFormSpacing = 20;
    static constexpr int kListBottom = 50;
    static constexpr int kTitleSpace = 13; // between the progress bar and the title row
    static constexpr int kResponsePixelSize = 15;

    explicit SendCommandSheetPage(SendCommandOperation *operation, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    LinearProgressIndicator *progressBar() const { return m_progress; }
    TextFormWidget *commandInput() const { return m_command; }
    TextFormWidget *sendToField() const { return m_sendTo; }
    QPushButton *sendButton() const { return m_send; }
    TextWidget *responseTitle() const { return m_responseTitle; }
    CommandResultList *resultList() const { return m_results; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();

    SendCommandOperation *m_operation;
    LinearProgressIndicator *m_progress = nullptr;
    TextFormWidget *m_command = nullptr;
    TextFormWidget *m_sendTo = nullptr;
    QPushButton *m_send = nullptr;
    TextWidget *m_responseTitle = nullptr;
    CommandResultList *m_results = nullptr;
};
