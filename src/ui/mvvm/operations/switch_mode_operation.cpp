#include "mvvm/operations/switch_mode_operation.h"

#include "engine/batch_runner.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/operation_host.h"
#include "utils/logger.h"

#include <algorithm>
#include <exception>

SwitchModeOperation::SwitchModeOperation(OperationHost *host, QObject *parent)
    : SheetOperation(Operation::SwitchMode, host, parent), m_form(new SheetForm(this))
{
    // Blanks alone would send a level command without a level.
    m_form->addField(kFieldPowerLevel, [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    });
}

const QList<KeyValueModel> &SwitchModeOperation::modeList()
{
    static const QList<KeyValueModel> modes{
        {QStringLiteral("1"), QStringLiteral("正常模式")},
        {QStringLiteral("2"), QStringLiteral("高性能模式")},
        {kPowerMode, QStringLiteral("Power模式")},
    };
    return modes;
}

void SwitchModeOperation::changeSwitchMode(const QString &key)
{
    const QList<KeyValueModel> &modes = modeList();
    if (std::none_of(modes.cbegin(), modes.cend(), [&key](const KeyValueModel &mode) { return mode.key == key; }))
        return;
    m_selectMode = key;
    // A level belongs to the mode it was typed for.
    m_form->clear();
    update({kSheet});
}

QString SwitchModeOperation::powerLevel() const
{
    return m_form->text(kFieldPowerLevel).trimmed();
}

void SwitchModeOperation::setRestartType(int value)
{
    if (value != kRestartYes && value != kRestartNo)
        return;
    m_restartType = value;
    update({kSheet});
}

void SwitchModeOperation::start()
{
    const bool powerMode = m_selectMode == kPowerMode;
    if (powerMode && !m_form->validate())
        return;
    if (!requireSelection())
        return;
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("修改后机器会自动进行重启"))))
        return;
    Logger::log(QStringLiteral("切换模式, 点击确定了, 准备执行指令"));
    BatchRun *run = nullptr;
    try {
        if (BatchRunner *batch = runner())
            run = batch->saveSwitchMode(m_selectMode, powerMode ? powerLevel() : QString(), m_restartType, selection());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("切换模式出现异常: ") + QString::fromUtf8(e.what()));
    }
    // Nothing was sent (no miner with an address): the sheet stays.
    if (!run)
        return;
    // The sheet closes, so a second press cannot send it all again; the run's progress shows
    // over the table until its summary.
    emit sheetDone();
    host()->showRunProgress(run, titleKey());
}

void SwitchModeOperation::reset()
{
    // restartType is the operator's habit and stays; the mode and its level do not.
    m_selectMode = kDefaultMode;
    m_form->clear();
    update({kSheet});
}
