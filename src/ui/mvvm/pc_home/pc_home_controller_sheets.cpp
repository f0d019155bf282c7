// What the operation sheets of the home controller share: their engine parts and the reset
// of the operation state when a sheet goes away.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/firmware_upload.h"
#include "engine/led_watch.h"
#include "engine/send_command_run.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"

void PcHomeController::_constructSheets()
{
    connect(m_ledWatch, &LedWatch::alert, this,
            [](const QString &title, const QString &message) { Dialogs::alert(Tr::t(title), Tr::t(message)); });
    _connectUpgrade();
    m_sendCommandRun = new SendCommandRun(m_batchRunner, this);
    connect(m_sendCommandRun, &SendCommandRun::commandResultMapChanged, this, &PcHomeController::_onSendCommandChanged);
    connect(m_sendCommandRun, &SendCommandRun::isSendingChanged, this, &PcHomeController::_onSendCommandChanged);
}

void PcHomeController::onOperationSheetClosed()
{
    _resetOperationState();
}

void PcHomeController::_resetOperationState()
{
    _resetChangePool();
    _resetSwitchMode();
    _resetChangeIp();
    _resetUpgrade();
    _resetSendCommand();
}
