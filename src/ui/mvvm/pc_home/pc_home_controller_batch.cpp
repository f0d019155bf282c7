// The batch operations of the home controller: the action buttons, the progress sheet, the
// result summary and its "Check" action, and the fresh query of the detail sheet. The runs
// themselves belong to the engine's BatchRunner and MachineDetailQuery.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/machine_detail_query.h"
#include "feedback/dialogs.h"
#include "feedback/farm_session_alerts.h"
#include "i18n/tr.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <exception>
#include <utility>

namespace {

// The search text that finds exactly these addresses.
QString exactSearchText(const QStringList &ips)
{
    // A comma makes every part an exact address, also for a single one (without it,
    // "10.0.0.1" would find 10.0.0.10 to 10.0.0.19 too).
    QString text = ips.join(QLatin1Char(','));
    if (ips.size() == 1)
        text += QLatin1Char(',');
    return text;
}

} // namespace

void PcHomeController::_connectBatchRunner()
{
    m_summaries = new RunSummaries(m_session->batchRunner(), this);
    connect(m_summaries, &RunSummaries::showOnlyRequested, this, &PcHomeController::showOnly);
    // The program's session says the runner's alerts itself, whichever layout is shown.
    if (m_ownsSession)
        FarmSessionAlerts::sayRunnerAlerts(m_session->batchRunner(), this);
    connect(m_session->detailQuery(), &MachineDetailQuery::detailSaved, this, [this](qint64) {
        _loadPage(m_pageIndex, m_rowsPerPage);
        m_displayedPage = 0;
        update({kMachineDetailSheetPage, kDataTable, kDataPager});
    });
}

void PcHomeController::onSegmentPressed(const QString &code)
{
    const std::optional<Operation> operation = Operations::fromCode(code);
    if (!operation) {
        Logger::log(QStringLiteral("点击按钮: ") + code + QStringLiteral(", value: null"));
        return;
    }
    m_operations->press(*operation);
}

void PcHomeController::openPoolSettings()
{
    try {
        _showSettingsCategory(PcSettingController::kPool);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("更改矿池 条件校验代码执行异常异常") + QString::fromUtf8(e.what()));
    }
}

void PcHomeController::onOperationSheetClosed()
{
    m_operations->resetSheets();
}

void PcHomeController::showRunProgress(BatchRun *run, const QString &operation)
{
    m_summaries->showProgress(run, operation);
}

void PcHomeController::closeDialog()
{
    Logger::log(QStringLiteral("关闭当前弹窗"));
    emit closeTopSheetRequested();
    m_operations->resetSheets();
}

void PcHomeController::showOnly(const QStringList &ips)
{
    const QString text = exactSearchText(ips);
    m_displayedPage = 0;
    m_searchText = text;
    m_appliedSearch = text;
    _loadPage(m_pageIndex, m_rowsPerPage);
    // The selection stays: the miners shown may be picked out of it, or acted on again.
    reSelect();
    update({kDataTable, kDataPager, kHomeSearch, kSegmentButton});
}

void PcHomeController::exportTable()
{
    emit exportTableRequested(m_appliedSearch);
}

QList<MachineLogModel> PcHomeController::selectedRows() const
{
    QList<MachineLogModel> rows;
    for (const GridRow &row : m_multipleMap.values())
        rows.append(_rowToModel(row));
    return rows;
}

MachineLogModel PcHomeController::_rowToModel(const GridRow &row)
{
    auto text = [&row](int column) -> std::optional<QString> {
        const QVariant value = row.value(column);
        if (value.isNull())
            return std::nullopt;
        return value.toString();
    };
    MachineLogModel model;
    model.id = PcTableDataSource::rowId(row);
    const QString ip = PcTableDataSource::bareIp(row);
    if (!ip.isEmpty())
        model.ip = ip;
    model.dna = text(PcTableDataSource::Dna);
    model.type = text(PcTableDataSource::Type);
    model.status = text(PcTableDataSource::Status);
    model.ver = text(PcTableDataSource::Ver);
    model.mask = text(PcTableDataSource::Mask);
    model.gateway = text(PcTableDataSource::Gateway);
    return model;
}

void PcHomeController::getNewMachineDetail(const MachineLogModel &row, DetailDone done)
{
    m_session->detailQuery()->getNewMachineDetail(row, std::move(done));
}
