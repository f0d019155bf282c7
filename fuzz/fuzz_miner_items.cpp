// The readers of single items in a miner's replies: the IP item of "ascset|0,ip" (address
// protocol, mask, gateway), the LED item of the LED query, and the acknowledgement of a
// work mode or power level command.
#include "engine/mode_ack.h"
#include "engine/scan_entry_parser.h"
#include "fuzz_check.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/parse_machine_log_utils.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

bool hasBracket(const QString &text)
{
    return text.contains(QLatin1Char('[')) || text.contains(QLatin1Char(']'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int commandKind = input.ConsumeIntegralInRange(0, 4);
    const std::string level = input.ConsumeRandomLengthString(8);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString reply = QString::fromStdString(rest);

    const QString led = ParseMachineLogUtils::parseLedStatus(reply);
    FuzzCheck::require(!led.isNull() && !hasBracket(led), "LED value holds a bracket", led);

    // The IP item is whatever sits between "IP[" and the next bracket; the scan and the
    // detail page both take their words from it.
    const QString ipItem = ParseMachineLogUtils::ipRegex().match(reply).captured(0);
    FuzzCheck::require(!hasBracket(ipItem), "IP item holds a bracket", ipItem);
    MachineLogModel record;
    try {
        ScanEntryParser::applyIpItem(record, reply);
    } catch (const HiError &) {
        // an IP item the reader refuses: the scan logs it and keeps the rest of the record
    }

    QString command;
    switch (commandKind) {
    case 0:
        command = HiConstant::CMD_WORKMODE_NORMAL;
        break;
    case 1:
        command = HiConstant::CMD_WORKMODE_HIGH_PERFORMANCE;
        break;
    case 2:
        command = HiConstant::CMD_WORKMODE_POWER;
        break;
    case 3:
        command = HiConstant::CMD_POWER_LEVEL_PREFIX + QString::fromStdString(level);
        break;
    default:
        command = QString::fromStdString(level);
    }
    const bool acknowledged = ModeAck::isAcknowledged(command, reply);
    const QChar status = ModeAck::statusLetter(reply);
    FuzzCheck::require(!(acknowledged && (status == QLatin1Char('E') || status == QLatin1Char('F'))),
                       "an error status counted as acknowledged", reply);
    return 0;
}
