// The version reply reader: the first "VERSION" object of a miner's reply to "version".
// A reply it cannot read must be refused with HiError; one it reads must survive the
// record's own map form unchanged (the detail page and the table read the map).
#include "engine/scan_entry_parser.h"
#include "fuzz_check.h"
#include "model/machine_version_model.h"
#include "utils/hi_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = FuzzCheck::text(data, size);
    MachineVersionModel model;
    try {
        model = MachineVersionModel::fromReply(reply);
    } catch (const HiError &) {
        return 0;
    }
    FuzzCheck::require(MachineVersionModel::fromJson(model.toJson()) == model, "map form changes the record",
                       model.toString());

    MachineLogModel record;
    ScanEntryParser::applyVersion(record, reply);
    FuzzCheck::require(record.mac == model.mac && record.version == model.version,
                       "scan record differs from the reply");
    return 0;
}
