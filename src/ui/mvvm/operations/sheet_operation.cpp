/*
 * Gives the sheet operations their access to the host: its session's batch runner and its selected
 * rows, both asked for anew at each call and not kept.
 */
#include "mvvm/operations/sheet_operation.h"

#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/operations/operation_host.h"

SheetOperation::SheetOperation(Operation operation, OperationHost *host, QObject *parent)
    : ViewController(parent), m_operation(operation), m_host(host)
{
}

// Null while the host has no session, so callers check it before use.
BatchRunner *SheetOperation::runner() const
{
    FarmSession *session = m_host->session();
    return session ? session->batchRunner() : nullptr;
}

QList<MachineLogModel> SheetOperation::selection() const
{
    return m_host->selectedRows();
}

bool SheetOperation::requireSelection() const
{
    if (!selection().isEmpty())
        return true;
    Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(QStringLiteral("请选择机器")));
    return false;
}

QString SheetOperation::selectedIdsText() const
{
    QStringList ids;
    // A row without an id keeps its place as a dash: 3, none and 7 give "[3, -, 7]".
    for (const MachineLogModel &row : selection())
        ids << (row.id ? QString::number(*row.id) : QStringLiteral("-"));
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}
