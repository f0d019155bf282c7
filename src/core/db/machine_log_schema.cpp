/*
 * Ties each table kept in the database to the columns it must have, under one version number, for
 * the check of the file's schema. The status and scan history columns come from the model and the
 * DAO that own them, so those lists stay in one place; the scan-address, trend and alert columns
 * are spelled out here and must be kept in step by hand with the statements that create their
 * tables.
 */
#include "db/machine_log_schema.h"

#include "db/scan_history_dao.h"
#include "db/table_name.h"
#include "model/machine_log_model.h"

const HiDbSchema &MachineLogSchema::schema()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // later callers.
    static const HiDbSchema value{
        version,
        {
            {TableName::machineLog(), MachineLogModel::keys()},
            {TableName::scanIp(),
             {QStringLiteral("id"), QStringLiteral("placeId"), QStringLiteral("ipSegment"), QStringLiteral("ip"),
              QStringLiteral("port")}},
            {ScanHistoryDao::scanTable(), ScanHistoryDao::scanColumns()},
            {ScanHistoryDao::minerTable(), ScanHistoryDao::minerColumns()},
            // trends (TrendStore)
            {QStringLiteral("tb_trend_miner"), {QStringLiteral("id"), QStringLiteral("key")}},
            {QStringLiteral("tb_trend_sample"),
             {QStringLiteral("miner"), QStringLiteral("t"), QStringLiteral("centiGhs"), QStringLiteral("deciC"),
              QStringLiteral("fanRpm"), QStringLiteral("state"), QStringLiteral("pool")}},
            {QStringLiteral("tb_trend_recent"),
             {QStringLiteral("t"), QStringLiteral("miner"), QStringLiteral("centiGhs"), QStringLiteral("deciC"),
              QStringLiteral("fanRpm"), QStringLiteral("state"), QStringLiteral("pool")}},
            {QStringLiteral("tb_trend_farm"),
             {QStringLiteral("placeId"), QStringLiteral("t"), QStringLiteral("centiGhs"), QStringLiteral("online")}},
            // what the scan alerts told (AlertStateDao)
            {QStringLiteral("tb_alert_state"),
             {QStringLiteral("placeId"), QStringLiteral("minerKey"), QStringLiteral("code")}},
        },
    };
    return value;
}
