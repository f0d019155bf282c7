// The pool reply reader: every "POOLS" object of a miner's reply to "pools", and how the
// scan spreads them over the record's three pool slots.
#include "engine/scan_entry_parser.h"
#include "fuzz_check.h"
#include "model/machine_pool_model.h"
#include "utils/hi_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = FuzzCheck::text(data, size);
    QList<MachinePoolModel> pools;
    try {
        pools = MachinePoolModel::listFromReply(reply);
    } catch (const HiError &) {
        return 0;
    }
    for (const MachinePoolModel &pool : pools) {
        FuzzCheck::require(MachinePoolModel::fromJson(pool.toJson()) == pool, "map form changes the pool",
                           pool.toString());
    }

    MachineLogModel record;
    try {
        ScanEntryParser::applyPools(record, reply);
    } catch (const HiError &) {
        return 0;
    }
    for (const auto &stratum : {record.pool1StratumActive, record.pool2StratumActive, record.pool3StratumActive})
        FuzzCheck::require(!stratum || *stratum == 0 || *stratum == 1, "stratum flag is not 0 or 1");
    return 0;
}
