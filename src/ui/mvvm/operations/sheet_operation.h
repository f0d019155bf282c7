#pragma once

#include "mvvm/operations/operation.h"
#include "mvvm/view_controller.h"

#include <QList>

class BatchRunner;
class OperationHost;
struct MachineLogModel;

// Base of the operations with a sheet: the sheet's form state lives here, its views bind to
// this object's refresh(viewIds), and the operation starts from the selection and the session
// of its host. reset() runs whenever the sheet goes away.
class SheetOperation : public ViewController {
    Q_OBJECT
public:
    SheetOperation(Operation operation, OperationHost *host, QObject *parent = nullptr);

    Operation operation() const { return m_operation; }
    // The operation's name (translation key): the title of its progress and summary.
    QString titleKey() const { return Operations::titleKey(m_operation); }
    // The sheet went away (closed by the operator, or done): the form state it should not keep.
    virtual void reset() = 0;

signals:
    // The sheet served its purpose (the run started, or ended for a sheet that stays while it
    // runs): the screen closes it if it still shows.
    void sheetDone();

protected:
    OperationHost *host() const { return m_host; }
    BatchRunner *runner() const;
    QList<MachineLogModel> selection() const;
    // "请选择机器" when nothing is selected; false then.
    bool requireSelection() const;
    // The ids of the selected rows for the log: "[3, 7]".
    QString selectedIdsText() const;

private:
    Operation m_operation;
    OperationHost *m_host;
};
