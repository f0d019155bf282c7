// The batch operations of the home controller: the action buttons, the progress sheet, the
// result summary and its "Check" action, and the fresh query of the detail sheet. The runs
// themselves belong to the engine's BatchRunner and MachineDetailQuery.
#include "mvvm/pc_home/pc_home_controller.h"

#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/machine_detail_query.h"
#include "feedback/dialogs.h"
#include "feedback/farm_session_alerts.h"
#include "feedback/run_summary_text.h"
#include "i18n/tr.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <exception>
#include <utility>

void PcHomeController::_connectBatchRunner()
{
    connect(m_batchRunner, &BatchRunner::summaryReady, this, &PcHomeController::showRunSummary);
    // The program's session says the runner's alerts itself, whichever layout is shown.
    if (m_ownsSession)
        FarmSessionAlerts::sayRunnerAlerts(m_batchRunner, this);
    connect(m_detailQuery, &MachineDetailQuery::detailSaved, this, [this](qint64) {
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
    Logger::log(QStringLiteral("展示过渡动画"));
    run->setOperation(operation);
    const quint64 id = run->id();
    m_runsShown.insert(id, run);
    connect(run, &BatchRun::progress, this,
            [this, id, operation](int done, int total) { emit runProgressChanged(id, operation, done, total); });
    emit runShown(id);
    emit runProgressChanged(id, operation, 0, run->deviceCount());
}

void PcHomeController::stopRun(quint64 runId)
{
    const QPointer<BatchRun> run = m_runsShown.take(runId);
    if (run && run->isRunning()) {
        const QString operation = run->operation();
        Logger::log(QStringLiteral("点击了停止批量运行: ") + operation);
        run->stop();
        emit noteRequested(Tr::t(operation) + QStringLiteral(": ") + Tr::t(QStringLiteral("批量运行已停止")));
    }
    emit runProgressDone(runId);
}

void PcHomeController::closeDialog()
{
    Logger::log(QStringLiteral("关闭当前弹窗"));
    emit closeTopSheetRequested();
    m_operations->resetSheets();
}

QString PcHomeController::snackText(int successCount, int failCount)
{
    return RunSummaryText::counts(successCount, failCount);
}

void PcHomeController::showRunSummary(const BatchRunSummary &summary)
{
    ++m_summarySerial;
    m_successList = summary.successList;
    m_failList = summary.failList;
    m_summaryOperation = summary.operation;
    m_readback = summary.readback;
    emit snackMessageRequested(RunSummaryText::of(summary), !m_failList.isEmpty());
    if (summary.runId != 0) {
        m_runsShown.remove(summary.runId);
        emit runProgressDone(summary.runId);
    }
}

void PcHomeController::showSnackMessage(const QStringList &successList, const QStringList &failList)
{
    BatchRunSummary summary;
    summary.successList = successList;
    summary.failList = failList;
    showRunSummary(summary);
}

void PcHomeController::onSnackBarAction(quint64 serial)
{
    if (serial != 0 && serial != m_summarySerial)
        return;
    showOnly(m_failList);
}

QString PcHomeController::exactSearchText(const QStringList &ips)
{
    // A comma makes every part an exact address, also for a single one (without it,
    // "10.0.0.1" would find 10.0.0.10 to 10.0.0.19 too).
    QString text = ips.join(QLatin1Char(','));
    if (ips.size() == 1)
        text += QLatin1Char(',');
    return text;
}

void PcHomeController::showOnly(const QStringList &ips)
{
    const QString text = exactSearchText(ips);
    m_displayedPage = 0;
    m_searchText = text;
    m_appliedSearch = text;
    _loadPage(m_pageIndex, m_rowsPerPage);
    m_multipleMap.clear();
    reSelect();
    update({kDataTable, kDataPager, kHomeSearch, kSegmentButton});
}

void PcHomeController::exportFailList(quint64 serial)
{
    if (serial != 0 && serial != m_summarySerial)
        return;
    if (m_failList.isEmpty())
        return;
    emit exportFailuresRequested(m_failList);
}

void PcHomeController::exportTable()
{
    emit exportTableRequested(m_appliedSearch);
}

void PcHomeController::onSnackBarClosed(quint64 serial)
{
    Logger::log(QStringLiteral("SnackBar关闭了, 清空successList 与 failList"));
    if (serial != 0 && serial != m_summarySerial)
        return;
    m_successList.clear();
    m_failList.clear();
    m_readback.reset();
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
    m_detailQuery->getNewMachineDetail(row, std::move(done));
}
