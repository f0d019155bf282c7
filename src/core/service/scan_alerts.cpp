/*
 * Turns a scan comparison into an alert that holds only news. Abnormal miners come from the alert
 * state DAO and are set against what was told before, while missing miners are taken straight from
 * the comparison's entries. The told state is replaced before alertRaised() goes out, so
 * evaluating the same result again no longer lists the same abnormal miners.
 */
#include "service/scan_alerts.h"

#include "db/alert_state_dao.h"
#include "model/scan_diff_result.h"
#include "service/scan_history.h"
#include "utils/logger.h"

#include <exception>

ScanAlerts::ScanAlerts(AlertStateDao *dao, PlaceNames placeNames, QObject *parent)
    : QObject(parent), m_dao(dao), m_placeNames(std::move(placeNames))
{
}

void ScanAlerts::watch(ScanHistory *history)
{
    // Dropping the old connection first keeps a second watch() on the same history from delivering
    // each comparison twice.
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = history;
    if (history)
        connect(history, &ScanHistory::scanCompared, this, &ScanAlerts::_onScanCompared);
}

ScanAlert ScanAlerts::evaluate(const ScanDiffResult &result)
{
    ScanAlert alert;
    alert.placeId = result.placeId();
    alert.placeName = m_placeNames ? m_placeNames(alert.placeId) : QString();
    alert.time = result.scan.finishedMs > 0 ? QDateTime::fromMSecsSinceEpoch(result.scan.finishedMs)
                                            : QDateTime::currentDateTime();

    const QList<ScanAlert::Miner> abnormal = m_dao->abnormalMiners(alert.placeId);
    const QHash<QString, QString> told = m_dao->toldAbnormal(alert.placeId);
    QHash<QString, QString> now;
    for (const ScanAlert::Miner &miner : abnormal) {
        const QString key = AlertStateDao::keyOf(miner);
        now.insert(key, miner.code);
        const auto before = told.constFind(key);
        // A key with no told entry is news, and so is one told with another code; the same key
        // with the same code is passed over.
        if (before == told.cend() || before.value() != miner.code)
            alert.newlyAbnormal.append(miner);
    }
    for (const ScanDiffEntry &entry : result.entries) {
        if (entry.kind != ScanDiffEntry::Kind::Missing)
            continue;
        alert.newlyMissing.append({entry.identity, entry.ip, entry.model, QString()});
    }
    // Miners no longer abnormal (recovered or missing) are forgotten: failing again is news.
    if (now != told)
        m_dao->replaceToldAbnormal(alert.placeId, now);
    return alert;
}

void ScanAlerts::_onScanCompared(const ScanDiffResult &result)
{
    // This slot runs inside a signal emission, and Qt does not support exceptions passing through
    // one, so they end here.
    try {
        const ScanAlert alert = evaluate(result);
        if (alert.isEmpty())
            return;
        Logger::log(QStringLiteral("扫描提醒: 场地 %1, 新异常 %2 台, 新失联 %3 台")
                        .arg(alert.placeName.isEmpty() ? alert.placeId : alert.placeName)
                        .arg(alert.newlyAbnormal.size())
                        .arg(alert.newlyMissing.size()));
        emit alertRaised(alert);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("扫描提醒失败 - ") + QString::fromUtf8(e.what()));
    }
}
