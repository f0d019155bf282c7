#pragma once

#include "mvvm/operations/sheet_operation.h"

#include <QString>

class OrderedResultMap;
class SendCommandRun;
class SheetForm;

// "发送指令": one typed command to every selected miner, each reply listed by address. The
// run itself is the engine's SendCommandRun, one per sheet host.
class SendCommandOperation final : public SheetOperation {
    Q_OBJECT
public:
    static inline const QString kSheet = QStringLiteral("send_command_sheet");
    // Field of the command in form().
    static inline const QString kFieldCommand = QStringLiteral("command");

    explicit SendCommandOperation(OperationHost *host, QObject *parent = nullptr);

    // The sheet's command input: required, and a text of blanks only counts as empty.
    SheetForm *form() const { return m_form; }
    // The command as typed: it is sent exactly so.
    QString commandText() const;
    // "发送到: " + the selected addresses joined with " , ", as the selection stands now.
    QString sendToText() const;
    // "发送": validates the form, then sends the command to every selected miner (nothing
    // without a selection); replies are kept by address as they arrive. The sheet stays open.
    void start();
    // A send is in progress (the sheet's progress bar).
    bool isSending() const;
    // The replies by address: a miner's reply, or "未响应"; a later send replaces entries in place.
    const OrderedResultMap &resultMap() const;
    // What the response list shows for a result: a result marker translated, a reply as it is.
    static QString resultText(const QString &value);
    SendCommandRun *run() const;
    void reset() override;

private:
    SheetForm *m_form;
    mutable SendCommandRun *m_run = nullptr;
};
