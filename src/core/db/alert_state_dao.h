#pragma once

#include "model/scan_alert.h"

#include <QHash>
#include <QList>
#include <QString>

class HiDBManager;

// What the alerts already told per farm: the abnormal miners of the farm's last scan with
// their abnormality code (table tb_alert_state), so a miner that stays abnormal the same way
// is not told again, after a restart too. Also reads the abnormal rows of the status table.
// UI thread, like every database access.
class AlertStateDao final {
public:
    explicit AlertStateDao(HiDBManager *manager);

    // The status table's abnormal rows of the place (a non-empty execType), in id order.
    QList<ScanAlert::Miner> abnormalMiners(const QString &placeId);

    // Identity key -> code, as last stored for the place.
    QHash<QString, QString> toldAbnormal(const QString &placeId);
    // Replaces the place's stored state in one transaction.
    void replaceToldAbnormal(const QString &placeId, const QHash<QString, QString> &codes);

    // The key a miner is remembered by: its identity, else (no MAC, no DNA) its address.
    static QString keyOf(const ScanAlert::Miner &miner);

private:
    HiDBManager *m_manager;
};
