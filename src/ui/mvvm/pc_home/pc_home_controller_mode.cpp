// The mode switch of the home controller: the chosen work mode, the power level of the power
// mode, the restart choice, the confirmation, then the run whose every mode command must be
// acknowledged by the miner.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/batch_runner.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/binding/sheet_form.h"
#include "utils/logger.h"

#include <algorithm>
#include <exception>

const QList<KeyValueModel> &PcHomeController::modeList()
{
    static const QList<KeyValueModel> modes{
        {QStringLiteral("1"), QStringLiteral("正常模式")},
        {QStringLiteral("2"), QStringLiteral("高性能模式")},
        {kPowerMode, QStringLiteral("Power模式")},
    };
    return modes;
}

SheetForm *PcHomeController::_makeSwitchModeForm()
{
    auto *form = new SheetForm(this);
    // Blanks alone would send a level command without a level.
    form->addField(kFieldPowerLevel, [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    });
    return form;
}

void PcHomeController::changeSwitchMode(const QString &key)
{
    const QList<KeyValueModel> &modes = modeList();
    if (std::none_of(modes.cbegin(), modes.cend(), [&key](const KeyValueModel &mode) { return mode.key == key; }))
        return;
    m_selectMode = key;
    // A level belongs to the mode it was typed for.
    m_switchModeForm->clear();
    update({kSwitchModeSheetPage});
}

QString PcHomeController::powerLevel() const
{
    return m_switchModeForm->text(kFieldPowerLevel).trimmed();
}

void PcHomeController::setRestartType(int value)
{
    if (value != kRestartYes && value != kRestartNo)
        return;
    m_restartType = value;
    update({kSwitchModeSheetPage});
}

void PcHomeController::saveSwitchMode()
{
    const bool powerMode = m_selectMode == kPowerMode;
    if (powerMode && !m_switchModeForm->validate())
        return;
    if (m_multipleMap.isEmpty()) {
        Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(QStringLiteral("请选择机器")));
        return;
    }
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("修改后机器会自动进行重启"))))
        return;
    Logger::log(QStringLiteral("切换模式, 点击确定了, 准备执行指令"));
    BatchRun *run = nullptr;
    try {
        run = m_batchRunner->saveSwitchMode(m_selectMode, powerMode ? powerLevel() : QString(), m_restartType,
                                            selectedRows());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("切换模式出现异常: ") + QString::fromUtf8(e.what()));
    }
    // Nothing was sent (no miner with an address): the sheet stays.
    if (!run)
        return;
    // The sheet closes, so a second press cannot send it all again; the run's progress shows
    // over the table until its summary.
    emit closeTopSheetRequested();
    _showRunProgress(run, m_operationKey);
}

void PcHomeController::_resetSwitchMode()
{
    // restartType is the operator's habit and stays; the mode and its level do not.
    m_selectMode = kDefaultMode;
    m_switchModeForm->clear();
    update({kSwitchModeSheetPage});
}
