// The scan history of the home controller: the banner's comparison of the last scan with the
// one before, its list's export, and the listed miners put into the selection. The recording
// and the comparison belong to the core's ScanHistory, which the scan engine feeds.
#include "mvvm/pc_home/pc_home_controller.h"

#include "db/machine_log_dao.h"
#include "engine/scan_engine.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/datasource/scan_diff_table_model.h"
#include "service/place_service.h"
#include "service/scan_history.h"
#include "utils/logger.h"

#include <QHash>
#include <QSet>

#include <exception>

namespace {

// "3 missing · 2 new · 1 moved · 1 changed", only the parts that are not 0; empty for a
// first scan.
QString diffSummaryText(const ScanDiffResult &result)
{
    if (result.isFirstScan())
        return {};
    static const QList<QPair<ScanDiffEntry::Kind, QString>> parts{
        {ScanDiffEntry::Kind::Missing, QStringLiteral("扫描对比缺失")},
        {ScanDiffEntry::Kind::New, QStringLiteral("扫描对比新增")},
        {ScanDiffEntry::Kind::Moved, QStringLiteral("扫描对比迁移")},
        {ScanDiffEntry::Kind::Changed, QStringLiteral("扫描对比变更")},
    };
    QStringList texts;
    for (const auto &[kind, key] : parts) {
        if (const int count = result.count(kind); count > 0)
            texts.append(Tr::t(key, {{QStringLiteral("count"), QString::number(count)}}));
    }
    return texts.join(QStringLiteral(" · "));
}

} // namespace

void PcHomeController::_connectScanHistory()
{
    if (ScanHistory *history = m_session->scanEngine()->scanHistory()) {
        const auto take = [this](const ScanDiffResult &result) {
            const PlaceService *places = _placeService();
            if (places && result.placeId() == places->currentPlaceId()) {
                m_scanDiff = result;
                update({kScanDiffBanner});
            }
        };
        connect(history, &ScanHistory::scanCompared, this, take);
        connect(history, &ScanHistory::latestDiffLoaded, this, take);
    }
    if (m_session->placeService())
        connect(m_session->placeService(), &PlaceService::placesChanged, this, &PcHomeController::_loadScanDiff);
    // The banner hides while a scan runs and comes back with its end.
    connect(m_session->scanEngine(), &ScanEngine::isScanningChanged, this, [this] { update({kScanDiffBanner}); });
    _loadScanDiff();
}

void PcHomeController::_loadScanDiff()
{
    ScanHistory *history = m_session->scanEngine()->scanHistory();
    const PlaceService *places = _placeService();
    m_scanDiff.reset();
    if (history && places) {
        m_scanDiff = history->latestDiff(places->currentPlaceId());
        // Not compared in this run of the program yet: latestDiffLoaded brings it.
        if (!m_scanDiff)
            history->loadLatestDiff(places->currentPlaceId());
    }
    update({kScanDiffBanner});
}

void PcHomeController::setScanDiff(const std::optional<ScanDiffResult> &diff)
{
    m_scanDiff = diff;
    update({kScanDiffBanner});
}

QString PcHomeController::scanDiffSummary() const
{
    if (!m_scanDiff || isScanning())
        return {};
    return diffSummaryText(*m_scanDiff);
}

void PcHomeController::openScanDiff()
{
    if (!m_scanDiff || !m_scanDiff->hasChanges())
        return;
    Logger::log(QStringLiteral("查看扫描对比列表"));
    emit scanDiffRequested();
}

void PcHomeController::exportScanDiff()
{
    if (!m_scanDiff || !m_scanDiff->hasChanges())
        return;
    emit exportRecordsRequested(ScanDiffTableModel::csvRecords(*m_scanDiff));
}

void PcHomeController::selectScanDiffForBatch()
{
    if (!m_scanDiff)
        return;
    // Each miner once (a miner that moved and changed has two lines), in list order.
    QStringList order;
    QHash<QString, const ScanDiffEntry *> missing;
    for (const ScanDiffEntry &entry : m_scanDiff->entries) {
        if (entry.ip.isEmpty() || order.contains(entry.ip))
            continue;
        order.append(entry.ip);
        if (entry.kind == ScanDiffEntry::Kind::Missing)
            missing.insert(entry.ip, &entry);
    }
    QHash<QString, GridRow> stored;
    QStringList present;
    for (const QString &ip : order) {
        if (!missing.contains(ip))
            present.append(ip);
    }
    if (!present.isEmpty() && _machineLogDao()) {
        try {
            // A trailing comma asks for exact addresses, also when there is only one.
            const QString search = present.join(QLatin1Char(',')) + QLatin1Char(',');
            for (const MachineLogModel &row : _machineLogDao()->getMachineLogList(1, int(present.size()), search))
                stored.insert(row.ip.value_or(QString()), PcTableDataSource::buildRow(row));
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("加载表格数据失败 - ") + QString::fromUtf8(e.what()));
        }
    }
    m_multipleMap.clear();
    // A missing miner has no row any more: it is held under an id no row can have.
    qint64 missingId = 0;
    for (const QString &ip : order) {
        if (const ScanDiffEntry *entry = missing.value(ip)) {
            --missingId;
            m_multipleMap.insert(ScanDiffTableModel::missingMinerRow(missingId, *entry));
        } else if (const auto row = stored.constFind(ip); row != stored.constEnd()) {
            if (PcTableDataSource::rowId(*row))
                m_multipleMap.insert(PcTableDataSource::withBareIp(*row));
        }
    }
    Logger::log(QStringLiteral("扫描对比选中矿机: ") + QString::number(m_multipleMap.size()));
    reSelect();
    update({kSegmentButton});
}
