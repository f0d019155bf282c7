/*
 * Owns the five sheet operations and routes a pressed button either to a sheet request or straight
 * to the batch runner. Operations::hasSheet() decides the route, and sheetOf() maps an operation
 * to the object that keeps its state. Each object's sheetDone is passed on with its operation
 * attached, so one listener can serve all five. When a sheet goes away, resetSheets() clears every
 * one of them.
 */
#include "mvvm/operations/home_operations.h"

#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/change_pool_operation.h"
#include "mvvm/operations/operation_host.h"
#include "mvvm/operations/send_command_operation.h"
#include "mvvm/operations/switch_mode_operation.h"
#include "mvvm/operations/upgrade_operation.h"
#include "utils/logger.h"

#include <exception>

HomeOperations::HomeOperations(OperationHost *host, QObject *parent)
    : QObject(parent),
      m_host(host),
      m_pool(new ChangePoolOperation(host, this)),
      m_mode(new SwitchModeOperation(host, this)),
      m_changeIp(new ChangeIpOperation(host, this)),
      m_upgrade(new UpgradeOperation(host, this)),
      m_command(new SendCommandOperation(host, this))
{
    // The casts give the braced list a single element type; the five pointers have different
    // classes, so the loop could not deduce one without them.
    for (SheetOperation *sheet : {static_cast<SheetOperation *>(m_pool), static_cast<SheetOperation *>(m_mode),
                                  static_cast<SheetOperation *>(m_changeIp), static_cast<SheetOperation *>(m_upgrade),
                                  static_cast<SheetOperation *>(m_command)}) {
        connect(sheet, &SheetOperation::sheetDone, this, [this, sheet] { emit sheetDone(sheet->operation()); });
    }
}

SheetOperation *HomeOperations::sheetOf(Operation operation) const
{
    // Has to agree with Operations::hasSheet(): an operation that has a sheet there but no case
    // here would yield nullptr.
    switch (operation) {
    case Operation::ChangePool:
        return m_pool;
    case Operation::SwitchMode:
        return m_mode;
    case Operation::ChangeIp:
        return m_changeIp;
    case Operation::Upgrade:
        return m_upgrade;
    case Operation::SendCommand:
        return m_command;
    default:
        return nullptr;
    }
}

void HomeOperations::press(Operation operation)
{
    Logger::log(QStringLiteral("点击按钮: ") + Operations::code(operation) + QStringLiteral(", value: ") +
                Operations::titleKey(operation));
    // Nothing can run without the farm session (a screen made before start-up registered it).
    if (!m_host->session()) {
        Logger::log(QStringLiteral("没有场地会话, 操作未执行"));
        return;
    }
    if (Operations::hasSheet(operation))
        emit sheetRequested(operation);
    else
        runDirect(operation);
}

BatchRun *HomeOperations::runDirect(Operation operation)
{
    // This method is public and can be called without press(), so it repeats the sheet test here
    // and the session test below.
    if (Operations::hasSheet(operation))
        return nullptr;
    // Taken once, so the rows that were checked are the rows that are sent. An empty selection is
    // reported before the session is looked at.
    const QList<MachineLogModel> rows = m_host->selectedRows();
    if (rows.isEmpty()) {
        Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(QStringLiteral("请选择机器")));
        return nullptr;
    }
    FarmSession *session = m_host->session();
    if (!session)
        return nullptr;
    BatchRun *run = nullptr;
    // An exception is logged and leaves run null, so the caller gets the same answer as when the
    // runner starts nothing.
    try {
        run = session->batchRunner()->commonCommandAction(Operations::code(operation), rows);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("执行指令出现异常: ") + QString::fromUtf8(e.what()));
    }
    // Nothing was sent (the runner said why): no progress to show.
    if (run)
        m_host->showRunProgress(run, Operations::titleKey(operation));
    return run;
}

void HomeOperations::resetSheets()
{
    // All five are reset, whichever sheet was closed. The result of sheetOf() is used unchecked,
    // so an operation listed here needs its case there.
    for (Operation operation : {Operation::ChangePool, Operation::SwitchMode, Operation::ChangeIp, Operation::Upgrade,
                                Operation::SendCommand})
        sheetOf(operation)->reset();
}
