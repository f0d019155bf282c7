#include "mvvm/operations/send_command_operation.h"

#include "engine/send_command_run.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/operation_host.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <exception>

SendCommandOperation::SendCommandOperation(OperationHost *host, QObject *parent)
    : SheetOperation(Operation::SendCommand, host, parent), m_form(new SheetForm(this))
{
    // The engine refuses a command of blanks only; the operator is told so here instead of
    // a "发送" that silently does nothing.
    m_form->addField(kFieldCommand, [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    });
}

SendCommandRun *SendCommandOperation::run() const
{
    // Made on first use: the session (and its runner) may be given to the host after this.
    if (!m_run) {
        auto *self = const_cast<SendCommandOperation *>(this);
        m_run = new SendCommandRun(runner(), self);
        connect(m_run, &SendCommandRun::commandResultMapChanged, self, [self] { self->update({kSheet}); });
        connect(m_run, &SendCommandRun::isSendingChanged, self, [self] { self->update({kSheet}); });
    }
    return m_run;
}

QString SendCommandOperation::commandText() const
{
    return m_form->text(kFieldCommand);
}

QString SendCommandOperation::sendToText() const
{
    QStringList ips;
    for (const MachineLogModel &row : selection())
        ips << row.ip.value_or(QString());
    return Tr::t(QStringLiteral("发送到")) + QStringLiteral(": ") + ips.join(QStringLiteral(" , "));
}

void SendCommandOperation::start()
{
    if (!m_form->validate())
        return;
    const QList<MachineLogModel> rows = selection();
    if (rows.isEmpty())
        return;
    try {
        run()->sendCommand(commandText(), rows);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("发送指令出现异常: ") + QString::fromUtf8(e.what()));
    }
    update({kSheet});
}

bool SendCommandOperation::isSending() const
{
    return m_run && m_run->isSending();
}

const OrderedResultMap &SendCommandOperation::resultMap() const
{
    return run()->commandResultMap();
}

QString SendCommandOperation::resultText(const QString &value)
{
    // Only the markers are words of ours; a miner's reply is shown exactly as it came, even
    // when it happens to match a translation key.
    if (value == HiConstant::resultNoResponse() || value == HiConstant::resultFailed())
        return Tr::t(value);
    return value;
}

void SendCommandOperation::reset()
{
    // A send still going when the sheet closes is ended: its replies would fill the list of
    // the next sheet, which must open empty.
    if (m_run) {
        m_run->stop();
        m_run->clear();
    }
    m_form->clear();
}
