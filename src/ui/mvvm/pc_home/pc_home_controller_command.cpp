// The "发送指令" sheet of the home controller: one typed command to every selected miner,
// each reply listed by IP. The run itself is the engine's SendCommandRun.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/send_command_run.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <exception>

SheetForm *PcHomeController::_makeCommandForm()
{
    auto *form = new SheetForm(this);
    // The engine refuses a command of blanks only; the operator is told so here instead of
    // a "发送" that silently does nothing.
    form->addField(kFieldCommand, [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    });
    return form;
}

QString PcHomeController::commandText() const
{
    return m_commandForm->text(kFieldCommand);
}

void PcHomeController::_buildSendTo()
{
    QStringList ips;
    ips.reserve(m_multipleMap.size());
    for (const GridRow &row : m_multipleMap.values())
        ips << PcTableDataSource::bareIp(row);
    m_sendToText = Tr::t(QStringLiteral("发送到")) + QStringLiteral(": ") + ips.join(QStringLiteral(" , "));
}

void PcHomeController::sendCommand()
{
    if (!m_commandForm->validate())
        return;
    if (m_multipleMap.isEmpty())
        return;
    try {
        m_sendCommandRun->sendCommand(commandText(), selectedRows());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("发送指令出现异常: ") + QString::fromUtf8(e.what()));
    }
    update({kSendCommandSheet});
}

bool PcHomeController::isSending() const
{
    return m_sendCommandRun && m_sendCommandRun->isSending();
}

const OrderedResultMap &PcHomeController::commandResultMap() const
{
    return m_sendCommandRun->commandResultMap();
}

QString PcHomeController::commandResultText(const QString &value)
{
    // Only the markers are words of ours; a miner's reply is shown exactly as it came, even
    // when it happens to match a translation key.
    if (value == HiConstant::resultNoResponse() || value == HiConstant::resultFailed())
        return Tr::t(value);
    return value;
}

void PcHomeController::_onSendCommandChanged()
{
    update({kSendCommandSheet});
}

void PcHomeController::_resetSendCommand()
{
    // A send still going when the sheet closes is ended: its replies would fill the list of
    // the next sheet, which must open empty.
    if (m_sendCommandRun) {
        m_sendCommandRun->stop();
        m_sendCommandRun->clear();
    }
    m_commandForm->clear();
    m_sendToText.clear();
}
