#include "db/machine_log_schema.h"

#include "db/table_name.h"
#include "model/machine_log_model.h"

const HiDbSchema &MachineLogSchema::schema()
{
    static const HiDbSchema value{
        version,
        {
            {TableName::machineLog(), MachineLogModel::keys()},
            {TableName::scanIp(),
             {QStringLiteral("id"), QStringLiteral("placeId"), QStringLiteral("ipSegment"), QStringLiteral("ip"),
              QStringLiteral("port")}},
        },
    };
    return value;
}
