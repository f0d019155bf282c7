#pragma once

#include "mvvm/operations/operation.h"

#include <QObject>

class BatchRun;
class ChangeIpOperation;
class ChangePoolOperation;
class OperationHost;
class SendCommandOperation;
class SheetOperation;
class SwitchModeOperation;
class UpgradeOperation;

// The batch operations of one home screen, over its host's selection and the farm session:
// the direct ones (LED, reboot, DHCP, static, sleep, wake) run at once, each of the others
// keeps its sheet's state in its own object. Nothing here shows a widget: a sheet is asked
// for with sheetRequested() and shown by the screen (OperationSheets).
class HomeOperations final : public QObject {
    Q_OBJECT
public:
    explicit HomeOperations(OperationHost *host, QObject *parent = nullptr);

    ChangePoolOperation *pool() const { return m_pool; }
    SwitchModeOperation *mode() const { return m_mode; }
    ChangeIpOperation *changeIp() const { return m_changeIp; }
    UpgradeOperation *upgrade() const { return m_upgrade; }
    SendCommandOperation *command() const { return m_command; }
    // The object behind an operation with a sheet; nullptr for a direct one.
    SheetOperation *sheetOf(Operation operation) const;

    // An action button: a direct operation runs on the selection, one with a sheet asks for it.
    void press(Operation operation);
    // Runs a direct operation on the selection: "请选择机器" when nothing is selected; the run
    // (shown by the host until its summary), or nullptr when nothing was sent.
    BatchRun *runDirect(Operation operation);
    // A sheet went away, however it was closed: what it started that still runs stops (the
    // LED watch, a command being sent) and every form forgets what it should not keep.
    void resetSheets();

signals:
    void sheetRequested(Operation operation);
    // This operation's sheet has served (its run started, or ended): closed if it shows.
    void sheetDone(Operation operation);

private:
    OperationHost *m_host;
    ChangePoolOperation *m_pool;
    SwitchModeOperation *m_mode;
    ChangeIpOperation *m_changeIp;
    UpgradeOperation *m_upgrade;
    SendCommandOperation *m_command;
};
