// The pool change of the home controller: the chosen configuration and worker name form,
// the checks and the confirmation, then the run (three pool commands and a reboot per miner).
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/batch_runner.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "model/pool_model.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "utils/logger.h"

#include <algorithm>
#include <exception>

QList<PoolModel> PcHomeController::poolList() const
{
    const PlaceService *places = _placeService();
    return places ? places->pools()->poolList() : QList<PoolModel>();
}

void PcHomeController::selectPool(const PoolModel &pool)
{
    m_selectPoolId = pool.id.value_or(QString());
    update({kChangePoolSheetPage});
}

void PcHomeController::setWorkType(int value)
{
    if (value != kWorkTypeWorkerIp && value != kWorkTypeWorker)
        return;
    m_workType = value;
    update({kChangePoolSheetPage});
}

void PcHomeController::changePool()
{
    Logger::log(QStringLiteral("更改矿池 selectPoolId = ") + m_selectPoolId + QStringLiteral("  multipleMap = ") +
                _selectedIdsText());
    const QList<PoolModel> pools = poolList();
    if (pools.isEmpty()) {
        try {
            _showSettingsCategory(PcSettingController::kPool);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("更改矿池 条件校验代码执行异常异常") + QString::fromUtf8(e.what()));
        }
        closeDialog();
        return;
    }
    const QString errorTitle = Tr::t(QStringLiteral("错误"));
    const auto chosen = std::find_if(pools.cbegin(), pools.cend(), [this](const PoolModel &pool) {
        return !m_selectPoolId.isEmpty() && pool.id.value_or(QString()) == m_selectPoolId;
    });
    if (chosen == pools.cend()) {
        // Nothing chosen, or the chosen configuration is no longer stored.
        if (!m_selectPoolId.isEmpty()) {
            m_selectPoolId.clear();
            update({kChangePoolSheetPage});
        }
        Dialogs::alert(errorTitle, Tr::t(QStringLiteral("请选择矿池")));
        return;
    }
    if (m_multipleMap.isEmpty()) {
        Dialogs::alert(errorTitle, Tr::t(QStringLiteral("请选择机器")));
        return;
    }
    // The miners restart without asking: the operator confirms that here.
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("注意")), Tr::t(QStringLiteral("修改矿池后机器会自动进行重启"))))
        return;
    Logger::log(QStringLiteral("设置矿池, 点击确定了, 准备执行指令"));
    const PoolModel pool = *chosen;
    BatchRun *run = nullptr;
    try {
        run = m_batchRunner->changePool(pool, m_workType, selectedRows());
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("更改矿池出现异常: ") + QString::fromUtf8(e.what()));
    }
    // Nothing was sent (no miner with an address): the sheet stays for another choice.
    if (!run)
        return;
    emit closeTopSheetRequested();
    _showRunProgress(run, m_operationKey);
}

QString PcHomeController::_selectedIdsText() const
{
    QStringList ids;
    for (qint64 id : m_multipleMap.ids())
        ids << QString::number(id);
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void PcHomeController::_resetChangePool()
{
    // workType is the operator's habit and stays; the chosen configuration does not.
    m_selectPoolId.clear();
    update({kChangePoolSheetPage});
}
