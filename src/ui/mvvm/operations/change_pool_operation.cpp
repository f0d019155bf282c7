/*
 * Drives a pool change from the chosen configuration to a started run. The sheet's calls store an
 * id and a worker name form and ask the views to refresh. start() then looks the id up again in
 * the current pool list, checks the selection, asks for confirmation and hands pool, form and
 * miners to the batch runner. A return without sheetDone leaves the sheet open for another try.
 */
#include "mvvm/operations/change_pool_operation.h"

#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "model/pool_model.h"
#include "mvvm/operations/operation_host.h"
#include "service/place_service.h"
#include "utils/logger.h"

#include <algorithm>
#include <exception>

ChangePoolOperation::ChangePoolOperation(OperationHost *host, QObject *parent)
    : SheetOperation(Operation::ChangePool, host, parent)
{
}

QList<PoolModel> ChangePoolOperation::poolList() const
{
    FarmSession *session = host()->session();
    const PlaceService *places = session ? session->placeService() : nullptr;
    // A host without a session, or a session without a place service, gives an empty list, which
    // start() treats like having no configuration.
    return places ? places->pools()->poolList() : QList<PoolModel>();
}

void ChangePoolOperation::selectPool(const PoolModel &pool)
{
    m_selectPoolId = pool.id.value_or(QString());
    update({kSheet});
}

void ChangePoolOperation::setWorkType(int value)
{
    // A value of 3, for instance, leaves both the stored form and the views as they were.
    if (value != kWorkTypeWorkerIp && value != kWorkTypeWorker)
        return;
    m_workType = value;
    update({kSheet});
}

void ChangePoolOperation::start()
{
    Logger::log(QStringLiteral("更改矿池 selectPoolId = ") + m_selectPoolId + QStringLiteral("  multipleMap = ") +
                selectedIdsText());
    const QList<PoolModel> pools = poolList();
    if (pools.isEmpty()) {
        host()->openPoolSettings();
        emit sheetDone();
        return;
    }
    // A stored pool without an id also reads as an empty string here, so without the isEmpty()
    // test "nothing chosen" would match such a pool.
    const auto chosen = std::find_if(pools.cbegin(), pools.cend(), [this](const PoolModel &pool) {
        return !m_selectPoolId.isEmpty() && pool.id.value_or(QString()) == m_selectPoolId;
    });
    if (chosen == pools.cend()) {
        // Nothing chosen, or the chosen configuration is no longer stored.
        if (!m_selectPoolId.isEmpty()) {
            m_selectPoolId.clear();
            update({kSheet});
        }
        Dialogs::alert(Tr::t(QStringLiteral("错误")), Tr::t(QStringLiteral("请选择矿池")));
        return;
    }
    if (!requireSelection())
        return;
    // The miners restart without asking: the operator confirms that here.
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("修改矿池后机器会自动进行重启"))))
        return;
    Logger::log(QStringLiteral("设置矿池, 点击确定了, 准备执行指令"));
    const PoolModel pool = *chosen;
    // Stays null when there is no runner, when changePool() returns null and when it throws; all
    // three end at the same check below.
    BatchRun *run = nullptr;
    try {
        if (BatchRunner *batch = runner())
            run = batch->changePool(pool, m_workType, selection());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("更改矿池出现异常: ") + QString::fromUtf8(e.what()));
    }
    // Nothing was sent (no miner with an address): the sheet stays for another choice.
    if (!run)
        return;
    // Sent before the progress is shown, so the sheet is asked to close first. Closing can lead to
    // reset(), which is harmless now because the run has already been created from the choice.
    emit sheetDone();
    host()->showRunProgress(run, titleKey());
}

void ChangePoolOperation::reset()
{
    // workType is the operator's habit and stays; the chosen configuration does not.
    m_selectPoolId.clear();
    update({kSheet});
}
