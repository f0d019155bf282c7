// The status report reader: an "estats" reply becomes a status record.
//
// Besides not crashing, the single-pass scanner must find exactly what the 76 reference
// patterns find: the scanner replaced them for speed, and any difference is a field shown
// wrong in the table.
#include "fuzz_check.h"
#include "utils/parse_machine_log_utils.h"

// The reference patterns are slow look-behind searches; longer replies only test the scanner.
constexpr size_t kDifferentialLimit = 16 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = FuzzCheck::text(data, size);
    const MachineLogModel record = ParseMachineLogUtils::parse(reply);
    FuzzCheck::require(record.ver.has_value() && record.fanstatus.has_value(), "parse left a field absent");

    if (size <= kDifferentialLimit) {
        const QStringList fast = ParseMachineLogUtils::extractFields(reply);
        const QStringList reference = ParseMachineLogUtils::extractFieldsByRegex(reply);
        FuzzCheck::require(fast.size() == reference.size(), "field count differs");
        for (qsizetype i = 0; i < fast.size(); ++i) {
            if (fast.at(i) != reference.at(i))
                FuzzCheck::fail("scanner and reference patterns disagree",
                                ParseMachineLogUtils::fieldKeys().at(i) + QStringLiteral(": scanner \"") + fast.at(i) +
                                    QStringLiteral("\", pattern \"") + reference.at(i) + QLatin1Char('"'));
        }
    }
    return 0;
}
