/*
 * Reads the miners of a place whose tb_machine_log row carries a non-empty execType, and keeps a
 * second set of codes per place in tb_alert_state. keyOf turns a miner of the first set into a
 * single text key. The stored set is read whole and replaced whole, so codes missing from a new
 * set are forgotten.
 */
#include "db/alert_state_dao.h"

#include "db/hi_db_error.h"
#include "db/hi_db_manager.h"
#include "utils/logger.h"

#include <QSqlQuery>

namespace {

const char *const kCreate = "create table if not exists tb_alert_state (placeId text not null, minerKey text not null, "
                            "code text not null, primary key (placeId, minerKey)) without rowid";

} // namespace

AlertStateDao::AlertStateDao(HiDBManager *manager) : m_manager(manager)
{
    // A failed create is only logged, so constructing the object does not throw HiDbError for it.
    try {
        m_manager->execScript(QString::fromUtf8(kCreate));
    } catch (const HiDbError &e) {
        Logger::log(QStringLiteral("创建数据表失败: ") + e.message());
    }
}

QString AlertStateDao::keyOf(const ScanAlert::Miner &miner)
{
    return miner.identity.isEmpty() ? QStringLiteral("ip:") + miner.ip : miner.identity;
}

QList<ScanAlert::Miner> AlertStateDao::abnormalMiners(const QString &placeId)
{
    QSqlQuery query = m_manager->exec(
        QStringLiteral("SELECT ip, LOWER(IFNULL(mac, '')), IFNULL(dna, ''), IFNULL(type, ''), execType FROM "
                       "tb_machine_log WHERE placeId = ? AND ip IS NOT NULL AND execType IS NOT NULL AND execType "
                       "<> '' ORDER BY id"),
        {placeId});
    QList<ScanAlert::Miner> miners;
    while (query.next()) {
        ScanAlert::Miner miner;
        miner.ip = query.value(0).toString();
        const QString mac = query.value(1).toString().trimmed();
        // The MAC, lower-cased by the query so that letter case cannot split one miner in two,
        // wins; the dna stands in when it is blank, and both blank leave identity empty.
        miner.identity = mac.isEmpty() ? query.value(2).toString().trimmed() : mac;
        miner.model = query.value(3).toString();
        miner.code = query.value(4).toString();
        miners.append(miner);
    }
    return miners;
}

QHash<QString, QString> AlertStateDao::toldAbnormal(const QString &placeId)
{
    QSqlQuery query =
        m_manager->exec(QStringLiteral("SELECT minerKey, code FROM tb_alert_state WHERE placeId = ?"), {placeId});
    QHash<QString, QString> codes;
    while (query.next())
        codes.insert(query.value(0).toString(), query.value(1).toString());
    return codes;
}

void AlertStateDao::replaceToldAbnormal(const QString &placeId, const QHash<QString, QString> &codes)
{
    // Delete and inserts share one transaction because they form one replacement; an empty hash
    // just clears the place.
    m_manager->transaction([&] {
        m_manager->exec(QStringLiteral("DELETE FROM tb_alert_state WHERE placeId = ?"), {placeId});
        QSqlQuery insert =
            m_manager->prepare(QStringLiteral("INSERT INTO tb_alert_state (placeId, minerKey, code) VALUES (?, ?, ?)"));
        for (auto it = codes.cbegin(); it != codes.cend(); ++it)
            HiDBManager::run(insert, {placeId, it.key(), it.value()});
    });
}
